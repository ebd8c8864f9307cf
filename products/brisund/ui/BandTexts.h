#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Value texts, typed-value parsers and status lines of the multiband window's
// band bar, drive strip and footer.
namespace mbcui::bandtexts
{
// "12 ms", "0.5 s" (500 ms) or a plain number of milliseconds.
std::optional<float> parseMilliseconds (const juce::String& text);

// "off" (0), a number with "kHz" or "k" (times 1000), or a number with "Hz" or none.
std::optional<float> parseFilterFrequency (const juce::String& text);

// "max" (60), or a number with "dB" or none.
std::optional<float> parseRange (const juce::String& text);

// A percentage with "%" or none, as a fraction.
std::optional<float> parsePercent (const juce::String& text);

// "off" (0), else milliseconds.
std::optional<float> parseLookahead (const juce::String& text);

// "2.00 kHz" from 1000 Hz, else whole hertz ("350 Hz").
juce::String formatFrequency (float hz);

// Slider value texts.
juce::String ratioText (double value);     // "4.00:1"
juce::String releaseText (double value);   // "120 ms"
juce::String rangeText (double value);     // "MAX" or "24.0 dB"
juce::String detHpfText (double value);    // "OFF" or "120 Hz"
juce::String percentText (double value);   // 0.25 -> "25.0 %"
juce::String mixText (double value);       // 1 -> "100 %"
juce::String lookaheadText (double value); // "OFF" below 0.05, else "2.5 ms"

// Slider text-to-value functions.
double ratioValue (const juce::String& text);   // the number before ":"
double offOrNumber (const juce::String& text);  // "off" -> 0
double maxOrNumber (const juce::String& text);  // "max" -> 60
double percentValue (const juce::String& text); // the number / 100

// What the band status line says about a band.
struct BandStatus
{
    int band = 0; // 0..5
    bool on = true, muted = false, soloExcluded = false, up = false, audible = false, lowLatency = false;
    float lowHz = 20.0f, highHz = 20000.0f;

    // The inputs other than the edges, packed.
    int key() const;
};

// "BAND 2   120 Hz - 350 Hz   SOLO EXCLUDED / COMP OFF".
juce::String bandStatusText (const BandStatus& status);

// The drive strip's status: what the drive mode and low latency leave active.
juce::String driveStatusText (bool audible, bool lowLatency);
} // namespace mbcui::bandtexts
