#pragma once

#include "products/vesk/ui/format/ValueFormat.h"

#include <juce_core/juce_core.h>

#include <optional>

// The Effects page's value texts and typed-value readers that the shared
// formatters do not cover. Pure functions of the message thread.
namespace vesk::ui::pages::effects
{
// A time in milliseconds typed as "20", "20 ms" or "1.5s", accepted within
// lo .. hi (a hair's tolerance) and clamped. Text with a minus sign is refused.
std::optional<float> parseMilliseconds (const juce::String& text, float lo, float hi);

// A time in seconds typed as "2", "2 s" or "250ms"; as above.
std::optional<float> parseSeconds (const juce::String& text, float lo, float hi);

// "4:1" or "4": the part before the colon, within lo .. hi.
std::optional<float> parseRatio (const juce::String& text, float lo, float hi);

// "Left 30 %", "l 30", "-30", "r 50%", "centre": -1 .. 1.
std::optional<float> parsePan (const juce::String& text);
format::Shown panText (float value);

// A choice by its name, blanks and case ignored ("1/8 d" finds "1/8D").
std::optional<float> parseChoice (const juce::String& text, const juce::StringArray& choices);
format::Shown choiceText (float value, const juce::StringArray& choices);

// A whole number without unit.
format::Shown countText (float value);

// Decibels with one decimal; `signedText` puts "+" before values above 0.05.
format::Shown decibelText (float value, bool signedText);

// The ratio with one decimal and the unit ":1".
format::Shown ratioText (float value);
} // namespace vesk::ui::pages::effects
