/*
 * Gives the shared precision knob one fixed style, passed through the base-class constructor, and
 * offers a factory for the stacked form.
 */
#include "products/brisund/ui/PrecisionKnob.h"

#include "products/brisund/ui/MbLookAndFeel.h"

namespace mbcui
{
namespace
{
// A free function rather than a member, because its result is needed as a base-class argument,
// before the derived knob exists.
vantor4::ui::PrecisionKnob::Style multibandStyle()
{
    vantor4::ui::PrecisionKnob::Style style;
    style.stackedProperty = MbLookAndFeel::precisionProperty;
    style.rowProperty = MbLookAndFeel::utilityProperty;
    style.ownDrag = true;
    style.wideCaption = "LOOKAHEAD";
    style.hairlineAlpha = 0x21;
    return style;
}
} // namespace

PrecisionKnob::PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                              const juce::String& labelText, double resetValue, vantor4::ui::FeelSpec feel,
                              int knobLayout)
    : vantor4::ui::PrecisionKnob (state, parameterID, labelText, resetValue, feel, knobLayout, multibandStyle())
{
}

PrecisionKnob::~PrecisionKnob() = default;

std::unique_ptr<PrecisionKnob> makeStackedKnob (juce::AudioProcessorValueTreeState& state,
                                                const juce::String& parameterID, const char* caption,
                                                const vantor4::ui::FeelSpec& feel)
{
    // The reset value is taken from the same feel that is passed on, so the two cannot differ.
    return std::make_unique<PrecisionKnob> (state, parameterID, juce::String (caption), feel.resetValue, feel, 0);
}
} // namespace mbcui
