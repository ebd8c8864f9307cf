#pragma once

#include "products/daskel/ui/FilmStripKnob.h"
#include "products/daskel/ui/PanelButtons.h"
#include "products/daskel/ui/ValueWell.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace daskel::hw
{
// The extensions a reference may have: "wav", "aif", "aiff", "flac", "mp3".
juce::StringArray acceptedReferenceExtensions();

// True when a path's extension (any case) is an accepted one.
bool hasReferenceExtension (const juce::String& path);

// True when the file's own name (not its folder) holds "acap", "vocal",
// "vox" or "stem" in any case.
bool looksLikeVocalFile (const juce::File& file);

// The dock's two lines as the user sees them (the double spaces are meant).
juce::String dockStatusText (bool analysing, const juce::String& errorText, bool hasTarget, bool presetTarget,
                             bool targetIsMix);
juce::String learnStatusText (int learnState, float learnSeconds, bool voiceLearned, bool hasTarget);

// The hint under an error word.
juce::String dockErrorHint (const juce::String& errorText);

// The reference dock: drop or browse a reference, LEARN the take, MATCH
// amount as a knob and a well, a jewel lit while a loaded reference drives
// the match, and the status lines. The editor binds the callbacks and calls
// refresh now and then. Message thread.
class HwDock : public juce::Component, public juce::FileDragAndDropTarget, public juce::SettableTooltipClient
{
public:
    explicit HwDock (juce::AudioProcessorValueTreeState& tree);
    ~HwDock() override;

    std::function<void (const juce::File& file, bool isMix)> onReferenceChosen;
    std::function<bool()> hasTarget = [] { return false; };
    std::function<bool()> targetIsMix = [] { return false; };
    std::function<int()> analysisGeneration = [] { return 0; };
    std::function<juce::String()> analysisError = [] { return juce::String(); };
    std::function<bool()> isPresetTarget = [] { return false; };
    std::function<void()> onLearnPressed;
    std::function<int()> learnState = [] { return 0; };
    std::function<float()> learnSeconds = [] { return 0.0f; };
    std::function<bool()> voiceLearned = [] { return false; };

    FilmStripKnob matchKnob{ false };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> matchKnobAttachment;
    std::unique_ptr<ValueWell> matchWell;
    ReferenceJewel jewel;
    LatchButton learnButton{ "LEARN" };

    void refresh();
    void browseForReference();
    void settleEdits();

    // The millisecond counter the 5 s error hold reads; replaceable in tests.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    juce::String currentStatus() const;
    juce::String currentLearnText() const;
    bool isAnalysing() const noexcept { return analysing; }
    bool isDragHovering() const noexcept { return dragHover; }
    const juce::String& shownError() const noexcept { return errorText; }
    juce::Rectangle<float> getDropWell() const noexcept { return dropWell; }
    juce::FileChooser* getChooser() const noexcept { return chooser.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void handOver (const juce::File& file);

    juce::String lastLearnText;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Rectangle<float> dropWell;
    bool dragHover = false, analysing = false;
    int lastGeneration = 0;
    juce::String errorText, lastStatus;
    juce::uint32 errorShownAtMs = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HwDock)
    JUCE_DECLARE_NON_COPYABLE (HwDock)
};
} // namespace daskel::hw
