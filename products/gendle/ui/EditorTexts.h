#pragma once

#include "shared/ui/FeelSpec.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// The editor's own value texts and parsers, and the time feel of the attack
// and release knobs. Pure functions: the editor binds them to its controls
// with the current mode and FET ratio.
namespace compui::texts
{
// caption + " — " + help.
juce::String joinCaption (const juce::String& caption, const juce::String& help);

// "20 µs", "12.50 ms", "250 ms", "1.10 s".
juce::String formatTime (double seconds);
// 0..100 for a time between a and b on the law's logarithmic travel; 50 when a >= b.
float timeToAmount (double seconds, double a, double b);
// A typed time ("800us", "0.8 ms", "1.2 s"; a bare number is ms) as an amount
// for the attack (or release) law of the mode; none outside the law's range.
std::optional<float> parseTimeAmount (const juce::String& text, bool attack, int mode, int fetRatio);
// The knob feel for a time range [a, b] in seconds with a default amount.
vantor4::ui::FeelSpec timeFeel (double a, double b, double defaultAmount);

// 1 decimal and " dB"; -0.04 reads 0.0 dB.
juce::String decibelText (float value);
// Plain when whole (within 0.01), else 1 decimal; then " %".
juce::String percentText (float value);
// 2 decimals and ":1"; TUBE shows the ratio its engine uses (1.5..10).
juce::String ratioText (float value, bool tube);
std::optional<float> parseRatio (const juce::String& text, bool tube);
// "OFF" at 21 Hz or less, else the whole hertz and " Hz".
juce::String sidechainFilterText (float value);
std::optional<float> parseSidechainFilter (const juce::String& text);

// The texts of `text` (a pure function), made again only when the value's
// bits change: a box that repaints every frame under moving pictures asks
// for the same text each time.
std::function<juce::String (float)> rememberingLastText (std::function<juce::String (float)> text);
} // namespace compui::texts
