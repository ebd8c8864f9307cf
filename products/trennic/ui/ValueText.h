#pragma once

#include <juce_core/juce_core.h>

// How band values are written as text and how typed text is read back. Typed
// text never raises an error: what cannot be read gives the fallback.
namespace corla::ui
{
inline constexpr int slopeValues[] = { 12, 24, 48, 72, 96 }; // dB/oct at slope index 0..4

juce::String formatFrequency (double hz);                          // "1.500k", "62.500"
double parseFrequency (const juce::String& text, double fallback); // "1k", "1 kHz", "A4", "f#2", "Bb2"
double parseValueText (const juce::String& text, double fallback, const juce::String& lowerCaseSuffix);

juce::String formatGain (double db);   // "3.5", "0.0", "-2.0"
juce::String formatGainDb (double db); // "+3.5 dB"
double parseGain (const juce::String& text, double current);

juce::String formatQ (double q); // "0.71"
double parseQ (const juce::String& text, double current);

juce::String formatSlope (double slopeIndex); // "48"
double parseSlope (const juce::String& text, double current);

juce::String formatMilliseconds (double ms); // "250 ms", "12.3 ms"
double parseMilliseconds (const juce::String& text, double fallback);

// The toolbar's output trim: "+1.5 dB", "−12.0 dB" with a true minus sign, "0.0 dB" near zero.
juce::String formatTrimText (double db);

// The graph readout: "12.3 kHz", "1.00 kHz", "440 Hz", "55.3 Hz".
juce::String formatReadoutFrequency (double hz);

// The nearest MIDI note and its cents: "A4", "B5 +21", "C4 -3"; empty outside notes 0..127.
juce::String formatNoteText (double hz);
} // namespace corla::ui
