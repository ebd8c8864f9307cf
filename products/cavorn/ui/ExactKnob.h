#pragma once

#include "shared/ui/ExactKnob.h"

#include <optional>

namespace cavorn::ui
{
// The reverb window's knob: the kit's exact knob with a stacked or a utility
// layout, unit-aware value text, a STORED state (the space keeps the value
// but does not use it: no input, the caption says so and the entry explains
// why) and a value cap below the parameter's own maximum.
class ExactKnob : public vantor4::ui::ExactKnob
{
public:
    ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& caption,
               double defaultValue, vantor4::ui::FeelSpec feel, bool utility);
    ~ExactKnob() override;

    void configureValue (const juce::String& unit, const juce::String& tooltip);
    void setStored (bool shouldBeStored, const juce::String& explanation);
    void setValueCap (double newCap);
    void setScale (float newScale);

    // Knob accent; each knob's slider and entry take it from the space palette.
    void setAccent (juce::Colour accent);

    const juce::String& getUnit() const noexcept { return unit; }
    bool isStored() const noexcept { return stored; }
    bool isUtility() const noexcept { return utility; }
    double getValueCap() const noexcept { return cap; }
    float getScale() const noexcept { return scale; }
    juce::Rectangle<int> getCaptionArea() const noexcept { return captionArea; }

    // The caption as painted, after the fitting rules, with its kerning.
    struct CaptionText
    {
        juce::String text;
        float kerning;
    };
    CaptionText fittedCaption() const;
    juce::Font captionFont (float kerning) const;

    // Value text of one real value: Hz shown as kHz from 1000 up; decimals by
    // the parameter's step; the cap (when positive) limits the value shown.
    static juce::String valueToText (double value, const juce::String& unit, double step, double cap);

    // Fixed notation with trailing zeros (and then a trailing point) removed.
    static juce::String formatNumber (double value, int decimals);

    // Typed text to a value: "2k"/"2kHz" in a Hz field, "0.25s" in an ms
    // field, "500ms" in an s field; values above a positive cap (and not
    // beyond rangeEnd, which the entry refuses by itself) give none.
    static std::optional<float> textToValue (const juce::String& text, const juce::String& unit, double rangeEnd,
                                             double cap);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool takesInput() const override { return !stored; }

    juce::String unit;
    juce::Rectangle<int> captionArea;
    const bool utility;
    bool stored = false;
    float scale = 1.0f;
    double cap = 0.0;
    juce::NormalisableRange<double> fullRange{ 0.0, 1.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExactKnob)
};
} // namespace cavorn::ui
