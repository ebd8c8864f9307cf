/*
 * Turns typed text into values and values into the texts the window shows. The optional-returning
 * parsers strip a unit and scale to the base unit, passing a missing number on as empty, while the
 * slider functions return a plain double. The status builders choose their wording from flags in a
 * fixed priority.
 */
#include "products/brisund/ui/BandTexts.h"

#include "shared/ui/ParseNumber.h"

#include <cmath>

namespace mbcui::bandtexts
{
using vantor4::ui::parseNumber;

namespace
{
std::optional<float> times (std::optional<float> value, float factor)
{
    // The product is checked, not just the input: 1e36 times 1000 overflows a float and gives no
    // value.
    if (!value.has_value() || !std::isfinite (*value * factor))
        return std::nullopt;
    return *value * factor;
}
} // namespace

std::optional<float> parseMilliseconds (const juce::String& raw)
{
    const auto text = raw.trim();
    // Tested before "s", because "12 ms" ends in "s" as well. "0.5 s" goes on to the next test and
    // gives 500.
    if (text.endsWithIgnoreCase ("ms"))
        return parseNumber (text, "ms");
    if (text.endsWithIgnoreCase ("s"))
        return times (parseNumber (text, "s"), 1000.0f);
    return parseNumber (text, {});
}

std::optional<float> parseFilterFrequency (const juce::String& raw)
{
    const auto text = raw.trim();
    if (text.equalsIgnoreCase ("off"))
        return 0.0f;
    // Has to be caught before the final line, since "2 kHz" also ends in "Hz".
    if (text.endsWithIgnoreCase ("kHz"))
        return times (parseNumber (text, "kHz"), 1000.0f);
    if (text.endsWithIgnoreCase ("k"))
        return times (parseNumber (text, "k"), 1000.0f);
    return parseNumber (text, "Hz");
}

std::optional<float> parseRange (const juce::String& raw)
{
    // 60 is the value rangeText shows as MAX, so that text can be typed back.
    if (raw.trim().equalsIgnoreCase ("max"))
        return 60.0f;
    return parseNumber (raw, "dB");
}

std::optional<float> parsePercent (const juce::String& text)
{
    return times (parseNumber (text, "%"), 0.01f);
}

std::optional<float> parseLookahead (const juce::String& raw)
{
    if (raw.trim().equalsIgnoreCase ("off"))
        return 0.0f;
    return parseMilliseconds (raw);
}

juce::String formatFrequency (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String ratioText (double value)
{
    return juce::String (value, 2) + ":1";
}

juce::String releaseText (double value)
{
    return juce::String (juce::roundToInt (value)) + " ms";
}

juce::String rangeText (double value)
{
    // The small tolerance lets a slider value a rounding error below 60 still read MAX.
    return value >= 59.9999 ? juce::String ("MAX") : juce::String (value, 1) + " dB";
}

juce::String detHpfText (double value)
{
    // The cast drops the fraction, so 120.9 shows as "120 Hz".
    return value < 1.0 ? juce::String ("OFF") : juce::String ((int)value) + " Hz";
}

juce::String percentText (double value)
{
    return juce::String (value * 100.0, 1) + " %";
}

juce::String mixText (double value)
{
    return juce::String (juce::roundToInt (value * 100.0)) + " %";
}

juce::String lookaheadText (double value)
{
    // Below 0.05 one decimal would read "0.0", so OFF is shown instead.
    return value < 0.05 ? juce::String ("OFF") : juce::String (value, 1) + " ms";
}

double ratioValue (const juce::String& text)
{
    // Without a colon the whole text is used, so "4" and "4:1" both give 4. Text that does not
    // start with a number gives 0.
    return text.upToFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
}

double offOrNumber (const juce::String& text)
{
    return text.trim().equalsIgnoreCase ("off") ? 0.0 : text.trim().getDoubleValue();
}

double maxOrNumber (const juce::String& text)
{
    return text.trim().equalsIgnoreCase ("max") ? 60.0 : text.trim().getDoubleValue();
}

double percentValue (const juce::String& text)
{
    return text.trim().getDoubleValue() / 100.0;
}

int BandStatus::key() const
{
    // The band number 0..5 fits the lowest three bits and each flag has its own bit above them, so
    // different states never share a key. Band 2, on and audible, gives 2 + 8 + 128 = 138.
    return band | (int)on << 3 | (int)muted << 4 | (int)soloExcluded << 5 | (int)up << 6 | (int)audible << 7 |
           (int)lowLatency << 8;
}

juce::String bandStatusText (const BandStatus& s)
{
    juce::String state;
    // Mute is tested before solo, the same precedence the engine's sum uses.
    if (s.muted)
        state = "MUTED";
    else if (s.soloExcluded)
        state = "SOLO EXCLUDED";
    else if (s.on)
        state = s.up ? "UPWARD LIFT" : "DOWNWARD";
    else
        state = "COMP OFF";

    // Added only when mute or solo took the main wording; otherwise the state already says COMP
    // OFF.
    if (!s.on && (s.muted || s.soloExcluded))
        state << " / COMP OFF";

    return "BAND " + juce::String (s.band + 1) + "   " + formatFrequency (s.lowHz) + " - " +
           formatFrequency (s.highHz) + "   " + state;
}

juce::String driveStatusText (bool audible, bool lowLatency)
{
    // Low latency changes the text only when the drive is audible.
    if (audible && lowLatency)
        return "AUDIBLE PRE-SAT  /  OS OFF: LOW LATENCY";
    if (audible)
        return "AUDIBLE PRE-SAT  /  OUT EXCITER AUTO-MATCHED";
    return "DETECTOR DRIVE  /  OS + INPUT COMP STORED";
}
} // namespace mbcui::bandtexts
