/*
 * Turns parameter values into text with a unit and reads typed text back into values. For display,
 * valueText picks the unit and scale through withUnit, and formatNumber does the rounding;
 * parseValueText splits number from unit and looks the unit up in the table for the same kind. The
 * scales in withUnit and unitWords must stay inverse to each other, or a shown text would read
 * back as a different value.
 */
#include "products/daskel/DaskelValueTexts.h"

#include <cmath>
#include <cstdio>

namespace daskel::params
{
namespace
{
// Halves away from zero.
double roundHalfAway (double v)
{
    return std::round (v);
}

// 2.5 gives 2 and 3.5 gives 4. For -2.5, down is -3 and fmod returns -1, which is not 0, so the
// result is -2.
double roundHalfEven (double v)
{
    const double down = std::floor (v);
    const double fraction = v - down;
    if (fraction > 0.5)
        return down + 1.0;
    if (fraction < 0.5)
        return down;
    return std::fmod (down, 2.0) == 0.0 ? down : down + 1.0;
}

struct UnitWord
{
    const char* word;
    double factor;
};

// The unit words each kind takes after the number ("" is none), with what
// the typed number is multiplied by; rate is converted apart.
std::vector<UnitWord> unitWords (ValueTextKind kind)
{
    switch (kind)
    {
    case ValueTextKind::ratio:
        return { { "", 1.0 }, { ":1", 1.0 }, { "to1", 1.0 } };
    case ValueTextKind::loudness:
        return { { "", 1.0 }, { "lufs", 1.0 }, { "lu", 1.0 }, { "db", 1.0 } };
    case ValueTextKind::rate:
        return { { "", 1.0 }, { "db/s", 1.0 }, { "db/sec", 1.0 } };
    case ValueTextKind::decibel:
        return { { "", 1.0 }, { "db", 1.0 } };
    case ValueTextKind::milliseconds:
        // The factor converts to the parameter's own unit, milliseconds: "1.5 s" becomes 1500.
        return { { "", 1.0 }, { "ms", 1.0 }, { "s", 1000.0 }, { "sec", 1000.0 } };
    case ValueTextKind::frequency:
        return { { "", 1.0 }, { "hz", 1.0 }, { "khz", 1000.0 }, { "k", 1000.0 } };
    case ValueTextKind::seconds:
        return { { "", 1.0 }, { "s", 1.0 }, { "sec", 1.0 }, { "ms", 0.001 } };
    case ValueTextKind::cents:
        return { { "", 1.0 }, { "ct", 1.0 }, { "c", 1.0 }, { "cent", 1.0 }, { "cents", 1.0 } };
    case ValueTextKind::match:
        return { { "", 1.0 }, { "%", 1.0 } };
    case ValueTextKind::eqQ:
        return { { "", 1.0 }, { "q", 1.0 } };
    case ValueTextKind::percent:
        // A bare number is also taken as percent, so both "30" and "30 %" give 0.3.
        return { { "", 0.01 }, { "%", 0.01 } };
    case ValueTextKind::count:
        // Not a real kind; the empty list makes parseValueText refuse any text for it.
        break;
    }
    return {};
}

juce::String withUnit (ValueTextKind kind, double v)
{
    switch (kind)
    {
    case ValueTextKind::ratio:
        return formatNumber (v, 1) + ":1";
    case ValueTextKind::loudness:
        return formatNumber (v, 1) + " LUFS";
    case ValueTextKind::rate:
        // Maps 0..1 onto 1..8 dB/s, so 0.5 shows "4.5 dB/s".
        return formatNumber (7.0 * v + 1.0, 1) + " dB/s";
    case ValueTextKind::decibel:
        return formatNumber (v, 1) + " dB";
    case ValueTextKind::milliseconds:
        // The number of decimals is chosen from the value already rounded to one place. 9.94 shows
        // "9.9 ms", while 9.96 rounds to 10.0 and shows "10 ms" instead of "10.0 ms".
        return formatNumber (v, roundHalfAway (v * 10.0) / 10.0 < 10.0 ? 1 : 0) + " ms";
    case ValueTextKind::frequency:
        // Comparing the rounded value makes 999.6 show as "1.0 kHz"; comparing the raw value would
        // give "1000 Hz".
        if (roundHalfAway (v) >= 1000.0)
            return formatNumber (v / 1000.0, 1) + " kHz";
        return formatNumber (v, 0) + " Hz";
    case ValueTextKind::seconds:
        return formatNumber (v, 1) + " s";
    case ValueTextKind::cents:
        return formatNumber (v, 0) + " ct";
    case ValueTextKind::match:
        return formatNumber (v, 0) + " %";
    case ValueTextKind::eqQ:
        return formatNumber (v, 2);
    case ValueTextKind::percent:
        return formatNumber (100.0 * v, 0) + " %";
    case ValueTextKind::count:
        break;
    }
    return {};
}
} // namespace

juce::String formatNumber (double value, int decimals)
{
    juce::String text;
    if (decimals <= 0)
    {
        char buffer[64];
        // Rounded beforehand, so the printf call only prints a whole number and has no tie to
        // decide.
        std::snprintf (buffer, sizeof (buffer), "%.0f", roundHalfEven (value));
        text = buffer;
    }
    else
    {
        char buffer[96];
        std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, value);
        text = buffer;
    }

