#pragma once

#include "shared/ui/PrecisionKnob.h"
#include "shared/ui/TrimTrailingZeros.h"

#include <memory>

namespace mbcui
{
using vantor4::ui::trimTrailingZeros;

// The multiband window's knob: the kit's precision knob with its own
// vertical drag, marked for the multiband dial (stacked) or the grown row
// dial, and "LOOKAHEAD" given the wide row caption.
class PrecisionKnob : public vantor4::ui::PrecisionKnob
{
public:
    PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   const juce::String& labelText, double resetValue, vantor4::ui::FeelSpec feel, int layout);
    ~PrecisionKnob() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionKnob)
};

// A stacked knob whose reset value is the feel's.
std::unique_ptr<PrecisionKnob> makeStackedKnob (juce::AudioProcessorValueTreeState& state,
                                                const juce::String& parameterID, const char* caption,
                                                const vantor4::ui::FeelSpec& feel);
} // namespace mbcui
