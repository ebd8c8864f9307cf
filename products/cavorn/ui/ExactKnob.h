#pragma once

#include "shared/ui/PrecisionSlider.h"

#include "shared/ui/FeelSpec.h"
#include "shared/ui/ParameterValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace cavorn::ui
{
// A caption, a rotary slider bound to one parameter and an exact-value entry
// with unit-aware text. Adds a STORED state (the space keeps the value but
// does not use it) and a value cap below the parameter's own maximum.
class ExactKnob : public juce::Component
{
public:
    ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& caption,
               double defaultValue, vantor4::ui::FeelSpec feel, bool utility);
    ~ExactKnob() override;

    std::function<bool()> beforeInteraction;
    std::function<bool()> mayInteract;

    void configureValue (const juce::String& unit, const juce::String& tooltip);
    void setCaption (const juce::String& text);
    void setStored (bool shouldBeStored, const juce::String& explanation);
    void settle();
    void setValueCap (double newCap);
    void setScale (float newScale);

    // Knob accent; each knob's slider and entry take it from the space palette.
    void setAccent (juce::Colour accent);

    const juce::String& getCaption() const noexcept { return caption; }
    const juce::String& getUnit() const noexcept { return unit; }
    bool isStored() const noexcept { return stored; }
    bool isUtility() const noexcept { return utility; }
    double getValueCap() const noexcept { return cap; }
    float getScale() const noexcept { return scale; }
    juce::Rectangle<int> getCaptionArea() const noexcept { return captionArea; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    vantor4::ui::PrecisionSlider& getSlider() noexcept { return *slider; }
    vantor4::ui::ParameterValueEntry* getEntry() noexcept { return entry.get(); }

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

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void installWiring();

    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<vantor4::ui::PrecisionSlider> slider;
    std::unique_ptr<vantor4::ui::ParameterValueEntry> entry; // none without a parameter
    juce::String caption;
    juce::String unit;
    juce::Rectangle<int> captionArea;
    bool utility = false;
    bool stored = false;
    float scale = 1.0f;
    double cap = 0.0;
    juce::NormalisableRange<double> fullRange{ 0.0, 1.0 };
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExactKnob)
};
} // namespace cavorn::ui
