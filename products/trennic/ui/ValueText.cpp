/*
 * Writes band values as text and reads typed text back. The parsers trim and lower-case the text,
 * cut off a known unit, and pass the rest to parseValueText, which takes plain decimal numbers
 * only. Where a value must not be negative, -1 is passed as the fallback to mark unreadable text,
 * and the caller's own fallback is put in afterwards. Frequencies may also be typed as note names,
 * which are tried first.
 */
#include "products/trennic/ui/ValueText.h"

#include <cmath>
#include <optional>

namespace corla::ui
{
namespace
{
juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String trimmedLower (const juce::String& text)
{
    return text.trim().toLowerCase();
}

// Drops a lower-case ending and the blanks before it; false when it is not there.
bool dropEnding (juce::String& t, const juce::String& ending)
{
    // An empty ending counts as absent, so callers without a unit can pass {}.
    if (ending.isEmpty() || !t.endsWith (ending))
        return false;
    t = t.dropLastCharacters (ending.length()).trimEnd();
    return true;
}

// A note name such as "A4", "F#2", "BB2" (flat) or "A-1", upper-cased; nothing when it is not one.
std::optional<double> noteFrequency (const juce::String& upper)
{
    if (upper.length() < 2)
        return {};
    static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A..G
    const juce::juce_wchar letter = upper[0];
    if (letter < 'A' || letter > 'G')
        return {};

    // Semitones above C within the octave. Cb gives -1, which the sum below turns into the B of
    // the octave beneath.
    int s = semitones[letter - 'A'];
    int octaveStart = 1;
    if (upper[1] == '#')
    {
        ++s;
        octaveStart = 2;
    }
    else if (upper[1] == 'B' && upper.length() >= 3)
    {
        // A second B means flat only when an octave follows: "BB2" is B flat 2, while "BB" alone
        // fails the digit test below.
        --s;
        octaveStart = 2;
    }

    const auto octaveText = upper.substring (octaveStart);
    const int digitsStart = octaveText.startsWithChar ('-') ? 1 : 0;
    const auto digits = octaveText.substring (digitsStart);
    if (digits.isEmpty() || digits.length() > 2 || !digits.containsOnly ("0123456789"))
        return {};

    const int octave = (digitsStart == 1 ? -1 : 1) * digits.getIntValue();
    // MIDI numbering with A4 = 69: "F#2" gives 12 * 3 + 6 = 42, about 92.5 Hz.
    const int note = 12 * (octave + 1) + s;
    if (octave < -1 || octave > 11 || note < 0 || note > 150)
        return {};
    const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    if (hz > 0.0)
        return hz;
    return {};
}
} // namespace

juce::String formatFrequency (double hz)
{
    return hz >= 1000.0 ? fixed (hz / 1000.0, 3) + "k" : fixed (hz, 3);
}

double parseValueText (const juce::String& text, double fallback, const juce::String& lowerCaseSuffix)
{
    auto t = trimmedLower (text);
    dropEnding (t, lowerCaseSuffix);
    if (t.isEmpty())
        return fallback;

    // The text is checked by hand because getDoubleValue reads a leading number and ignores what
    // follows. "-.5" passes; "1e3", "1,5" and a lone "+" give the fallback.
    bool point = false, digit = false;
    for (int i = 0; i < t.length(); ++i)
    {
        const auto c = t[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else if (!((c == '+' || c == '-') && i == 0))
            return fallback;
    }
    if (!digit)
        return fallback;

    const double v = t.getDoubleValue();
    // A very long row of digits can overflow to infinity, which also gives the fallback.
    return std::isfinite (v) ? v : fallback;
}

double parseFrequency (const juce::String& text, double fallback)
{
    if (const auto note = noteFrequency (text.trim().toUpperCase()))
        return *note;

    auto l = trimmedLower (text);
    // "hz" must go before "k": "1 kHz" becomes "1 k", then "1" with factor 1000.
    dropEnding (l, "hz");
    const double factor = dropEnding (l, "k") ? 1000.0 : 1.0;
    const double v = parseValueText (l, -1.0, {});
    return v > 0.0 ? v * factor : fallback;
}

juce::String formatGain (double db)
{
    // Small values are set to zero first, so -0.04 shows as "0.0" and not "-0.0".
    return fixed (std::abs (db) < 0.05 ? 0.0 : db, 1);
}

juce::String formatGainDb (double db)
{
    const double shown = std::abs (db) < 0.05 ? 0.0 : db;
    return (shown > 0.0 ? "+" : "") + fixed (shown, 1) + " dB";
}

double parseGain (const juce::String& text, double current)
{
    return parseValueText (text, current, "db");
}

juce::String formatQ (double q)
{
    return fixed (q, 2);
}

double parseQ (const juce::String& text, double current)
{
    const double v = parseValueText (text, current, {});
    return v > 0.0 ? v : current;
}

juce::String formatSlope (double slopeIndex)
{
    // Rounds to the nearest index and holds it within the table, so 2.2 shows "48" and 7 shows
    // "96".
    const int i = juce::jlimit (0, 4, (int)std::nearbyint (slopeIndex));
    return juce::String (slopeValues[i]);
}

// Takes a slope in dB/oct but returns its index in slopeValues, as formatSlope expects.
double parseSlope (const juce::String& text, double current)
{
    const double v = parseValueText (text, -1.0, "db/oct");
    if (v < 0.0 || v > 10000.0)
        return current;
    const double r = std::nearbyint (v);
    int best = 0;
    // Only a strictly nearer slope wins, so a tie goes to the gentler one: 36 lies midway between
    // 24 and 48 and gives index 1.
    for (int i = 1; i < 5; ++i)
        if (std::abs (slopeValues[i] - r) < std::abs (slopeValues[best] - r))
            best = i;
    return best;
}

juce::String formatMilliseconds (double ms)
{
    return (ms >= 100.0 ? juce::String (juce::roundToInt (ms)) : fixed (ms, 1)) + " ms";
}

double parseMilliseconds (const juce::String& text, double fallback)
{
    auto t = trimmedLower (text);
    double factor = 1.0;
    // "ms" is tried first because it also ends in "s"; "1.5 s" becomes 1500.
    if (!dropEnding (t, "ms") && dropEnding (t, "s"))
        factor = 1000.0;
    const double v = parseValueText (t, -1.0, {}) * factor;
    // Tested again because the factor 1000 can overflow a finite number.
    return v > 0.0 && std::isfinite (v) ? v : fallback;
}

juce::String formatTrimText (double db)
{
    if (std::abs (db) < 0.05)
        return "0.0 dB";
    const juce::String sign = db > 0.0 ? juce::String ("+") : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    return sign + fixed (std::abs (db), 1) + " dB";
}

juce::String formatReadoutFrequency (double hz)
{
    if (hz >= 10000.0)
        return fixed (hz / 1000.0, 1) + " kHz";
    if (hz >= 1000.0)
        return fixed (hz / 1000.0, 2) + " kHz";
    if (hz >= 100.0)
        return juce::String (juce::roundToInt (hz)) + " Hz";
    return fixed (hz, 1) + " Hz";
}

juce::String formatNoteText (double hz)
{
    // Written this way round so that NaN is refused along with zero and negative values.
    if (!(hz > 0.0))
        return {};
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // 1000 Hz gives 83.21, so note 83 and 21 cents: "B5 +21".
    const double m = 12.0 * std::log2 (hz / 440.0) + 69.0;
    const int note = (int)std::round (m);
    const int cents = (int)std::round ((m - note) * 100.0);
    if (note < 0 || note > 127)
        return {};
    juce::String text = juce::String (names[note % 12]) + juce::String (note / 12 - 1);
    if (cents > 0)
        text << " +" << cents;
    else if (cents < 0)
        text << " " << cents;
    return text;
}
} // namespace corla::ui
