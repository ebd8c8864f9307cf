/*
 * Checks the static conversions between a knob's number and its text, with no knob or processor
 * built. Tables of cases cover unit scaling, the optional cap and the input that must be refused.
 * Text goes out in the unit that reads best, while typed text may carry a different unit and comes
 * back in the parameter's own.
 */
#include "products/cavorn/ui/ExactKnob.h"

#include <gtest/gtest.h>

using cavorn::ui::ExactKnob;

TEST (ExactKnobText, ValueToText)
{
    struct Case
    {
        double value;
        const char* unit;
        double step, cap;
        const char* text;
    };
    // A cap of 0 means none; with 1.2, a value of 5 reads "1.2 s". Small negatives must not read
    // "-0": -0.4 at a step of 1 gives "0 dB". The step does not round other values to its grid, as
    // 999.5 at a step of 1 keeps its half.
    const Case cases[] = {
        { 999.5, "Hz", 1.0, 0.0, "999.5 Hz" },
        { 1000.0, "Hz", 1.0, 0.0, "1 kHz" },
        { 12345.0, "Hz", 1.0, 0.0, "12.345 kHz" },
        { 20.0, "Hz", 1.0, 0.0, "20 Hz" },
        { 0.125, "s", 0.01, 0.0, "0.125 s" },
        { 2.0, "s", 0.01, 0.0, "2 s" },
        { -0.0004, "dB", 0.01, 0.0, "0 dB" },
        { -0.04, "dB", 0.1, 0.0, "0 dB" },
        { -0.4, "dB", 1.0, 0.0, "0 dB" },
        { -3.5, "dB", 0.1, 0.0, "-3.5 dB" },
        { 120.0, "ms", 1.0, 0.0, "120 ms" },
        { 1.5, "", 0.001, 0.0, "1.5" },
        { 42.0, "", 1.0, 0.0, "42" },
        { 5.0, "s", 0.01, 1.2, "1.2 s" },
        { 0.6, "s", 0.01, 1.2, "0.6 s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExactKnob::valueToText (c.value, c.unit, c.step, c.cap), juce::String (c.text))
            << c.value << " " << c.unit;
}

// The second argument is the most decimals shown. Trailing zeros go only after a decimal point, so
// 100 with no decimals stays "100".
TEST (ExactKnobText, FormatNumber)
{
    EXPECT_EQ (ExactKnob::formatNumber (120.0, 2), "120");
    EXPECT_EQ (ExactKnob::formatNumber (1.5, 3), "1.5");
    EXPECT_EQ (ExactKnob::formatNumber (100.0, 0), "100");
    EXPECT_EQ (ExactKnob::formatNumber (-2.25, 1), "-2.2"); // printf rounding of the binary value
}

TEST (ExactKnobText, TextToValue)
{
    struct Case
    {
        const char* text;
        const char* unit;
        double end, cap;
        bool ok;
        float value;
    };
    // A typed suffix overrides the knob's unit: "0.25s" on a ms knob gives 250. A number above the
    // cap but within the end is refused, as 2 is with a cap of 1.2 and an end of 60; the cap
    // itself is accepted.
    const Case cases[] = {
        { "2k", "Hz", 20000, 0, true, 2000.0f },   { "2 KHZ", "Hz", 20000, 0, true, 2000.0f },
        { "2kHz", "Hz", 20000, 0, true, 2000.0f }, { "500hz", "Hz", 20000, 0, true, 500.0f },
        { "500", "Hz", 20000, 0, true, 500.0f },   { "k", "Hz", 20000, 0, false, 0.0f },
        { "3e38k", "Hz", 20000, 0, false, 0.0f }, // product beyond float
        { "0.25s", "ms", 500, 0, true, 250.0f },   { "250ms", "ms", 500, 0, true, 250.0f },
        { "250", "ms", 500, 0, true, 250.0f },     { "500ms", "s", 60, 0, true, 0.5f },
        { "1.5 s", "s", 60, 0, true, 1.5f },       { "2", "s", 60, 1.2, false, 0.0f },
        { "1.1", "s", 60, 1.2, true, 1.1f },       { "1.2", "s", 60, 1.2, true, 1.2f },
        { "100", "s", 60, 1.2, true, 100.0f }, // beyond the end: left to the entry's own range check
        { " 12 % ", "%", 100, 0, true, 12.0f },    { "12%%", "%", 100, 0, false, 0.0f },
        { "", "%", 100, 0, false, 0.0f },          { "abc", "", 100, 0, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto v = ExactKnob::textToValue (c.text, c.unit, c.end, c.cap);
        // This must stop the test on a mismatch, since an empty result would be dereferenced
        // below.
        ASSERT_EQ (v.has_value(), c.ok) << "'" << c.text << "' " << c.unit;
        if (c.ok)
            EXPECT_FLOAT_EQ (*v, c.value) << c.text;
    }
}
