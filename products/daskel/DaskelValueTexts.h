#pragma once

#include "shared/processor/ParameterSpec.h"

#include <juce_core/juce_core.h>

#include <optional>

// The value texts hosts show for the vocal chain's parameters and the typed
// entry they accept back. Minus is the ASCII hyphen-minus and a value that
// rounds to zero never shows a sign.
namespace daskel::params
{
// What a float parameter's text says; chosen from its ID (valueTextKindFor).
enum class ValueTextKind : int
{
    ratio,        // "4.0:1"
    loudness,     // "-18.0 LUFS"
    rate,         // riderSpeed 0..1 as 1..8 dB/s
    decibel,      // "-1.0 dB"
    milliseconds, // "9.9 ms", "250 ms"
    frequency,    // "999 Hz", "1.2 kHz"
    seconds,      // "1.6 s"
    cents,        // "12 ct"
    match,        // matchAmount's plain percent, "100 %"
    eqQ,          // "0.90"
    percent,      // a fraction shown as percent, 0.3 → "30 %"
    count
};

namespace detail
{
constexpr bool startsWith (const char* text, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++text)
        if (*text != *prefix)
            return false;
    return true;
}

constexpr int length (const char* text)
{
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

constexpr bool endsWith (const char* text, const char* suffix)
{
    const int n = length (text), m = length (suffix);
    return n >= m && startsWith (text + n - m, suffix);
}

constexpr bool equals (const char* a, const char* b)
{
    return length (a) == length (b) && startsWith (a, b);
}
} // namespace detail

// The first rule that matches the ID, in this order.
constexpr ValueTextKind valueTextKindFor (const char* id)
{
    using namespace detail;
    if (endsWith (id, "Ratio"))
        return ValueTextKind::ratio;
    if (equals (id, "riderTarget"))
        return ValueTextKind::loudness;
    if (equals (id, "riderSpeed"))
        return ValueTextKind::rate;
    if (endsWith (id, "Thresh") || endsWith (id, "Gain") || endsWith (id, "Ceiling") || endsWith (id, "Knee") ||
        equals (id, "gateRange") || equals (id, "riderRange"))
        return ValueTextKind::decibel;
    if (endsWith (id, "Attack") || endsWith (id, "Release") || equals (id, "dblTime") || equals (id, "dlyTimeMs") ||
        equals (id, "revPreDelay"))
        return ValueTextKind::milliseconds;
    if (endsWith (id, "Freq") || endsWith (id, "ScHp"))
        return ValueTextKind::frequency;
    if (equals (id, "revDecay"))
        return ValueTextKind::seconds;
    if (equals (id, "dblDetune"))
        return ValueTextKind::cents;
    if (equals (id, "matchAmount"))
        return ValueTextKind::match;
    if (startsWith (id, "eq") && endsWith (id, "Q"))
        return ValueTextKind::eqQ;
    return ValueTextKind::percent;
}

// The value rounded to `decimals` places (0 or less: to a whole number, ties
// to the even neighbour), with a "-" dropped when only zeros follow it.
juce::String formatNumber (double value, int decimals);

// A float's text with its unit, cut to maximumLength characters when that is above 0.
juce::String valueText (ValueTextKind kind, float value, int maximumLength);

// The real value typed text stands for, or nothing when it cannot be read
// (no number, a number that is not finite, a unit the kind does not take).
std::optional<float> parseValueText (ValueTextKind kind, const juce::String& text);

// The table's text functions for one kind.
template <ValueTextKind Kind> juce::String textFor (float value, int maximumLength)
{
    return valueText (Kind, value, maximumLength);
}

template <ValueTextKind Kind>
float parseFor (const juce::String& text, float currentValue, const talvane::params::Spec&)
{
    return parseValueText (Kind, text).value_or (currentValue);
}

// A switch: on, yes, true, 1 / off, no, false, 0 (trimmed, any case), else as it is.
float parseSwitchText (const juce::String& text, float currentValue, const talvane::params::Spec& spec);

// A choice: the first name equal to the trimmed text ignoring case, else as it is.
float parseChoiceText (const juce::String& text, float currentValue, const talvane::params::Spec& spec);
} // namespace daskel::params
