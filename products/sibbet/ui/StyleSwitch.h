#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace sibbet::ui
{
// A segment that paints nothing: its owner draws it.
class InvisibleSegmentButton : public juce::Button
{
public:
    InvisibleSegmentButton (const juce::String& name, const juce::String& description);
    void paintButton (juce::Graphics&, bool, bool) override {}
};

// The Smooth / Split / Surgical selector drawn as small curve icons with
// captions; in Live mode a selected Surgical reads "SPLIT*", as it runs there.
class StyleSwitch : public juce::Component, public juce::SettableTooltipClient
{
public:
    StyleSwitch (juce::RangedAudioParameter& style, juce::RangedAudioParameter& latencyMode);
    ~StyleSwitch() override;

    // The caption of a segment, given the selection and the latency mode.
    static juce::String captionFor (int segment, int styleIndex, bool liveMode);

    InvisibleSegmentButton& segment (int index) { return *segments[(size_t)index]; }
    int getStyleIndex() const noexcept { return styleIndex; }
    bool isLiveMode() const noexcept { return liveMode; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::ParameterAttachment styleAttachment, latencyAttachment;
    std::array<std::unique_ptr<InvisibleSegmentButton>, 3> segments;
    int styleIndex = 2;
    bool liveMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleSwitch)
};
} // namespace sibbet::ui
