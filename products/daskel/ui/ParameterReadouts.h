#pragma once

#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The panel's per-parameter rules, keyed by parameter ID: the upper-case
// readouts ("-3.0 DB", "1.2 KHZ", "4.0 : 1"), the text put into a value entry
// and the typed text read back, and each parameter's drag, wheel and key
// feel. Values are real (unnormalised). Stateless.
namespace daskel::hw
{
// Without the sign of a negative zero: a text starting with "-" that holds a
// "0" and no digit 1..9 loses its first character.
juce::String withoutNegativeZero (const juce::String& text);

// The readout of cells, wells and knob texts.
juce::String shortValueText (const juce::String& parameterId, float value);

// The text a value entry starts from when typing begins.
juce::String preciseValueText (const juce::RangedAudioParameter& parameter, float value);
juce::String preciseValueText (const juce::String& parameterId, float value);

// A typed text as a real value, or nothing; ranges are the entry's to check.
std::optional<float> parseValueText (const juce::String& parameterId, const juce::String& text);

// The drag, wheel and key feel of a parameter, with its default value.
vantor4::ui::FeelSpec feelFor (const juce::RangedAudioParameter& parameter);
} // namespace daskel::hw
