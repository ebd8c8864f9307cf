/*
 * Turns typed text into effect parameter values and values back into a number and unit. The two
 * time readers check for a minus, pick a scale from the suffix and share timeNumber for the range
 * check. Ratio and pan strip their own notation and leave the number to format::parseValue.
 * Refused text comes back as an empty optional, so a caller can tell it from a typed zero.
 */
#include "products/vesk/ui/pages/EffectsKinds.h"

#include <cmath>
#include <limits>

namespace vesk::ui::pages::effects
{
namespace effects_kinds
{
// NaN equals no number, so no typed value can compare equal to it.
constexpr float kNoOffValue = std::numeric_limits<float>::quiet_NaN();

// Looks for both the hyphen and the true minus sign. The time readers must ask this first, because
// retainCharacters would drop the sign and turn "-20" into 20.
bool hasMinus (const juce::String& text)
{
    return text.containsChar ('-') || text.containsChar ((juce::juce_wchar)0x2212);
}

// The number of a time text, or none; lo and hi bound the result in the
// parser's own unit.
std::optional<float> timeNumber (const juce::String& kept, double scale, float lo, float hi, double tolerance)
{
    // Text without digits would otherwise convert to 0 and could pass as a real time.
    if (!kept.containsAnyOf ("0123456789"))
        return std::nullopt;
    const double t = kept.getDoubleValue() * scale;
    // The tolerance is in the result's unit. With hi = 2000 ms, 2000.0005 passes and is clamped to
    // 2000, while 2001 is refused.
    if (!std::isfinite (t) || t < (double)lo - tolerance || t > (double)hi + tolerance)
        return std::nullopt;
    return juce::jlimit (lo, hi, (float)t);
}
} // namespace effects_kinds

std::optional<float> parseMilliseconds (const juce::String& text, float lo, float hi)
{
    const auto t = text.trim().toLowerCase();
    if (effects_kinds::hasMinus (t))
        return std::nullopt;
    // "ms" ends in "s" too, so it is ruled out first. "1.5s" becomes 1.5 * 1000 = 1500.
    const bool inSeconds = !t.endsWith ("ms") && t.endsWithChar ('s');
    return effects_kinds::timeNumber (t.retainCharacters ("0123456789."), inSeconds ? 1000.0 : 1.0, lo, hi, 0.001);
}

std::optional<float> parseSeconds (const juce::String& text, float lo, float hi)
{
    const auto t = text.trim().toLowerCase();
    if (effects_kinds::hasMinus (t))
        return std::nullopt;
    // A bare number counts as seconds; "250ms" becomes 250 * 0.001 = 0.25.
    const bool inMilliseconds = t.endsWith ("ms");
    return effects_kinds::timeNumber (t.retainCharacters ("0123456789."), inMilliseconds ? 0.001 : 1.0, lo, hi, 0.0001);
}

std::optional<float> parseRatio (const juce::String& text, float lo, float hi)
{
    return format::parseValue (text.upToFirstOccurrenceOf (":", false, false), lo, hi, false,
                               effects_kinds::kNoOffValue);
}

std::optional<float> parsePan (const juce::String& text)
{
    auto t = text.trim().toLowerCase();
    if (t.startsWithChar ('c'))
        return 0.0f;
    float sign = 1.0f;
    if (t.startsWithChar ('l'))
    {
        // Strips leading characters from this set rather than the exact word, so "l 30" and "left
        // 30" both leave "30".
        t = t.trimCharactersAtStart ("left ");
        sign = -1.0f;
    }
    else if (t.startsWithChar ('r'))
        t = t.trimCharactersAtStart ("right ");

    const auto v = format::parseValue (t, -1.0f, 1.0f, true, effects_kinds::kNoOffValue);
    if (!v.has_value())
        return std::nullopt;
    // The side's sign is applied after parsing: "l 30" reads as 0.3 and returns -0.3.
    return juce::jlimit (-1.0f, 1.0f, *v * sign);
}

format::Shown panText (float value)
{
    const int n = juce::roundToInt (std::abs (value) * 100.0f);
    // Tested after rounding, so 0.004 shows as "Centre" and not as "Right 0".
    if (n == 0)
        return { "Centre", {} };
    return { (value < 0.0f ? "Left " : "Right ") + juce::String (n), "%" };
}

std::optional<float> parseChoice (const juce::String& text, const juce::StringArray& choices)
{
    // The whole name has to match once blanks and case are gone. With duplicate names the first
    // index wins.
    const auto wanted = text.trim().removeCharacters (" ").toLowerCase();
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].removeCharacters (" ").toLowerCase() == wanted)
            return (float)i;
    return std::nullopt;
}

format::Shown choiceText (float value, const juce::StringArray& choices)
{
    // An empty list has no last index to clamp to, so it must leave before the limit below.
    if (choices.isEmpty())
        return {};
    const int index = juce::jlimit (0, choices.size() - 1, juce::roundToInt (value));
    return { choices[index], {} };
}

format::Shown countText (float value)
{
    return { format::fixed (value, 0), {} };
}

format::Shown decibelText (float value, bool signedText)
{
    // At 0.04 the number rounds to "0.0", and the threshold keeps a plus sign off it.
    return { (signedText && value > 0.05f ? "+" : "") + format::fixed (value, 1), "dB" };
}

format::Shown ratioText (float value)
{
    // parseRatio cuts at the colon, so "4.0:1" can be typed back in as shown.
    return { format::fixed (value, 1), ":1" };
}
} // namespace vesk::ui::pages::effects
