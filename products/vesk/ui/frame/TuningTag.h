#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VeskAudioProcessor;

namespace vesk::ui
{
// What a chosen Scala file holds: its text, or why it was refused.
struct TuningFileRead
{
    juce::String text;
    juce::String reason; // empty when the text may be parsed
};

// Reads a chosen .scl or .kbm file, at most 65536 bytes; the checks run in
// a fixed order and the first failure gives the reason.
TuningFileRead readTuningFile (const juce::File& file);

// The tag's line and tooltip for a tuning state, by priority: the message,
// "MTS-ESP", the scale, nothing. An empty tooltip leaves the tooltip as is.
struct TuningText
{
    juce::String text, tooltip;
};
TuningText tuningTextFor (bool hasMaster, bool hasTable, const juce::String& scaleFile, const juce::String& mapFile,
                          const juce::String& description);

// The header's line that tells which tuning plays: nothing for plain 12-TET,
// "MTS-ESP" while a master retunes, or the loaded Scala scale. Clicking it
// opens the tuning items, which also sit in the options menu. A refused file
// shows its reason for 6 seconds.
class TuningTag : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    explicit TuningTag (VeskAudioProcessor& processor);
    ~TuningTag() override;

    // Appends the tuning section: a separator when needed, "Tuning", the two
    // load items and the reset.
    void addMenuItems (juce::PopupMenu& menu);

    // Opens the file chooser for a scale (false) or a keyboard map (true).
    void choose (bool keyboardMap);

    // Loads a chosen file into the tuning (a keyboard map when its extension
    // is "kbm", else a scale); a refusal becomes the tag's message.
    void loadFile (const juce::File& file);

    // Resets to 12-TET when a table is installed.
    void resetTuning();

    void refresh();

    const juce::String& getShownText() const noexcept { return shownText; }
    bool isShowingMessage() const noexcept { return showingMessage; }
    juce::FileChooser* getChooser() const noexcept { return chooser.get(); }

    static constexpr juce::uint32 messageMs = 6000;

    // The millisecond counter the message expires by; tests replace it.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;

private:
    VeskAudioProcessor& processor;
    juce::String shownText;
    juce::String message;
    juce::uint32 messageUntil = 0;
    bool showingMessage = false;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningTag)
};
} // namespace vesk::ui
