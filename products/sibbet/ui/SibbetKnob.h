#pragma once

#include "products/sibbet/SibbetParameters.h"
#include "shared/ui/ExactKnob.h"

#include <memory>
#include <optional>

namespace sibbet::ui
{
// The de-esser's knob: the kit's exact knob with a caption over (full size)
// or beside (compact) the dial and its value box, values with two decimals
// and a unit, and a STORED mark for a value the current mode does not use
// (dimmed and noted, still fully usable).
class SibbetKnob : public vantor4::ui::ExactKnob
{
public:
    SibbetKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& label,
                double resetValue, vantor4::ui::FeelSpec feel, bool compact);
    ~SibbetKnob() override;

    void setStored (bool shouldBeStored, const juce::String& note);
    void setScale (float newScale);

    // The tooltip of the dial; the value box follows it (and adds a stored note).
    void setKnobTooltip (const juce::String& text);

    // Ends everything the knob holds open: the box's gesture and edit, the dial's drag.
    void closeEditors() { settle(); }

    bool isStored() const noexcept { return stored; }
    bool isCompact() const noexcept { return compact; }
    float getScale() const noexcept { return scale; }
    const juce::String& getUnit() const noexcept { return unit; }
    juce::Rectangle<int> getCaptionArea() const noexcept { return captionArea; }

    // The shown text of a value: |x| < 0.005 reads 0; two decimals and the unit.
    static juce::String valueToText (float value, const juce::String& parameterID);
    static std::optional<float> textToValue (const juce::String& text, const juce::String& parameterID);
    static juce::String unitFor (const juce::String& parameterID);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateEntryTooltip();

    const bool compact;
    juce::String unit, storedNote;
    juce::Rectangle<int> captionArea;
    bool stored = false;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SibbetKnob)
};

// One knob row: every knob steps as offsets in its parameter's units with a
// 0.1 fine-drag factor, a 0.15 snap window, a detent at 0 and a double-click reset.
struct KnobSpec
{
    const char* label;
    sibbet::Param parameter;
    double step, fineStep, snapGrid, detentWindow, resetValue;
};

vantor4::ui::FeelSpec feelFor (const KnobSpec& spec);
std::unique_ptr<SibbetKnob> makeKnob (juce::AudioProcessorValueTreeState& state, const KnobSpec& spec, bool compact);
} // namespace sibbet::ui
