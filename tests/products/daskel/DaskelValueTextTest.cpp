/*
 * Checks parameter text in both directions: value to display, and typed entry back to value.
 * Processor wraps a real DaskelAudioProcessor and converts between real and normalised values, so
 * the tables can be written in the units a user sees. The display table fixes rounding, unit
 * changes and cutting. The entry tables also fix that unreadable text leaves the parameter where
 * it was, which is why each row carries a current value.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include <gtest/gtest.h>

// The texts a host shows for each kind of value, and what typed text gives,
// through the parameters themselves.

namespace
{
struct Processor
{
    DaskelAudioProcessor processor;

    // The id has to exist in the layout, since the result is dereferenced and jassert stops only
    // in debug builds.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    juce::String text (const char* id, float value, int maximumLength = 100)
    {
        // getText takes the normalised value, so the real one is converted first; riderSpeed and
        // satMix have real values that differ from the number shown.
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (value), maximumLength);
    }

    // The real value typed text gives, with the parameter first at `current`.
    float typed (const char* id, const juce::String& text, float current)
    {
        // The current value is set first because text that can't be read gives back the value the
        // parameter holds. getValueForText only computes a result, which is converted to a real
        // value here and not set.
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (current));
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};

struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

// In rows of readable text, current differs from expected, so an entry that was ignored can't pass
// by chance. In rows of refused text the two are equal.
struct TypedCase
{
    const char* id;
    const char* text;
    float current;
    float expected;
};
} // namespace

TEST (DaskelValueTexts, DisplayOfEveryKind)
{
    Processor p;
    // The unit and decimals are chosen after rounding: 9.96 ms would round to 10.0 and so shows as
    // "10 ms", and 999.6 Hz rounds to 1000 and moves on to "1.0 kHz", while 999.4 stays "999 Hz".
    // Fractions are scaled first, so a tuneThroat of -0.004 is -0.4 %, which rounds to zero and
    // loses its sign.
    const TextCase cases[] = {
        { "c1Ratio", 4.0f, "4.0:1" },            // ratio
        { "riderTarget", -18.0f, "-18.0 LUFS" }, // loudness
        { "riderSpeed", 0.5f, "4.5 dB/s" },      // rate: 1 + 7 × value
        { "riderSpeed", 0.0f, "1.0 dB/s" },
        { "limCeiling", -1.0f, "-1.0 dB" }, // decibels
        { "inGain", -0.04f, "0.0 dB" },     // never a negative zero
        { "inGain", -0.4f, "-0.4 dB" },
        { "gateRange", 18.0f, "18.0 dB" },
        { "riderRange", 6.0f, "6.0 dB" },
        { "c2Knee", 6.0f, "6.0 dB" },
        { "c1Attack", 9.94f, "9.9 ms" }, // milliseconds
        { "c1Attack", 9.96f, "10 ms" },
        { "dlyTimeMs", 250.0f, "250 ms" },
        { "revPreDelay", 40.0f, "40 ms" },
        { "dblTime", 15.0f, "15 ms" },
        { "eq3Freq", 1200.0f, "1.2 kHz" }, // frequency
        { "eq1Freq", 999.4f, "999 Hz" },
        { "eq1Freq", 999.6f, "1.0 kHz" },
        { "c1ScHp", 100.0f, "100 Hz" },
        { "revDecay", 1.6f, "1.6 s" },   // seconds
        { "dblDetune", 12.0f, "12 ct" }, // cents
        { "dblDetune", 12.5f, "12 ct" }, // ties to even
        { "dblDetune", 13.5f, "14 ct" },
        { "matchAmount", 100.0f, "100 %" }, // plain percent
        { "eq2Q", 0.9f, "0.90" },           // EQ Q
        { "satMix", 0.3f, "30 %" },         // fraction as percent
        { "tuneThroat", -1.0f, "-100 %" },
        { "tuneThroat", -0.004f, "0 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (p.text (c.id, c.value), c.text) << c.id << " " << c.value;

    // Cut to the host's maximum length, unit included.
    EXPECT_EQ (p.text ("riderTarget", -18.0f, 5), "-18.0");
    // The cut is made on the finished text "1.2 kHz" and may drop the whole unit.
    EXPECT_EQ (p.text ("eq3Freq", 1200.0f, 3), "1.2");
    // The sign goes only when all the printed digits are zero: -0.0004 at three decimals does,
    // while -2.5 keeps it and goes to the even -2.
    EXPECT_EQ (daskel::params::formatNumber (-0.0004, 3), "0.000");
    EXPECT_EQ (daskel::params::formatNumber (-0.4, 0), "0");
    EXPECT_EQ (daskel::params::formatNumber (-2.5, 0), "-2");
}

TEST (DaskelValueTexts, TypedEntryOfEveryKind)
{
    Processor p;
    // Typed numbers are in the displayed unit unless a known one is given. "4.5" for riderSpeed is
    // (4.5 - 1) / 7 = 0.5, "0.25 s" is 250 for a parameter in milliseconds, and "1500 ms" is 1.5
    // for one in seconds. A comma counts as a decimal point. A number with an unknown unit is
    // refused as a whole, so "2 MHz" doesn't become 2 Hz.
    const TypedCase cases[] = {
        { "c1Ratio", "4:1", 2.0f, 4.0f },
        { "c1Ratio", "4 : 1", 2.0f, 4.0f },
        { "c1Ratio", "3 to 1", 2.0f, 3.0f },
        { "c1Ratio", "4x", 2.0f, 2.0f }, // unknown unit: unchanged
        { "riderTarget", "-20 LUFS", -18.0f, -20.0f },
        { "riderTarget", "-21lu", -18.0f, -21.0f },
        { "riderTarget", "-22 dB", -18.0f, -22.0f },
        { "riderSpeed", "4.5", 0.0f, 0.5f },
        { "riderSpeed", "8 dB/sec", 0.0f, 1.0f },
        { "limCeiling", "-3 dB", -1.0f, -3.0f },
        { "inGain", "+3", 0.0f, 3.0f },
        { "inGain", "3", 0.0f, 3.0f },
        { "inGain", "--3", 1.0f, 1.0f }, // no number: unchanged
        { "inGain", "-", 1.0f, 1.0f },
        { "inGain", "  ", 1.0f, 1.0f },
        { "c1Release", "0.25 s", 120.0f, 250.0f },
        { "c1Release", "300ms", 120.0f, 300.0f },
        { "eq3Freq", "2k", 1200.0f, 2000.0f },
        { "eq3Freq", "2 kHz", 1200.0f, 2000.0f },
        { "eq3Freq", "2 khz", 1200.0f, 2000.0f },
        { "eq3Freq", "1,5 kHz", 1200.0f, 1500.0f },
        { "eq3Freq", "1.5k", 1200.0f, 1500.0f },
        { "eq3Freq", "800 Hz", 1200.0f, 800.0f },
        { "eq3Freq", "2 MHz", 1200.0f, 1200.0f },
        { "revDecay", "1,5 s", 1.6f, 1.5f },
        { "revDecay", "1500 ms", 1.6f, 1.5f },
        { "revDecay", "2 sec", 1.6f, 2.0f },
        { "dblDetune", "20 cents", 12.0f, 20.0f },
        { "dblDetune", "20c", 12.0f, 20.0f },
        { "matchAmount", "50", 100.0f, 50.0f },
        { "matchAmount", "50 %", 100.0f, 50.0f },
        { "eq2Q", "2 q", 0.9f, 2.0f },
        { "satMix", "50", 1.0f, 0.5f },
        { "satMix", "30%", 1.0f, 0.3f },
    };
    // The trip through the normalised float costs precision in proportion to the value, so the
    // tolerance grows above 100: 2000 Hz may be off by 0.002, smaller values by 0.0001.
    for (const auto& c : cases)
        EXPECT_NEAR (p.typed (c.id, c.text, c.current), c.expected, std::max (1.0e-4f, 1.0e-6f * std::abs (c.expected)))
            << c.id << " \"" << c.text << "\"";
}

TEST (DaskelValueTexts, SwitchesAndChoicesTakeTheirWords)
{
    Processor p;
    struct Case
    {
        const char* id;
        const char* text;
        float current;
        float expected;
    };
    // Words match without regard to case or outer blanks, and a choice gives its index: "hall" is
    // 3. "maybe" is tried from both positions, since from one alone a fallback to that fixed state
    // would look the same as leaving the switch unchanged.
    const Case cases[] = {
        { "gateOn", "YES", 0.0f, 1.0f },         { "gateOn", " on ", 0.0f, 1.0f },
        { "gateOn", "1", 0.0f, 1.0f },           { "gateOn", "True", 0.0f, 1.0f },
        { "gateOn", "OFF", 1.0f, 0.0f },         { "gateOn", "0", 1.0f, 0.0f },
        { "gateOn", "no", 1.0f, 0.0f },          { "gateOn", "maybe", 1.0f, 1.0f },
        { "gateOn", "maybe", 0.0f, 0.0f },       { "revSpace", "hall", 1.0f, 3.0f },
        { "revSpace", "HALL", 1.0f, 3.0f },      { "revSpace", "Hall  ", 1.0f, 3.0f },
        { "revSpace", "Cathedral", 2.0f, 2.0f }, { "dlySync", "1/8 dot", 4.0f, 3.0f },
        { "mode", "track", 1.0f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (p.typed (c.id, c.text, c.current), c.expected) << c.id << " \"" << c.text << "\"";

    // The way back: index 3 shows the word that was typed above to reach it.
    EXPECT_EQ (p.text ("revSpace", 3.0f), "Hall");
    EXPECT_EQ (p.text ("gateOn", 1.0f), "On");
}