    // At one decimal -0.04 prints as "-0.0" and becomes "0.0"; "-0.5" keeps its sign because the 5
    // is outside the allowed set.
    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        text = text.substring (1);
    return text;
}

juce::String valueText (ValueTextKind kind, float value, int maximumLength)
{
    const auto text = withUnit (kind, (double)value);
    // The cut ignores where the unit begins: "-18.0 LUFS" limited to 5 characters leaves "-18.0".
    return maximumLength > 0 && text.length() > maximumLength ? text.substring (0, maximumLength) : text;
}

std::optional<float> parseValueText (ValueTextKind kind, const juce::String& typed)
{
    const auto text = typed.trim();
    const int n = text.length();
    int end = 0;
    if (end < n && (text[end] == '+' || text[end] == '-'))
        ++end;
    int digits = 0;
    const auto isDigit = [&] (int i) { return i < n && text[i] >= '0' && text[i] <= '9'; };
    for (; isDigit (end); ++end)
        ++digits;
    // A comma also serves as the decimal sign, so "1,5 kHz" reads as 1500 for a frequency.
    if (end < n && (text[end] == '.' || text[end] == ','))
    {
        ++end;
        for (; isDigit (end); ++end)
            ++digits;
    }
    // Digits are counted on both sides of the decimal sign, so ".5" and "5." pass, while a lone
    // sign or point does not.
    if (digits == 0)
        return std::nullopt;

    const auto number = text.substring (0, end).replaceCharacter (',', '.').removeCharacters ("+");
    const double value = number.getDoubleValue();
    if (!std::isfinite (value))
        return std::nullopt;

    // Everything after the number must match a table word whole, so "1e3" fails on its rest "e3".
    // Spaces are dropped and case is lowered here, which means table words must be lower case
    // without spaces.
    const auto unit = text.substring (end).removeCharacters (" \t").toLowerCase();
    for (const auto& word : unitWords (kind))
        if (unit == word.word)
        {
            // Inverse of the rate formula in withUnit, an offset as well as a factor, which the
            // table cannot express: "4.5" gives 0.5.
            if (kind == ValueTextKind::rate)
                return (float)((value - 1.0) / 7.0);
            return (float)(value * word.factor);
        }
    return std::nullopt;
}

float parseSwitchText (const juce::String& text, float currentValue, const talvane::params::Spec&)
{
    const auto word = text.trim().toLowerCase();
    if (word == "on" || word == "yes" || word == "true" || word == "1")
        return 1.0f;
    if (word == "off" || word == "no" || word == "false" || word == "0")
        return 0.0f;
    // Unread text keeps the current state, snapped to exactly 0 or 1.
    return currentValue >= 0.5f ? 1.0f : 0.0f;
}

float parseChoiceText (const juce::String& text, float currentValue, const talvane::params::Spec& spec)
{
    const auto wanted = text.trim();
    // The position in the list is the parameter's value, so reordering the items changes what a
    // typed name selects.
    for (int i = 0; i < spec.choiceList.count; ++i)
        if (wanted.equalsIgnoreCase (juce::String (juce::CharPointer_UTF8 (spec.choiceList.items[i]))))
            return (float)i;
    return (float)juce::roundToInt (currentValue);
}
} // namespace daskel::params
