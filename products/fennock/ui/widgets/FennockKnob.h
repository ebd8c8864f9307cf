#pragma once

#include "shared/ui/ExactKnob.h"

#include <optional>

namespace fennock::widgets
{
// A continuous parameter of the mixer's pages: the kit's exact knob with a
// caption on top and the value box below (or, compact, the box at the right
// and no caption), values in "dB" for ranges below 0 and "%" otherwise.
class ExactKnob : public vantor4::ui::ExactKnob
{
public:
    ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& caption,
               double doubleClickValue, const vantor4::ui::FeelSpec& feel, bool compact);
    ~ExactKnob() override;

    // Told whenever the slider or the value box is about to act.
    std::function<void()> onInteraction;

    // The help text of the dial and the value box.
    void setTooltip (const juce::String& text);

    // Ends the coalesced gesture, the value box's edit and the slider's drag.
    void cancelInteraction() { settle(); }

    const juce::String& getUnit() const noexcept { return unit; }
    bool isCompact() const noexcept { return compact; }
    juce::Rectangle<int> getCaptionArea() const noexcept { return captionArea; }

    // "-3.50 dB", "25.0 %"; magnitudes below 0.005 show as 0.
    static juce::String valueText (float value, const juce::String& unit);
    static std::optional<float> parseValue (const juce::String& text, const juce::String& unit);

    // The normal layout's scale for a knob height: clamp(h / 140, 1, 1.5).
    static float layoutScale (int height);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    const bool compact;
    juce::String unit;
    juce::Rectangle<int> captionArea;
    int captionHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExactKnob)
};
} // namespace fennock::widgets
