#pragma once

#include "products/tarrow/ui/ValueText.h"
#include "shared/ui/PrecisionKnob.h"
#include "shared/ui/TrimTrailingZeros.h"

namespace skerrowui
{
using vantor4::ui::trimTrailingZeros;

// The delay window's knob: the kit's precision knob with the kit's drag,
// fixed pixel sizes and the delay's layouts: 0 = row (dial left, caption
// over the readout to its right), any other = column (caption, dial,
// readout), 2 limiting the dial to 38 px (other columns 64 px). Typed values
// are read by parseValueText for the knob's parameter.
class PrecisionKnob : public vantor4::ui::PrecisionKnob
{
public:
    PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   const juce::String& labelText, double resetValue, vantor4::ui::FeelSpec feel, int layout);
    ~PrecisionKnob() override;

    // Replaces the value text of the slider and the readout.
    void setValueText (ValueTextFunction text);

    // Ends the knob's interaction before a change of its enabled state;
    // false when that destroyed the knob.
    bool setKnobEnabled (bool enabled);

    static vantor4::ui::PrecisionKnobLayout layoutFor (int width, int height, int layout);

    void resized() override;

private:
    const juce::String parameterID;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionKnob)
};

// The small column knob of the global strip (layout 2).
class UtilityKnob : public PrecisionKnob
{
public:
    UtilityKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                 const juce::String& labelText, double resetValue, vantor4::ui::FeelSpec feel);
    ~UtilityKnob() override;
};
} // namespace skerrowui
