/*
 * Reads typed text back into parameter values, returning none when no number can be found.
 * parseValue works from the text and bounds its caller passes and rejects values outside them,
 * while parsePlain takes unit and scale from the parameter and leaves the range to its caller.
 * Both first turn the true minus into a hyphen, so text shown by the formatters can be typed back.
 */
#include "products/vesk/ui/format/FormatText.h"
#include "products/vesk/ui/format/ValueFormat.h"

#include "shared/ui/ParseNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vesk::ui::format
{
namespace
{
// The number at the start of text made of "0123456789.-+" only: an optional
// sign, digits with at most one point. None when it does not start with one.
std::optional<double> leadingNumber (const juce::String& text)
{
    const auto s = text.toStdString();
    size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    // The sign is handled here because from_chars accepts no leading plus.
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const size_t start = i;
    bool digits = false;
    bool point = false;
    // Stops at a second point or a later sign: "1.2.3" reads as 1.2 and "5-3" as 5.
    for (; i < s.size(); ++i)
    {
        if (s[i] >= '0' && s[i] <= '9')
            digits = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return std::nullopt;

    double value = 0.0;
    const auto result = std::from_chars (s.data() + start, s.data() + i, value);
    if (result.ec != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

bool isOffCapable (const juce::String& id)
{
    return id == "bassMonoHz" || id == "drvLowKeep" || detail::isLfoFade (id);
}
} // namespace

std::optional<float> parseValue (const juce::String& text, float minimum, float maximum, bool percentOfOne,
                                 float offValue)
{
    auto t = text.trim().toLowerCase().replace (detail::minusSign(), "-");
    if (t.isEmpty())
        return std::nullopt;

    // A NaN offValue marks a control without an off state, so these words are then not accepted as
    // one.
    if (!std::isnan (offValue) && (t == "off" || t == "flat" || t == "0 off"))
        return offValue;

    double sign = 1.0;
    // "dark 30 %" leaves "30 %" with a negative sign, which ends as -0.3 when percentOfOne is set.
    if (t.startsWith ("dark"))
    {
        t = t.substring (4).trim();
        sign = -1.0;
    }
    if (t.startsWith ("bright"))
        t = t.substring (6).trim();

    const bool percentTyped = t.endsWithChar ('%');
    double multiplier = t.endsWith ("khz") || t.endsWithChar ('k') ? 1000.0 : 1.0;
    // The result is in seconds here: "250 ms" gives 0.25.
    if (t.endsWith ("ms"))
        multiplier = 0.001;

    const auto kept = t.retainCharacters ("0123456789.-+");
    if (!kept.containsAnyOf ("0123456789"))
        return std::nullopt;
    const auto number = leadingNumber (kept);
    if (!number.has_value())
        return std::nullopt;

    double v = *number * multiplier * sign;
    // A plain 40 means 0.4, while a plain 1 stays 1; "1 %" gives 0.01.
    if (percentOfOne && (percentTyped || std::abs (v) > 1.0))
        v *= 0.01;
    // The small margin lets a value just past a bound through, and jlimit then pulls it onto the
    // bound.
    if (!std::isfinite (v) || v < (double)minimum - 0.0001 || v > (double)maximum + 0.0001)
        return std::nullopt;
    return juce::jlimit (minimum, maximum, (float)v);
}

std::optional<float> parsePlain (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto t = text.trim().replace (detail::minusSign(), "-");
    const auto unit = unitFor (parameter);
    if (isOffCapable (parameter.getParameterID()) && t.equalsIgnoreCase ("off"))
        return 0.0f;

    const bool percent = isPercent (parameter);
    juce::String suffix = unit;
    double multiplier = 1.0;
    // The multiplier converts what was typed to the parameter's own unit: "2k" gives 2000 Hz, "1.5
    // s" gives 1500 on an "ms" parameter, "80 ms" gives 0.08 on an "s" one, and 90 degrees gives
    // 0.25.
    if (unit == "Hz" && (t.endsWithIgnoreCase ("kHz") || t.endsWithIgnoreCase ("k")))
    {
        suffix = t.endsWithIgnoreCase ("kHz") ? "kHz" : "k";
        multiplier = 1000.0;
    }
    else if (unit == "ms" && t.endsWithIgnoreCase ("s") && !t.endsWithIgnoreCase ("ms"))
    {
        suffix = "s";
        multiplier = 1000.0;
    }
    else if (unit == "s" && t.endsWithIgnoreCase ("ms"))
    {
        suffix = "ms";
        multiplier = 0.001;
    }
    else if (unit == detail::degreeSign())
    {
        multiplier = 1.0 / 360.0;
    }
    else if (percent && t.endsWithChar ('%'))
    {
        suffix = "%";
        multiplier = 0.01;
    }

    const auto number = vantor4::ui::parseNumber (t, suffix);
    if (!number.has_value() || !std::isfinite ((double)*number * multiplier))
        return std::nullopt;

    // A bare number inside the range is taken as it stands, so 1 on a 0..1 parameter is the full
    // amount.
    const auto& range = parameter.getNormalisableRange();
    if (percent && suffix != "%" && (*number < range.start || *number > range.end))
        multiplier = 0.01; // a typed 40 on a 0..1 parameter means 40 %
    return (float)((double)*number * multiplier);
}
} // namespace vesk::ui::format
