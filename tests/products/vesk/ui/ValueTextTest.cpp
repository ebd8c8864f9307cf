/*
 * Checks number-to-text formatting, modulation target names, and the reading of typed text back
 * into numbers. Most tests loop over a local table and stream a label, index, ID or the typed
 * text, so a failing row can be told from the others. The bare formatters and parseValue are
 * called with plain numbers, while unitFor, textFor and parsePlain get a throwaway parameter,
 * because their results depend on its ID and range. Expected texts are typed in ASCII, and small
 * helpers swap in the real minus and degree signs before comparing.
 */
#include "products/vesk/ui/format/ValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Value texts and typed values, as one table of cases per function.

namespace vesk::ui::format
{
namespace value_text_test
{
// Spelled as UTF-8 bytes and decoded explicitly, because the plain const char* constructor of
// juce::String is meant for ASCII only.
const juce::String minus = juce::String::fromUTF8 ("\xe2\x88\x92");
const juce::String degree = juce::String::fromUTF8 ("\xc2\xb0");

// Replaces every hyphen, so a text passed through here cannot also expect an ordinary hyphen to
// survive.
juce::String m (const char* text)
{
    return juce::String (text).replace ("-", minus);
}

// The ID doubles as the name and the range start as the default. An interval of 0 leaves the range
// continuous; 1 makes it a whole-number parameter. The tests pass the value to format separately,
// so the default plays no part in the texts.
std::unique_ptr<juce::AudioParameterFloat> floatParameter (const char* id, float start, float end, float interval)
{
    return std::make_unique<juce::AudioParameterFloat> (id, id, juce::NormalisableRange<float> (start, end, interval),
                                                        start);
}

// NaN stands for "this value has no off position". It never compares equal to itself, so it has to
// be detected with a NaN test, not with ==.
constexpr float none = std::numeric_limits<float>::quiet_NaN();
} // namespace value_text_test

TEST (VeskValueText, Formatters)
{
    using value_text_test::m;
    struct Case
    {
        const char* what;
        // Text and unit stay apart here. fixed() gives only a text, so its rows wrap it with an
        // empty unit.
        Shown shown;
        juce::String text;
        juce::String unit;
    };
    // The rows sit on rounding edges. Exact ties go to the even digit: 2.5 gives 2, -3.5 gives -4,
    // 150.5 gives 150. A negative number that rounds to zero loses its sign, as -0.4 does. Scale
    // and decimals follow the rounded value: 999.6 Hz would round to 1000, so it reads 1.00 kHz,
    // and 9.996 would become 10.00, so it drops to 10.0. withUnit also strips trailing zeros:
    // 2.004 reads 2.
    const Case cases[] = {
        { "fixed -0.004, 2", { fixed (-0.004f, 2), {} }, "0.00", {} },
        { "fixed -0.005, 2 (half a step in float)", { fixed (-0.005f, 2), {} }, "0.00", {} },
        { "fixed -3.5, 0", { fixed (-3.5f, 0), {} }, m ("-4"), {} },
        { "fixed 2.5, 0", { fixed (2.5f, 0), {} }, "2", {} },
        { "fixed -12.25, 1", { fixed (-12.25f, 1), {} }, m ("-12.2"), {} },
        { "fixed -0.4, 0", { fixed (-0.4f, 0), {} }, "0", {} },
        { "percent 0.5", percent (0.5f), "50", "%" },
        { "percent -0.125", percent (-0.125f), m ("-12"), "%" },
        { "hzOrOff under", hzOrOff (19.9f, 20.0f), "Off", {} },
        { "hzOrOff 150.5", hzOrOff (150.5f, 20.0f), "150", "Hz" },
        { "tone 0.004", tone (0.004f), "Flat", {} },
        { "tone -0.4", tone (-0.4f), "Dark 40", "%" },
        { "tone 0.255", tone (0.255f), "Bright 26", "%" },
        { "frequency 999.6", frequency (999.6f), "1.00", "kHz" },
        { "frequency 9.996", frequency (9.996f), "10.0", "Hz" },
        { "frequency 12000", frequency (12000.0f), "12.0", "kHz" },
        { "frequency 440", frequency (440.0f), "440", "Hz" },
        { "frequency 5.5", frequency (5.5f), "5.50", "Hz" },
        { "time 0.00004", time (0.00004f), "0", "ms" },
        { "time 0.0099", time (0.0099f), "9.9", "ms" },
        { "time 0.25", time (0.25f), "250", "ms" },
        { "time 1.5", time (1.5f), "1.50", "s" },
        { "time 12", time (12.0f), "12.0", "s" },
        { "withUnit 2.004 st", withUnit (2.004f, "st"), "2", "st" },
        { "withUnit -1.25 ct", withUnit (-1.25f, "ct"), m ("-1.2"), "ct" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.shown.text, c.text) << c.what;
        EXPECT_EQ (c.shown.unit, c.unit) << c.what;
    }

    // joined() sets the degree sign and ":1" directly against the number, puts a space before dB,
    // and adds nothing at all when the unit is empty.
    EXPECT_EQ ((Shown{ "90", value_text_test::degree }).joined(), "90" + value_text_test::degree);
    EXPECT_EQ ((Shown{ "4.0", ":1" }).joined(), "4.0:1");
    EXPECT_EQ ((Shown{ "12", "dB" }).joined(), "12 dB");
    EXPECT_EQ ((Shown{ "Off", {} }).joined(), "Off");
    // trueMinus changes every hyphen, including one standing between spaces, not just a leading
    // sign.
    EXPECT_EQ (trueMinus ("-3 - 4"), m ("-3 - 4"));
}

TEST (VeskValueText, DestinationNames)
{
    // The rows pin the numbering, mostly at block edges, so a target inserted in the middle shifts
    // later names and fails here. The modulation depths run from 81 to 128, slot n at 80 + n,
    // which puts slot 48 at 128. Indices just outside 0 to 128 must give "None".
    const std::pair<int, const char*> cases[] = {
        { -1, "None" },
        { 129, "None" },
        { 0, "Osc 1 Level" },
        { 16, "Osc 2 Table Position" },
        { 35, "Osc 3 Sample Start" },
        { 36, "Filter 1 Cutoff" },
        { 53, "Filter 2 Glass Shimmer" },
        { 54, "Env 1 Attack" },
        { 69, "Env 4 Release" },
        { 70, "LFO 1 Rate" },
        { 73, "LFO 4 Rate" },
        { 74, "Sub Level" },
        { 76, "Noise Color" },
        { 80, "Pitch Env Amount" },
        { 81, "Mod 1 Depth" },
        { 128, "Mod 48 Depth" },
    };
    for (const auto& [index, name] : cases)
        EXPECT_EQ (targetName (index), name) << index;
}

TEST (VeskValueText, UnitsAndTextsByParameterId)
{
    using value_text_test::floatParameter;
    using value_text_test::m;
    struct Case
    {
        const char* id;
        float start, end, interval;
        // The unit unitFor reports, which the text need not show: a cutoff has the unit Hz, yet
        // 1500 reads 1.50 kHz.
        const char* unit;
        float value;
        juce::String text;
    };
    // The text depends on more than the unit. A continuous 0 to 1 or -1 to 1 range without a unit
    // reads as a percentage, a 0 to 4 range as a plain number with two decimals, and an interval
    // of 1 as a whole number. A phase is stored as a fraction of a turn, so 0.25 * 360 gives 90
    // degrees. Some IDs read "Off" near the bottom: 19.9 Hz for drvLowKeep, 0.0004 s for lfo1Fade.
    const Case cases[] = {
        { "flt1Cutoff", 20.0f, 20000.0f, 0.0f, "Hz", 1500.0f, "1.50 kHz" },
        { "drvLowKeep", 0.0f, 300.0f, 0.0f, "Hz", 19.9f, "Off" },
        { "bassMonoHz", 0.0f, 300.0f, 0.0f, "Hz", 120.4f, "120 Hz" },
        { "drvOutGain", -24.0f, 12.0f, 0.0f, "dB", -3.26f, m ("-3.3 dB") },
        { "cmpThreshold", -60.0f, 0.0f, 0.0f, "dB", -20.0f, m ("-20.0 dB") },
        { "clipDrive", 0.0f, 24.0f, 0.0f, "dB", 12.0f, "12.0 dB" },
        { "osc1Fine", -100.0f, 100.0f, 0.0f, "ct", 5.0f, "5 ct" },
        { "masterTune", -100.0f, 100.0f, 0.0f, "ct", 2.5f, "2.5 ct" },
        { "dlyTimeL", 1.0f, 2000.0f, 0.0f, "ms", 350.0f, "350 ms" },
        { "cmpAttack", 0.1f, 100.0f, 0.0f, "ms", 2.5f, "2.5 ms" },
        { "env2Decay", 0.001f, 10.0f, 0.0f, "s", 1.5f, "1.50 s" },
        { "lfo1Fade", 0.0f, 10.0f, 0.0f, "s", 0.0004f, "Off" },
        { "glideTime", 0.0f, 5.0f, 0.0f, "s", 0.02f, "20 ms" },
        { "osc2Oct", -3.0f, 3.0f, 1.0f, "oct", 1.0f, "1 oct" },
        { "osc1Semi", -12.0f, 12.0f, 1.0f, "st", -7.0f, m ("-7 st") },
        { "pEnvAmt", -48.0f, 48.0f, 0.0f, "st", 12.0f, "12 st" },
        { "lfo3Phase", 0.0f, 1.0f, 0.0f, "\xc2\xb0", 0.25f, "90deg" },
        { "cmpRatio", 1.0f, 20.0f, 0.0f, ":1", 4.0f, "4.0:1" },
        { "drvMix", 0.0f, 1.0f, 0.0f, "", 0.5f, "50 %" },
        { "drvTone", -1.0f, 1.0f, 0.0f, "", -0.25f, m ("-25 %") },
        { "polyMax", 1.0f, 64.0f, 1.0f, "", 16.0f, "16" },
        { "wideThing", 0.0f, 4.0f, 0.0f, "", 1.234f, "1.23" },
        { "choRate", 0.01f, 10.0f, 0.0f, "Hz", 0.5f, "0.50 Hz" },
    };
    for (const auto& c : cases)
    {
        const auto parameter = floatParameter (c.id, c.start, c.end, c.interval);
        EXPECT_EQ (unitFor (*parameter), juce::String::fromUTF8 (c.unit)) << c.id;
        // "deg" is a placeholder in the table, swapped here for the real sign.
        EXPECT_EQ (textFor (*parameter, c.value), c.text.replace ("deg", value_text_test::degree)) << c.id;
    }

    juce::AudioParameterChoice choice ("drvType", "Type", { "Soft", "Tube", "Hard" }, 0);
    // A choice is shown by its entry: 2.2 falls on index 2, the third name.
    EXPECT_EQ (textFor (choice, 2.2f), "Hard");
    EXPECT_EQ (unitFor (*floatParameter ("Gainful", 0, 1, 0)), "dB"); // contains "Gain"
    EXPECT_EQ (unitFor (*floatParameter ("cutoff", 0, 1, 0)), "");    // IDs keep their case
}

TEST (VeskValueText, ParseValue)
{
    using value_text_test::m;
    using value_text_test::none;
    struct Case
    {
        juce::String text;
        float minimum, maximum;
        // Reads numbers above 1 as percentages: "50" gives 0.5. "0.5" and "1" are kept as they
        // are, so "1" means the full value, not one percent.
        bool percentOfOne;
        // The result for words such as "off" and "Flat". With none, the word alone is refused.
        float offValue;
        // Empty means the text was refused, which is different from a valid 0.
        std::optional<float> expected;
    };
    // Values a hair outside the range are clamped, others refused: with a maximum of 1, 1.00009
    // becomes 1 and 1.0002 fails; -0.00001 becomes 0 and -0.0002 fails. A "k" multiplies by 1000
    // and "ms" divides by 1000. "dark" makes the number negative. Reading stops at a second
    // decimal point, so "12.5.3" gives 12.5, and in "0 off" the number is used even though no off
    // value is set.
    const Case cases[] = {
        { "2.5k", 20.0f, 20000.0f, false, none, 2500.0f },
        { "1.2 kHz", 20.0f, 20000.0f, false, none, 1200.0f },
        { "300 ms", 0.0f, 10.0f, false, none, 0.3f },
        { "dark 40", -1.0f, 1.0f, true, none, -0.4f },
        { "Bright 25%", -1.0f, 1.0f, true, none, 0.25f },
        { "off", 0.0f, 300.0f, false, 0.0f, 0.0f },
        { "Flat", -1.0f, 1.0f, true, 0.0f, 0.0f },
        { "off", 0.0f, 300.0f, false, none, std::nullopt },
        { "0 off", 0.0f, 300.0f, false, none, 0.0f },
        { "loud", 0.0f, 10.0f, false, none, std::nullopt },
        { "", 0.0f, 10.0f, false, none, std::nullopt },
        { "1.00009", 0.0f, 1.0f, false, none, 1.0f },
        { "1.0002", 0.0f, 1.0f, false, none, std::nullopt },
        { "50", 0.0f, 1.0f, true, none, 0.5f },
        { "50%", 0.0f, 1.0f, true, none, 0.5f },
        { "0.5", 0.0f, 1.0f, true, none, 0.5f },
        { "1", 0.0f, 1.0f, true, none, 1.0f },
        { m ("-12.5 dB"), -24.0f, 12.0f, false, none, -12.5f },
        { "  -6dB ", -24.0f, 12.0f, false, none, -6.0f },
        { "12.5.3", 0.0f, 20.0f, false, none, 12.5f },
        { "-0.00001", 0.0f, 1.0f, false, none, 0.0f },
        { "-0.0002", 0.0f, 1.0f, false, none, std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseValue (c.text, c.minimum, c.maximum, c.percentOfOne, c.offValue);
        EXPECT_EQ (parsed.has_value(), c.expected.has_value()) << c.text;
        // EXPECT_EQ lets the test go on after a mismatch, so both sides are checked again before
        // either optional is dereferenced.
        if (parsed.has_value() && c.expected.has_value())
        {
            // The tolerance is smaller than the overshoot in the 1.00009 row, so that row passes
            // only if the result was really clamped.
            EXPECT_NEAR (*parsed, *c.expected, 1e-6f) << c.text;
        }
    }
}

TEST (VeskValueText, ParsePlain)
{
    using value_text_test::floatParameter;
    using value_text_test::m;
    struct Case
    {
        const char* id;
        float start, end;
        juce::String text;
        std::optional<float> expected;
    };
    // The answer comes in the parameter's own unit: "1.5 s" gives 1500 for a delay kept in ms,
    // "250 ms" gives 0.25 for an attack kept in seconds, and a bare "20" is taken as already in
    // that unit. "90deg" is divided by 360. "off" works in any case, but only for parameters that
    // have an off position; drvDrive refuses it. Extra words after the unit make the whole text
    // fail.
    const Case cases[] = {
        { "dlyTimeL", 1.0f, 2000.0f, "1.5 s", 1500.0f },
        { "dlyTimeL", 1.0f, 2000.0f, "20 ms", 20.0f },
        { "dlyTimeL", 1.0f, 2000.0f, "20", 20.0f },
        { "env1Attack", 0.0f, 10.0f, "250 ms", 0.25f },
        { "lfo2Phase", 0.0f, 1.0f, "90deg", 0.25f },
        { "drvMix", 0.0f, 1.0f, "75%", 0.75f },
        { "drvMix", 0.0f, 1.0f, "75", 0.75f },
        { "drvMix", 0.0f, 1.0f, "0.75", 0.75f },
        { "flt1Cutoff", 20.0f, 20000.0f, "2.5k", 2500.0f },
        { "flt1Cutoff", 20.0f, 20000.0f, "1.2 kHz", 1200.0f },
        { "flt1Cutoff", 20.0f, 20000.0f, "440 Hz", 440.0f },
        { "drvLowKeep", 0.0f, 300.0f, "OFF", 0.0f },
        { "lfo1Fade", 0.0f, 10.0f, "off", 0.0f },
        { "drvDrive", 0.0f, 36.0f, "off", std::nullopt },
        { "outGain", -60.0f, 12.0f, m ("-6 dB"), -6.0f },
        { "outGain", -60.0f, 12.0f, "-70", -70.0f }, // the entry refuses it, not the parser
        { "outGain", -60.0f, 12.0f, "6 dB extra", std::nullopt },
        { "outGain", -60.0f, 12.0f, "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto parameter = floatParameter (c.id, c.start, c.end, 0.0f);
        const auto text = c.text.replace ("deg", value_text_test::degree);
        const auto parsed = parsePlain (*parameter, text);
        EXPECT_EQ (parsed.has_value(), c.expected.has_value()) << c.id << " " << text;
        if (parsed.has_value() && c.expected.has_value())
        {
            EXPECT_NEAR (*parsed, *c.expected, 1e-4f) << c.id << " " << text;
        }
    }
}
} // namespace vesk::ui::format
