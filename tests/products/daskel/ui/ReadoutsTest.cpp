/*
 * Checks the words and numbers the panel shows for its parameters, mostly through tables of cases.
 * Values go to short and precise texts, and typed texts go back to values. Further tests compare
 * the drag and step settings derived from real processor parameters, the descriptions looked up by
 * parameter ID, and the sections that list each stage's controls. Parameter IDs tie these
 * together, so a renamed parameter has to be followed here too.
 */
#include "products/daskel/DaskelAudioProcessor.h"
#include "products/daskel/ui/ParameterReadouts.h"
#include "products/daskel/ui/StageTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace daskel::hw;

namespace
{
// A row shared by the short and the precise text tests: the parameter's ID, its stored value and
// the text expected for it.
struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

// The expected descriptions contain long and short dashes, which take several bytes in UTF-8.
// Building a juce::String straight from a char pointer is meant for ASCII only, so the encoding is
// named here.
juce::String readoutUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

TEST (DaskelReadouts, ShortValueTexts)
{
    // The unit and the number of decimals follow from the value before rounding: 9.96 ms keeps its
    // decimal and reads 10.0, while 10.4 reads 10, and 999.6 Hz reads 1000 HZ, not 1.0 KHZ. A
    // value that rounds to zero loses its minus sign, so -0.04 gives 0.0 but -0.06 gives -0.1.
    // riderSpeed is stored from 0 to 1 and shown as 1 to 8 dB/s. satMix is stored as a fraction
    // and matchAmount in percent, though both read as percent.
    const TextCase cases[] = {
        { "c1Thresh", -0.04f, "0.0 DB" },    { "c1Thresh", -0.06f, "-0.1 DB" },
        { "c1Attack", 9.96f, "10.0 MS" },    { "c1Attack", 10.4f, "10 MS" },
        { "eq2Freq", 999.6f, "1000 HZ" },    { "eq2Freq", 1000.0f, "1.0 KHZ" },
        { "riderSpeed", 0.0f, "1.0 DB/S" },  { "riderSpeed", 1.0f, "8.0 DB/S" },
        { "c1Ratio", 4.0f, "4.0 : 1" },      { "riderTarget", -18.0f, "-18.0 LUFS" },
        { "gateRange", 18.0f, "18.0 DB" },   { "riderRange", 6.0f, "6.0 DB" },
        { "limCeiling", -1.0f, "-1.0 DB" },  { "c2Knee", 6.0f, "6.0 DB" },
        { "revDecay", 1.6f, "1.6 S" },       { "dblDetune", 12.5f, "13 CT" },
        { "matchAmount", 100.0f, "100 %" },  { "eq3Q", 0.9f, "0.90" },
        { "satMix", 0.35f, "35 %" },         { "tuneThroat", -0.004f, "0 %" },
        { "c1ScHp", 100.0f, "100 HZ" },      { "dlyTimeMs", 250.0f, "250 MS" },
        { "revPreDelay", 4.0f, "4.0 MS" },   { "dblTime", 15.0f, "15 MS" },
        { "airFreq", 12000.0f, "12.0 KHZ" }, { "inGain", 0.0f, "0.0 DB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shortValueText (c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST (DaskelReadouts, PreciseValueTexts)
{
    // These texts carry more decimals than the short ones, but the stored values are converted
    // alike: riderSpeed at 0.5 reads 1 + 7 * 0.5 = 4.50. The minus sign is dropped here too when
    // all the digits shown are zero.
    const TextCase cases[] = {
        { "c1Ratio", 4.0f, "4.00 : 1" },
        { "eq3Q", 0.9f, "0.900" },
        { "riderTarget", -18.0f, "-18.00 LUFS" },
        { "riderSpeed", 0.5f, "4.50 DB/S" },
        { "c1Thresh", -24.0f, "-24.00 DB" },
        { "c1Thresh", -0.001f, "0.00 DB" },
        { "eq3Freq", 1200.0f, "1.200 KHZ" },
        { "eq2Freq", 350.0f, "350.0 HZ" },
        { "c1Attack", 1.0f, "1.00 MS" },
        { "revDecay", 1.6f, "1.60 S" },
        { "satMix", 0.35f, "35.0 %" },
        { "matchAmount", 100.0f, "100.0 %" },
        { "dblDetune", 12.0f, "12.0 CT" },
        { "dblTime", 15.0f, "15.00 MS" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (preciseValueText (c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST (DaskelReadouts, TypedValues)
{
    struct Case
    {
        const char* id;
        const char* text;
        std::optional<float> value;
    };
    // Typed text is read in the unit on display, then turned into the stored value. For
    // riderSpeed, 8 dB/s becomes (8 - 1) / 7 = 1, and a bare 1 means 1 dB/s and becomes 0. 35 % is
    // 0.35 for satMix but 35 for matchAmount. A ratio must be to one, so 4:2 is refused, and so is
    // an incomplete unit such as "1.2 k". A refusal is an empty optional, not a zero, which could
    // be a real value.
    const Case cases[] = {
        { "c1Ratio", "4:1", 4.0f },
        { "c1Ratio", "4 : 1", 4.0f },
        { "c1Ratio", "4:2", std::nullopt },
        { "c1Ratio", "4", 4.0f },
        { "eq3Freq", "1.2khz", 1200.0f },
        { "eq3Freq", "1200", 1200.0f },
        { "eq3Freq", "1.2 k", std::nullopt },
        { "eq3Freq", "350 Hz", 350.0f },
        { "riderSpeed", "8 db/s", 1.0f },
        { "riderSpeed", "1", 0.0f },
        { "satMix", "35 %", 0.35f },
        { "matchAmount", "35 %", 35.0f },
        { "eq3Q", "0.9 q", 0.9f },
        { "revDecay", "2 s", 2.0f },
        { "dblDetune", "12 ct", 12.0f },
        { "c1Attack", "5 ms", 5.0f },
        { "riderTarget", "-20 lufs", -20.0f },
        { "c1Thresh", "-3 dB", -3.0f },
        { "c1Thresh", "abc", std::nullopt },
        { "satMix", "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto v = parseValueText (c.id, c.text);
        // Stops the test on a mismatch, so the comparison below never reads an expected value that
        // is absent.
        ASSERT_EQ (v.has_value(), c.value.has_value()) << c.id << " '" << c.text << "'";
        if (v.has_value())
            EXPECT_NEAR (*v, *c.value, 1.0e-5f) << c.id << " '" << c.text << "'";
    }
    // The sign goes only when the number is zero. A lone minus has no number after it and must
    // come back unchanged.
    EXPECT_EQ (withoutNegativeZero ("-0.0 DB"), "0.0 DB");
    EXPECT_EQ (withoutNegativeZero ("-0.5 DB"), "-0.5 DB");
    EXPECT_EQ (withoutNegativeZero ("-"), "-");
}

TEST (DaskelReadouts, FeelsByParameter)
{
    DaskelAudioProcessor processor;
    struct Case
    {
        const char* id;
        int mode;
        double step, fine, reference, snapGrid, detentWindow, fineDrag, defaultValue;
    };
    // Both are frequency factors. Ten factors of tenth make one semitone, since 2^(10/120) =
    // 2^(1/12).
    const double semitone = std::pow (2.0, 1.0 / 12.0), tenth = std::pow (2.0, 1.0 / 120.0);
    // The steps are in stored units, so satMix moves by 0.05 and matchAmount by 5, which is five
    // percentage points for both. Of these rows, only the three decibel and loudness ones have a
    // snap grid and a detent window. revPreDelay is a time like dlyTimeMs but uses mode 1.
    const Case cases[] = {
        { "mode", 1, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0 },
        { "gateOn", 1, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0 },
        { "c1Ratio", 2, 1.12, 1.025, 1.0, 0.0, 0.0, 0.1, 4.0 },
        { "eq3Q", 2, 1.12, 1.025, 1.0, 0.0, 0.0, 0.1, 0.9 },
        { "inGain", 1, 0.5, 0.1, 0.0, 1.0, 0.35, 0.1, 0.0 },
        { "riderTarget", 1, 0.5, 0.1, 0.0, 1.0, 0.35, 0.1, -18.0 },
        { "c1Thresh", 1, 1.0, 0.1, 0.0, 1.0, 0.35, 0.1, -24.0 },
        { "eq3Freq", 2, semitone, tenth, 440.0, 0.0, 0.0, 0.1, 1200.0 },
        { "c1Attack", 2, 1.1, 1.02, 1.0, 0.0, 0.0, 0.1, 1.0 },
        { "revDecay", 2, 1.1, 1.02, 1.0, 0.0, 0.0, 0.1, 1.6 },
        { "dlyTimeMs", 2, 1.1, 1.02, 1.0, 0.0, 0.0, 0.1, 250.0 },
        { "revPreDelay", 1, 1.0, 0.1, 0.0, 0.0, 0.0, 0.1, 40.0 },
        { "matchAmount", 1, 5.0, 1.0, 0.0, 0.0, 0.0, 0.1, 100.0 },
        { "satMix", 1, 0.05, 0.01, 0.0, 0.0, 0.0, 0.1, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = processor.parameters.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        const auto f = feelFor (*parameter);
        EXPECT_EQ (f.mode, c.mode);
        // These comparisons allow only a few units in the last place of a double, so a setting
        // that passed through a float, such as 0.1f, would fail.
        EXPECT_DOUBLE_EQ (f.step, c.step);
        EXPECT_DOUBLE_EQ (f.fineStep, c.fine);
        EXPECT_DOUBLE_EQ (f.reference, c.reference);
        EXPECT_DOUBLE_EQ (f.snapGrid, c.snapGrid);
        // Holds for riderTarget and c1Thresh too: their detent is at 0, not at their defaults of
        // -18 and -24.
        EXPECT_DOUBLE_EQ (f.detentValue, 0.0);
        EXPECT_DOUBLE_EQ (f.detentWindow, c.detentWindow);
        EXPECT_DOUBLE_EQ (f.fineDragFactor, c.fineDrag);
        EXPECT_DOUBLE_EQ (f.snapWindow, 0.15);
        EXPECT_TRUE (f.resetOnDoubleClick);
        // The tolerance grows with the default: 0.0001 up to a size of 1, but 0.12 for the 1200 Hz
        // of eq3Freq.
        EXPECT_NEAR (f.resetValue, c.defaultValue, 1.0e-4 * std::max (1.0, std::abs (c.defaultValue)));
    }
}

TEST (DaskelReadouts, DescriptionsSearchTheTableFirst)
{
    EXPECT_EQ (describeParameter ("eq3Gain", false), readoutUtf8 ("MID — bell around 1.2 kHz; +/-15 dB"));
    EXPECT_EQ (describeParameter ("eq3On", false),
               "Enable this EQ band; frequency, gain, Q and type retain their stored settings.");
    EXPECT_EQ (describeParameter ("eq2Freq", false), "EQ center or corner frequency, 20 to 20000 Hz.");
    EXPECT_EQ (describeParameter ("eq4Q", false), "EQ bandwidth and resonance, Q 0.3 to 10.");
    EXPECT_EQ (describeParameter ("revSpace", false), readoutUtf8 ("SPACE — Booth to Chamber; each a different room"));
    // The flag makes no visible difference for the knees here. The breathSens checks below show
    // its effect, as the same ID gives two different texts.
    EXPECT_EQ (describeParameter ("c2Knee", true), "OPTO manual knee, 0 to 24 dB. Stored until MANUAL is engaged.");
    EXPECT_EQ (describeParameter ("c1Knee", false),
               "FET manual knee, 0 to 24 dB. Stored for use when MANUAL is engaged.");
    EXPECT_TRUE (describeParameter ("breathSens", false).startsWith (readoutUtf8 ("SENS — how loud a breath")));
    EXPECT_TRUE (describeParameter ("breathSens", true).startsWith (readoutUtf8 ("SENS — how quiet a sound")));
    EXPECT_TRUE (describeParameter ("satOn", false).startsWith (readoutUtf8 ("SAT — ")));
    EXPECT_EQ (describeParameter ("inGain", false), readoutUtf8 ("IN — input trim; -24–+24 dB"));
    EXPECT_EQ (describeParameter ("tuneNote3", false), "");
    EXPECT_EQ (describeParameter ("", false), "");

    std::set<std::string> ids;
    for (const auto& row : descriptionTable)
        ids.insert (row.id);
    // The set drops repeated IDs, so 85 counts the different parameters described and must change
    // when one is added or removed.
    EXPECT_EQ (ids.size(), 85u);

    // Every description names a parameter the processor has.
    DaskelAudioProcessor processor;
    for (const auto& row : descriptionTable)
        EXPECT_NE (processor.parameters.getParameter (row.id), nullptr) << row.id;
}

TEST (DaskelReadouts, StageSections)
{
    // Stages are chosen by index. Each control is a pair of parameter ID and label, and the order
    // matters because it is checked by position.
    const auto comp = stageSections (3);
    ASSERT_EQ (comp.size(), 2u);
    EXPECT_EQ (comp[0].title, "FET");
    ASSERT_EQ (comp[0].controls.size(), 9u);
    EXPECT_EQ (comp[0].controls.front().first, "c1On");
    EXPECT_EQ (comp[0].controls.back(), std::make_pair (juce::String ("c1Knee"), juce::String ("KNEE")));
    EXPECT_EQ (comp[1].title, "OPTO");
    ASSERT_EQ (comp[1].controls.size(), 9u);
    EXPECT_EQ (comp[1].controls[2], std::make_pair (juce::String ("c2Speed"), juce::String ("SPEED")));

    const auto in = stageSections (0);
    ASSERT_EQ (in.size(), 1u);
    EXPECT_EQ (in[0].title, "MAIN");
    EXPECT_EQ (in[0].controls.size(), 6u);

    // The section at index 0 is not a band, so band 1 is at index 1 and eq3Q turns up at index 3.
    // Band 1 has five controls, ending with its type, while band 3 has four.
    const auto shape = stageSections (2);
    ASSERT_EQ (shape.size(), 6u);
    EXPECT_EQ (shape[1].title, "BAND 1");
    EXPECT_EQ (shape[1].controls.size(), 5u);
    EXPECT_EQ (shape[1].controls[4], std::make_pair (juce::String ("eq1Type"), juce::String ("TYPE")));
    EXPECT_EQ (shape[3].controls.size(), 4u);
    EXPECT_EQ (shape[3].controls[2].first, "eq3Q");

    const auto space = stageSections (6);
    ASSERT_EQ (space.size(), 3u);
    EXPECT_EQ (space[0].title, "OVERVIEW");
    EXPECT_EQ (space[1].title, "DELAY");
    EXPECT_EQ (space[2].controls[2], std::make_pair (juce::String ("revPreDelay"), juce::String ("PRE-DELAY")));

    EXPECT_EQ (stageSections (7)[0].controls.size(), 2u);
    // The name is a plain C string, so its characters are compared here and not its address.
    EXPECT_STREQ (stageTable[4].name, "COLOR");
    // A stage may have no switch parameter, so code that uses switchId has to allow for null.
    EXPECT_EQ (stageTable[0].switchId, nullptr);
}
