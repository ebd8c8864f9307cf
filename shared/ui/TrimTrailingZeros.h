#pragma once

#include <juce_core/juce_core.h>

namespace vantor4::ui
{
// A value text without the zeros its number does not need: the leading run of
// "+-0123456789." loses trailing zeros after a decimal point (and then the
// point), "-0" reads "0", and the rest of the text follows unchanged, so
// "12.500 ms" reads "12.5 ms", "-0.0 dB" reads "0 dB" and "250 Hz" stays.
juce::String trimTrailingZeros (const juce::String& text);
} // namespace vantor4::ui
