/*
 * Checks the conversions between parameter values and the text shown or typed for them. Two tests
 * are table driven: a row pairs a converter with one input and its exact result, and a single loop
 * runs the rows, so a new case is one more line. Formatting is compared as whole strings, so sign,
 * decimals and unit all count. Parsing takes a fallback that comes back unchanged when the text is
 * refused. The note-name test compares with the equal temperament formula instead of listed
 * frequencies.
 */
#include "products/trennic/ui/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace corla::ui;

namespace
{
struct FormatCase
{
    std::function<juce::String (double)> format;
    double value;
    const char* expected;
};

// A row whose expected value equals its fallback states that the text must be refused.
struct ParseCase
{
    std::function<double (const juce::String&, double)> parse;
    const char* text;
    double fallback;
    double expected;
};

// These wrappers bind the third argument, so that parseValueText fits the two-argument shape of
// ParseCase.
const auto valueText = [] (const juce::String& t, double f) { return parseValueText (t, f, {}); };
const auto gainText = [] (const juce::String& t, double f) { return parseValueText (t, f, "db"); };
} // namespace

TEST (TrennicValueText, Formats)
{
    // The k form is chosen from the unrounded value: 999.9996 is below 1000 and stays plain,
    // although three decimals turn it into 1000.000. Gains that round to zero drop their sign, so
    // -0.03 gives 0.0. A slope is an index, rounded and then held to the ends of the list: 9 gives
    // 96 and -1 gives 12. 5 Hz lies below MIDI note 0, about 8.18 Hz, and gives no note text.
    const FormatCase cases[] = {
        { formatFrequency, 1500.0, "1.500k" },
        { formatFrequency, 12000.0, "12.000k" },
        { formatFrequency, 1000.0, "1.000k" },
        { formatFrequency, 999.9996, "1000.000" },
        { formatFrequency, 62.5, "62.500" },
        { formatGain, 3.5, "3.5" },
        { formatGain, 0.04, "0.0" },
        { formatGain, -0.03, "0.0" },
        { formatGain, -2.0, "-2.0" },
        { formatGainDb, 3.5, "+3.5 dB" },
        { formatGainDb, 0.04, "0.0 dB" },
        { formatGainDb, -2.0, "-2.0 dB" },
        { formatQ, 0.707, "0.71" },
        { formatQ, 3.0, "3.00" },
        { formatSlope, 2.0, "48" },
        { formatSlope, 2.5, "48" }, // halves to even
        { formatSlope, 9.0, "96" },
        { formatSlope, -1.0, "12" },
        { formatMilliseconds, 250.4, "250 ms" },
        { formatMilliseconds, 12.34, "12.3 ms" },
        { formatReadoutFrequency, 440.0, "440 Hz" },
        { formatReadoutFrequency, 1000.0, "1.00 kHz" },
        { formatReadoutFrequency, 10000.0, "10.0 kHz" },
        { formatReadoutFrequency, 55.3, "55.3 Hz" },
        { formatNoteText, 440.0, "A4" },
        { formatNoteText, 1000.0, "B5 +21" },
        { formatNoteText, 261.0, "C4 -4" },
        { formatNoteText, 5.0, "" },
        { formatTrimText, 1.5, "+1.5 dB" },
        { formatTrimText, 0.04, "0.0 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), juce::String (c.expected)) << c.value << " -> " << c.expected;

    // A negative trim uses the Unicode minus sign, three bytes in UTF-8, not the ASCII hyphen of
    // the gain formatters. The literal is split because a hex escape runs on through any hex
    // digits after it and would swallow the 12.
    EXPECT_EQ (formatTrimText (-12.0), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                             "12.0 dB")));
}

