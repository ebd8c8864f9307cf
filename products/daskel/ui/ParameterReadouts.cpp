/*
 * Translates between real parameter values and text, and picks the drag and step feel of each
 * parameter. The ID predicates at the top sort parameters into kinds by suffix or exact name, and
 * the two formatters, the parser and feelFor branch on those same kinds. A new ID therefore has to
 * fit a predicate or get its own branch in each of the four, or it is treated as a fraction shown
 * in percent. Formatter and parser must agree on unit and scale, so that a text put into an entry
 * reads back as nearly the same value.
 */
#include "products/daskel/ui/ParameterReadouts.h"

#include "shared/ui/ParseNumber.h"

#include <cmath>

namespace daskel::hw
{
namespace
{
bool isRatio (const juce::String& id)
{
    return id.endsWith ("Ratio");
}

bool isEqQ (const juce::String& id)
{
    return id.startsWith ("eq") && id.endsWith ("Q");
}

// Suffixes cover the repeated names, such as "c1Thresh" and "eq2Gain". The two ranges are named in
// full because "Range" is no suffix rule here. "riderTarget" is not matched, as it reads in LUFS
// and has its own branches.
bool isDecibel (const juce::String& id)
{
    return id.endsWith ("Thresh") || id.endsWith ("Gain") || id.endsWith ("Ceiling") || id.endsWith ("Knee") ||
           id == "gateRange" || id == "riderRange";
}

bool isTime (const juce::String& id)
{
    return id.endsWith ("Attack") || id.endsWith ("Release") || id == "dblTime" || id == "dlyTimeMs" ||
           id == "revPreDelay";
}

bool isFrequency (const juce::String& id)
{
    return id.endsWith ("Freq") || id.endsWith ("ScHp");
}

// JUCE's fixed-point text with exactly d decimals, without a negative zero.
juce::String decimals (double value, int d)
{
    return withoutNegativeZero (juce::String (value, d));
}

// Rounded to the nearest integer, halves away from zero, without a point.
juce::String whole (double value)
{
    // Going through an integer also removes a negative zero: -0.4 rounds to -0.0 and prints as
    // "0".
    return juce::String ((juce::int64)std::round (value));
}

// Scales a parsed number and hands an empty result on, so a failed parse never turns into a value.
std::optional<float> times (std::optional<float> v, float factor)
{
    if (!v.has_value())
        return std::nullopt;
    return *v * factor;
}
} // namespace

juce::String withoutNegativeZero (const juce::String& text)
{
    // "-0.0" becomes "0.0", while "-0.5" keeps its sign because of the 5. The test for a "0"
    // leaves a lone "-" as it is.
    if (text.startsWith ("-") && text.containsChar ('0') && !text.containsAnyOf ("123456789"))
        return text.substring (1);
    return text;
}

juce::String shortValueText (const juce::String& id, float value)
{
    const double x = value;
    if (isRatio (id))
        return decimals (x, 1) + " : 1";
    if (id == "riderTarget")
        return decimals (x, 1) + " LUFS";
    if (isDecibel (id))
        return decimals (x, 1) + " DB";
    // The limit is tested before rounding, so 9.96 reads "10.0 MS" and 10 reads "10 MS". The
    // frequencies below behave alike: 999.6 gives "1000 HZ", 1000 gives "1.0 KHZ".
    if (isTime (id))
        return (x < 10.0 ? decimals (x, 1) : whole (x)) + " MS";
    if (isFrequency (id))
        return x >= 1000.0 ? decimals (x / 1000.0, 1) + " KHZ" : whole (x) + " HZ";
    if (id == "revDecay")
        return decimals (x, 1) + " S";
    if (id == "dblDetune")
        return whole (x) + " CT";
    // The value is stored as 0 to 1 and shown as 1 to 8 dB per second: 0.5 reads "4.5 DB/S".
    // parseValueText holds the inverse, and the two must change together.
    if (id == "riderSpeed")
        return decimals (x * 7.0 + 1.0, 1) + " DB/S";
    if (id == "matchAmount")
        return whole (x) + " %";
    if (isEqQ (id))
        return decimals (x, 2);
    // What is left is stored as a fraction, 0.25 for "25 %"; "matchAmount" is already in percent
    // and returned earlier.
    return whole (x * 100.0) + " %";
}

juce::String preciseValueText (const juce::RangedAudioParameter& parameter, float value)
{
    return preciseValueText (parameter.getParameterID(), value);
}

juce::String preciseValueText (const juce::String& id, float value)
{
    const double x = value;
    if (isRatio (id))
        return decimals (x, 2) + " : 1";
    if (isEqQ (id))
        return decimals (x, 3);
    if (id == "riderTarget")
        return decimals (x, 2) + " LUFS";
    if (id == "riderSpeed")
        return decimals (x * 7.0 + 1.0, 2) + " DB/S";
    if (isDecibel (id))
        return decimals (x, 2) + " DB";
    if (isFrequency (id))
        return x >= 1000.0 ? decimals (x / 1000.0, 3) + " KHZ" : decimals (x, 1) + " HZ";
    if (isTime (id))
        return decimals (x, 2) + " MS";
    if (id == "revDecay")
        return decimals (x, 2) + " S";
    if (id != "dblDetune")
        return decimals (id == "matchAmount" ? x : x * 100.0, 1) + " %";
    return decimals (x, 1) + " CT";
}

std::optional<float> parseValueText (const juce::String& id, const juce::String& text)
{
    using vantor4::ui::parseNumber;
    if (isRatio (id))
    {
        if (!text.containsChar (':'))
            return parseNumber (text, {});
        // Compared as text after trimming: "4 : 1" and "4:1" pass, "4:2" and "4:1.0" are refused.
        if (text.fromFirstOccurrenceOf (":", false, false).trim() != "1")
            return std::nullopt;
        return parseNumber (text.upToFirstOccurrenceOf (":", false, false), {});
    }
    if (isEqQ (id))
        return parseNumber (text, "Q");
    if (id == "riderTarget")
        return parseNumber (text, "LUFS");
    if (id == "riderSpeed")
    {
        const auto v = parseNumber (text, "DB/S");
        if (!v.has_value())
            return std::nullopt;
        return (*v - 1.0f) / 7.0f;
    }
    if (isDecibel (id))
        return parseNumber (text, "DB");
    if (isFrequency (id))
    {
        // Must come before the hertz case, since "KHZ" also ends in "HZ". "1.2 kHz" becomes 1200.
        if (text.trim().endsWithIgnoreCase ("KHZ"))
            return times (parseNumber (text, "KHZ"), 1000.0f);
        return parseNumber (text, "HZ");
    }
    if (isTime (id))
        return parseNumber (text, "MS");
    if (id == "revDecay")
        return parseNumber (text, "S");
    if (id == "dblDetune")
        return parseNumber (text, "CT");
    const auto v = parseNumber (text, "%");
    return id == "matchAmount" ? v : times (v, 0.01f);
}

vantor4::ui::FeelSpec feelFor (const juce::RangedAudioParameter& parameter)
{
    using Feel = vantor4::ui::FeelSpec;
    const auto id = parameter.getParameterID();

    Feel f;
    f.fineDragFactor = 0.1;
    f.snapWindow = 0.15;
    f.resetOnDoubleClick = true;
    // getDefaultValue is normalised, while the feel works in real values; the clamp keeps the
    // conversion's input within 0 to 1.
    f.resetValue = parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue()));
    f.reference = 0.0;
    f.snapGrid = 0.0;
    f.detentValue = 0.0;
    f.detentWindow = 0.0;

    const auto set = [&f] (int mode, double step, double fine, double reference)
    {
        f.mode = mode;
        f.step = step;
        f.fineStep = fine;
        f.reference = reference;
    };

    // The type is tested before the ID, so a choice or switch moves in whole steps whatever its
    // name ends in.
    if (dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr ||
        dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        set (Feel::offset, 1.0, 1.0, 0.0);
        f.fineDragFactor = 1.0;
    }
    else if (isRatio (id) || isEqQ (id))
    {
        set (Feel::logRatio, 1.12, 1.025, 1.0);
    }
    else if (id == "inGain" || id == "outGain" || id == "limCeiling" || id == "riderTarget")
    {
        // Has to precede the decibel branch, which would also take the first three IDs and double
        // their step to 1.0.
        set (Feel::offset, 0.5, 0.1, 0.0);
        f.snapGrid = 1.0;
        f.detentWindow = 0.35;
    }
    else if (isDecibel (id))
    {
        set (Feel::offset, 1.0, 0.1, 0.0);
        f.snapGrid = 1.0;
        f.detentWindow = 0.35;
    }
    else if (isFrequency (id))
    {
        // The coarse ratio is a semitone, about 1.0595, and the fine one a tenth of that interval.
        set (Feel::logRatio, std::pow (2.0, 1.0 / 12.0), std::pow (2.0, 1.0 / 120.0), 440.0);
    }
    else if (id.endsWith ("Attack") || id.endsWith ("Release") || id == "dlyTimeMs" || id == "revDecay")
    {
        set (Feel::logRatio, 1.1, 1.02, 1.0);
    }
    else if (id == "dblTime" || id == "revPreDelay" || id == "dblDetune")
    {
        set (Feel::offset, 1.0, 0.1, 0.0);
    }
    else if (id == "matchAmount")
    {
        set (Feel::offset, 5.0, 1.0, 0.0);
    }
    else
    {
        // In stored units: 0.05 is 5 % on the readout, or 0.35 dB per second for "riderSpeed".
        set (Feel::offset, 0.05, 0.01, 0.0);
    }
    return f;
}
} // namespace daskel::hw
