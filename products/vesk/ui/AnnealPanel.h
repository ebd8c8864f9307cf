#pragma once

#include "products/vesk/anneal/AnnealEngine.h"
#include "products/vesk/ui/AnnealPanelLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

namespace vesk::ui
{
// The overlay that runs the patch search: choose or drop a short sound, see
// its waveform, start the search, watch it, and apply one of up to four
// results to the synthesizer. Owns the search, so destroying the panel
// stops it. Message thread only.
class AnnealPanel : public juce::Component, public juce::FileDragAndDropTarget, private juce::Timer
{
public:
    explicit AnnealPanel (VeskAudioProcessor& processor);
    ~AnnealPanel() override;

    // Reads and checks an audio file and makes it the target; false (with
    // the reason in the status line) leaves the previous target.
    bool loadTarget (const juce::File& file);
    void chooseFile();
    void startSearch();
    void stopSearch();
    void applyResult (int index);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void visibilityChanged() override;

    const juce::String& getStatus() const noexcept { return status; }
    bool isShowingError() const noexcept { return showingError; }
    bool isSearching() const noexcept { return searching; }
    bool hasShownResults() const noexcept { return hasResults; }
    const std::vector<vesk::anneal::Result>& getShownResults() const noexcept { return shownResults; }
    const juce::AudioBuffer<float>& getTarget() const noexcept { return targetBuffer; }
    AnnealLayout currentLayout() const;

    // The timer's step, callable by tests.
    void timerCallback() override;

    vesk::anneal::AnnealEngine engine;
    juce::TextButton openButton{ "OPEN AUDIO" }, annealButton{ "ANNEAL" }, cancelButton{ "CANCEL" },
        closeButton{ "CLOSE" };
    std::array<std::unique_ptr<juce::TextButton>, 4> applyButtons;

private:
    bool showError (const juce::String& message);
    void setStatus (const juce::String& text, bool error);
    void updateButtons();
    void buildWaveform();
    void paintWaveformBox (juce::Graphics& g, juce::Rectangle<int> box);
    void paintResults (juce::Graphics& g, const AnnealLayout& layout);

    VeskAudioProcessor& processor;
    juce::AudioBuffer<float> targetBuffer;
    double targetSampleRate = 48000.0;
    juce::String targetName;
    juce::String status{ "Choose a short sound to begin." };
    juce::Path waveform;
    bool searching = false, hasResults = false, showingError = false;
    std::vector<vesk::anneal::Result> shownResults;
    std::unique_ptr<juce::FileChooser> chooser;
    int chooserGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnealPanel)
};
} // namespace vesk::ui
