/*
 * Turns parameter values into the texts shown beside controls. textFor is the general entry:
 * unitFor picks a unit from the parameter ID, that unit selects a formatter such as frequency,
 * time or percent, and the resulting Shown is joined into one string. Numbers that may be negative
 * go through fixed or trueMinus, which keep rounding and the minus sign uniform. The functions
 * share no changing state, so they can be called in any order.
 */
#include "products/vesk/ui/format/ValueFormat.h"

#include "products/vesk/ui/format/FormatText.h"

#include <cmath>

namespace vesk::ui::format
{
namespace
{
// Nearest integer, halves to the even neighbour.
int nearestEven (float value)
{
    // nearbyint follows the current rounding mode, by default nearest even: 2.5 gives 2 and 3.5
    // gives 4.
    return (int)std::nearbyint ((double)value);
}

bool idIsOneOf (const juce::String& id, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
        if (id == name)
            return true;
    return false;
}

bool idContainsAny (const juce::String& id, std::initializer_list<const char*> parts)
{
    for (const auto* part : parts)
        if (id.contains (part))
            return true;
    return false;
}

bool idEndsWithAny (const juce::String& id, std::initializer_list<const char*> endings)
{
    for (const auto* ending : endings)
        if (id.endsWith (ending))
            return true;
    return false;
}

} // namespace

juce::String Shown::joined() const
{
    if (unit.isEmpty())
        return text;
    if (unit == detail::degreeSign() || unit == ":1")
        return text + unit;
    return text + " " + unit;
}

juce::String trueMinus (const juce::String& text)
{
    return text.replace ("-", detail::minusSign());
}

juce::String fixed (float value, int decimals)
{
    // With two decimals the step is 0.01, so -0.004 becomes 0 and shows no minus.
    const float step = std::pow (10.0f, (float)-decimals);
    if (std::abs (value) < step * 0.5f)
        value = 0.0f;
    if (decimals <= 0)
        return trueMinus (juce::String (nearestEven (value)));
    auto text = juce::String (value, decimals);
    // A value just at half a step can still print as "-0.00".
    if (text.startsWithChar ('-') && !text.containsAnyOf ("123456789"))
        text = text.substring (1);
    return trueMinus (text);
}

Shown percent (float value)
{
    // 0.125 is 12.5 percent and shows as "12", the even neighbour.
    return { trueMinus (juce::String (nearestEven (value * 100.0f))), "%" };
}

Shown hzOrOff (float value, float threshold)
{
    if (value < threshold)
        return { "Off", {} };
    return { juce::String (nearestEven (value)), "Hz" };
}

Shown tone (float value)
{
    // The word carries the sign, so the number is taken without it: -0.3 gives "Dark 30" and "%".
    // Amounts that round to 0 read "Flat" on either side.
    const int n = nearestEven (std::abs (value) * 100.0f);
    if (n == 0)
        return { "Flat", {} };
    return { (value < 0.0f ? "Dark " : "Bright ") + juce::String (n), "%" };
}

Shown frequency (float hz)
{
    // The limits sit where rounding would add a digit: 9.996 would print as "10.00", so it moves
    // on to one decimal and shows "10.0". Likewise 999.7 Hz becomes "1.00 kHz".
    const float a = std::abs (hz);
    if (a < 9.995f)
        return { fixed (hz, 2), "Hz" };
    if (a < 99.95f)
        return { fixed (hz, 1), "Hz" };
    if (a < 999.5f)
        return { fixed (hz, 0), "Hz" };
    const float k = hz / 1000.0f;
    return { fixed (k, std::abs (k) < 9.995f ? 2 : 1), "kHz" };
}

Shown time (float seconds)
{
    // Same scheme as frequency, with seconds coming in: 0.9996 s is 999.6 ms, past the limit, and
    // shows as "1.00 s".
    const float ms = seconds * 1000.0f;
    const float a = std::abs (ms);
    if (a < 0.05f)
        return { "0", "ms" };
    if (a < 9.95f)
        return { fixed (ms, 1), "ms" };
    if (a < 999.5f)
        return { fixed (ms, 0), "ms" };
    return { fixed (seconds, std::abs (seconds) < 9.995f ? 2 : 1), "s" };
}

Shown withUnit (float value, const juce::String& unit)
{
    // 7.004 counts as whole and shows "7", while 6.5 keeps its decimal.
    const bool whole = std::abs (value - std::nearbyint (value)) <= 0.005f;
    return { fixed (value, whole ? 0 : 1), unit };
}

// The order of the rules matters: an ID containing "Drive" is in dB whatever its ending. An empty
// result means no unit, which isPercent and textFor rely on.
juce::String unitFor (const juce::RangedAudioParameter& parameter)
{
    const auto id = parameter.getParameterID();
    if (idContainsAny (id, { "Cutoff", "FiltFreq", "MidFreq", "RateHz" }) ||
        idIsOneOf (id, { "dlyHp", "dlyLp", "choRate", "phsRate", "flgRate", "bassMonoHz", "drvLowKeep" }))
        return "Hz";
    if (idContainsAny (id, { "Gain", "Drive" }) || id == "cmpThreshold")
        return "dB";
    if (idContainsAny (id, { "Fine", "Detune" }) || id == "masterTune")
        return "ct";
    if (id.startsWith ("dlyTime") || idIsOneOf (id, { "revPreDelay", "cmpAttack", "cmpRelease" }))
        return "ms";
    if (id.startsWith ("env") && idEndsWithAny (id, { "Attack", "Delay", "Hold", "Decay", "Release" }))
        return "s";
    if (idIsOneOf (id, { "revDecay", "glideTime", "pEnvDecay" }) || detail::isLfoFade (id))
        return "s";
    if (id.endsWith ("Oct"))
        return "oct";
    if (idEndsWithAny (id, { "Semi", "AnaSync" }) || idIsOneOf (id, { "bendRange", "pEnvAmt" }))
        return "st";
    if (id.endsWith ("Phase"))
        return detail::degreeSign();
    if (id == "cmpRatio")
        return ":1";
    return {};
}

bool isPercent (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // An interval of 0, a continuous range in JUCE, also passes. Ranges 0..1 and -1..1 qualify,
    // 0..8 does not.
    return unitFor (parameter).isEmpty() && range.interval < 1.0f && range.start >= -1.0f && range.end <= 2.0f;
}

juce::String textFor (const juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();
    // A choice's value is its index; getText expects the normalised 0..1 form, hence the
    // conversion.
    if (dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr)
        return parameter.getText (range.convertTo0to1 (range.snapToLegalValue (value)), 64);

    const auto id = parameter.getParameterID();
    const auto unit = unitFor (parameter);
    if (detail::isLfoFade (id) && value < 0.0005f)
        return "Off";

    Shown shown;
    // time expects seconds, so an "ms" parameter is scaled first: 1500 becomes 1.5 and shows "1.50
    // s". A phase of 0.25 shows as 90°.
    if (unit == "Hz")
        shown = idIsOneOf (id, { "bassMonoHz", "drvLowKeep" }) ? hzOrOff (value, 20.0f) : frequency (value);
    else if (unit == "dB")
        shown = { fixed (value, 1), "dB" };
    else if (unit == "ct" || unit == "st" || unit == "oct")
        shown = withUnit (value, unit);
    else if (unit == "s")
        shown = time (value);
    else if (unit == "ms")
        shown = time (value * 0.001f);
    else if (unit == ":1")
        shown = { fixed (value, 1), ":1" };
    else if (unit.isNotEmpty()) // degrees: a 0..1 fraction of a cycle
        shown = { fixed (value * 360.0f, 0), unit };
    else if (isPercent (parameter))
        shown = percent (value);
    else
        shown = { fixed (value, range.interval >= 1.0f ? 0 : 2), {} };
    return shown.joined();
}
} // namespace vesk::ui::format
