#pragma once

#include "shared/processor/ParameterSpec.h"

#include <juce_core/juce_core.h>

// The texts the synthesizer's float parameters report to hosts, one of six
// kinds chosen from the parameter ID, and the parsing of typed values.
namespace vesk
{
enum class TextKind : int
{
    frequency,    // "1.00 kHz", "999.9 Hz"
    decibels,     // "-18.0 dB"
    cents,        // "0.0 ct"
    time,         // seconds: "5.0 ms", "1.00 s"
    milliseconds, // "350 ms", "350.25 ms"
    plain         // "0.75"
};

namespace detail
{
constexpr bool contains (const char* text, const char* part)
{
    for (const char* start = text; *start != '\0'; ++start)
    {
        const char* a = start;
        const char* b = part;
        while (*a != '\0' && *b != '\0' && *a == *b)
            ++a, ++b;
        if (*b == '\0')
            return true;
    }
    return *part == '\0';
}

constexpr bool startsWith (const char* text, const char* prefix)
{
    while (*prefix != '\0')
        if (*text++ != *prefix++)
            return false;
    return true;
}

constexpr bool equals (const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    return *a == *b;
}
} // namespace detail

// The text kind of a float parameter, by its ID (or its group's ID pattern).
constexpr TextKind textKindFor (const char* id)
{
    using namespace detail;
    if (contains (id, "Cutoff") || contains (id, "FiltFreq") || contains (id, "MidFreq") || equals (id, "dlyHp") ||
        equals (id, "dlyLp") || contains (id, "RateHz"))
        return TextKind::frequency;
    if (contains (id, "Gain") || equals (id, "cmpThreshold") || contains (id, "Drive"))
        return TextKind::decibels;
    if (contains (id, "Fine") || contains (id, "Detune") || equals (id, "masterTune"))
        return TextKind::cents;
    if (startsWith (id, "dlyTime") || equals (id, "revPreDelay") || equals (id, "cmpAttack") ||
        equals (id, "cmpRelease"))
        return TextKind::milliseconds;
    if (contains (id, "Attack") || contains (id, "Decay") || contains (id, "Release") || contains (id, "Hold") ||
        contains (id, "Delay") || equals (id, "glideTime"))
        return TextKind::time;
    return TextKind::plain;
}

// The text of a value in the parameter's own unit.
juce::String valueText (TextKind kind, float value);

// A typed text read back into the parameter's own unit: the unit words the
// texts show (Hz and kHz, ms and s, dB, ct) are honoured; a bare number is
// already in the parameter's unit.
float parseValueText (TextKind kind, const juce::String& text);

// The functions a float parameter of each kind carries.
talvane::params::ValueToText valueToTextFor (TextKind kind);
talvane::params::TextToValue textToValueFor (TextKind kind);

namespace detail
{
template <TextKind K> juce::String toText (float value, int)
{
    return valueText (K, value);
}

template <TextKind K> float fromText (const juce::String& text)
{
    return parseValueText (K, text);
}

inline constexpr talvane::params::ValueToText kToText[] = {
    toText<TextKind::frequency>, toText<TextKind::decibels>,     toText<TextKind::cents>,
    toText<TextKind::time>,      toText<TextKind::milliseconds>, toText<TextKind::plain>,
};

inline constexpr talvane::params::TextToValue kFromText[] = {
    fromText<TextKind::frequency>, fromText<TextKind::decibels>,     fromText<TextKind::cents>,
    fromText<TextKind::time>,      fromText<TextKind::milliseconds>, fromText<TextKind::plain>,
};
} // namespace detail

// A float parameter with the text functions of the kind its ID selects.
constexpr talvane::params::Spec withTexts (talvane::params::Spec spec)
{
    const auto kind = (int)textKindFor (spec.id);
    return spec.withText (detail::kToText[kind], detail::kFromText[kind]);
}
} // namespace vesk