TEST (TrennicValueText, Parses)
{
    // Differs from each number the table expects from accepted text, so a wrongly refused row
    // cannot pass.
    const double fb = 777.0;
    // Slope rows expect an index, not decibels: 18 lies midway between 12 and 24 and gives 0, the
    // index of 12. A-1 is read as a note five octaves below A4, 440 / 32 = 13.75, not as a
    // negative number.
    const ParseCase cases[] = {
        // Plain numbers: one optional leading sign, one point, digits only.
        { valueText, ".5", fb, 0.5 },
        { valueText, "5.", fb, 5.0 },
        { valueText, "+5", fb, 5.0 },
        { valueText, "  -2.25 ", fb, -2.25 },
        { valueText, "1e3", fb, fb },
        { valueText, "1,5", fb, fb },
        { valueText, "5 5", fb, fb },
        { valueText, "--5", fb, fb },
        { valueText, "-", fb, fb },
        { valueText, "", fb, fb },
        { gainText, "3 dB", fb, 3.0 },
        { gainText, "3db", fb, 3.0 },
        { gainText, "3 DB", fb, 3.0 },
        { parseGain, "-4.5 dB", fb, -4.5 },
        // Frequencies: numbers with k and Hz, and note names.
        { parseFrequency, "1k", fb, 1000.0 },
        { parseFrequency, "1 k", fb, 1000.0 },
        { parseFrequency, "1kHz", fb, 1000.0 },
        { parseFrequency, "1 KHZ", fb, 1000.0 },
        { parseFrequency, "1000 hz", fb, 1000.0 },
        { parseFrequency, "62.5", fb, 62.5 },
        { parseFrequency, "A4", fb, 440.0 },
        { parseFrequency, "a4", fb, 440.0 },
        { parseFrequency, "A-1", fb, 13.75 },
        { parseFrequency, "0", fb, fb },
        { parseFrequency, "-100", fb, fb },
        { parseFrequency, "k", fb, fb },
        { parseFrequency, "hz", fb, fb },
        { parseFrequency, "1k5", fb, fb },
        { parseFrequency, "Eb", fb, fb },
        { parseFrequency, "A100", fb, fb },
        { parseFrequency, "abc", fb, fb },
        // Q must be above 0.
        { parseQ, "2.5", fb, 2.5 },
        { parseQ, "0", fb, fb },
        { parseQ, "-1", fb, fb },
        // Slopes: the nearest of 12, 24, 48, 72, 96, the lower on a tie.
        { parseSlope, "18", fb, 0.0 },
        { parseSlope, "36", fb, 1.0 },
        { parseSlope, "60", fb, 2.0 },
        { parseSlope, "84", fb, 3.0 },
        { parseSlope, "200", fb, 4.0 },
        { parseSlope, "0", fb, 0.0 },
        { parseSlope, "24 dB/oct", fb, 1.0 },
        { parseSlope, "-5", fb, fb },
        { parseSlope, "20000", fb, fb },
        // Milliseconds and seconds.
        { parseMilliseconds, "0.5 s", fb, 500.0 },
        { parseMilliseconds, "20ms", fb, 20.0 },
        { parseMilliseconds, "20", fb, 20.0 },
        { parseMilliseconds, "ms", fb, fb },
        { parseMilliseconds, "0", fb, fb },
        { parseMilliseconds, "-5", fb, fb },
        { parseMilliseconds, "fast", fb, fb },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (c.parse (c.text, c.fallback), c.expected) << '"' << c.text << '"';
}

TEST (TrennicValueText, NoteNamesFollowEqualTemperament)
{
    struct Case
    {
        const char* text;
        int midiNote;
    };
    // Octave n starts at note 12 * (n + 1), so f#2 is 36 + 6 = 42 and Bb2 is 36 + 10 = 46. g#10 is
    // 132 + 8 = 140, above MIDI's highest note 127, and must still parse.
    const Case cases[] = { { "C4", 60 }, { "f#2", 42 }, { "Bb2", 46 }, { "B3", 59 }, { " g#10 ", 140 } };
    for (const auto& c : cases)
        EXPECT_NEAR (parseFrequency (c.text, -1.0), 440.0 * std::pow (2.0, (c.midiNote - 69) / 12.0), 1e-9) << c.text;
}
