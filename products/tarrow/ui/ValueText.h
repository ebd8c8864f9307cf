#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace skerrowui
{
// A typed value for a parameter, read by the parameter's own rules: a filter
// frequency takes "k"/"kHz" and "Hz", times take "ms" and "s", pitch takes
// "off" and "st", pan takes "C", "L30" and "R30", levels and the output trim
// take "dB", everything else an optional "%". No value for anything else.
std::optional<float> parseValueText (const juce::String& text, const juce::String& parameterID);

using ValueTextFunction = std::function<juce::String (double)>;

// The knobs' value texts: a fixed number of decimals and a unit.
ValueTextFunction decimalsText (int decimals, const char* unit);
// Filter corner: four decimals in kHz from 1000 Hz, one decimal in Hz below.
juce::String frequencyText (double hz);
// Pitch: "OFF" within 0.005 of zero, else two decimals and " st".
juce::String pitchText (double semitones);
// Pan: "C", "L" or "R" with the rounded magnitude.
juce::String panText (double pan);
} // namespace skerrowui
