/*
 * Holds the expected parameter layout of the Tarrow plugin as tables and compares the processor
 * with them, so a changed order, ID, name, range, default or choice list fails here. The first
 * test walks the parameters in host order, engine A's rows, engine B's, then the global ones, and
 * hands each to expectRow with its table row. The others check conversions and texts, and the note
 * division table. The expected values are written out here, so an intended layout change has to be
 * made in these tables too.
 */
#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

using namespace tarrow::test;

namespace
{
enum class Kind
{
    toggle,
    floating,
    choice
};

// One expected parameter. Range and defaults are in plain units, not 0 to 1; for a choice they are
// indices, so end is the number of choices less one. An interval of 0 means continuous and a skew
// of 1 linear.
struct Row
{
    const char* suffix;
    const char* name;
    Kind kind;
    float start, end, interval, skew;
    // A global row gives the same value twice, and the test reads only defaultA.
    float defaultA, defaultB;
    std::vector<const char*> choices;
};

const std::vector<const char*> kDivisionLabels = { "1/64T", "1/64",  "1/64D", "1/32T", "1/32", "1/32D", "1/16T",
                                                   "1/16",  "1/16D", "1/8T",  "1/8",   "1/8D", "1/4T",  "1/4",
                                                   "1/4D",  "1/2T",  "1/2",   "1/2D",  "1/1T", "1/1",   "1/1D" };

// The order is part of what is tested: row n is parameter n for engine A and 21 + n for engine B,
// so time is at 2 and 23. A row added or moved shifts all that follow.
const std::vector<Row> kEngineRows = {
    { "on", "Engine", Kind::toggle, 0, 1, 1, 1, 1, 1, {} },
    { "sync", "Sync", Kind::toggle, 0, 1, 1, 1, 1, 1, {} },
    { "time", "Time", Kind::floating, 1, 4000, 0, 0.32f, 500, 375, {} },
    { "division", "Division", Kind::choice, 0, 20, 1, 1, 13, 11, kDivisionLabels },
    { "timeMode", "Time Change", Kind::choice, 0, 1, 1, 1, 0, 0, { "Repitch", "Fade" } },
    { "feedback", "Feedback", Kind::floating, 0, 120, 0, 1, 38, 25, {} },
    { "character", "Character", Kind::choice, 0, 3, 1, 1, 1, 2, { "Studio", "Tape", "Bucket", "Ghost" } },
    { "age", "Age", Kind::floating, 0, 100, 0, 1, 30, 35, {} },
    { "noise", "Noise", Kind::toggle, 0, 1, 1, 1, 1, 1, {} },
    { "filterType", "Filter", Kind::choice, 0, 3, 1, 1, 0, 0, { "Off", "LP", "HP", "BP" } },
    { "filterFreq", "Filter Freq", Kind::floating, 20, 20000, 0, 0.25f, 2000, 2000, {} },
    { "filterRes", "Resonance", Kind::floating, 0, 100, 0, 1, 15, 15, {} },
    { "drive", "Drive", Kind::floating, 0, 100, 0, 1, 12, 8, {} },
    { "diffuse", "Diffuse", Kind::floating, 0, 100, 0, 1, 8, 0, {} },
    { "pitch", "Pitch", Kind::floating, -24, 24, 0.01f, 1, 0, 0, {} },
    { "pitchMode", "Pitch Mode", Kind::choice, 0, 1, 1, 1, 0, 0, { "Quartz", "Slide" } },
    { "depth", "Depth", Kind::floating, -100, 100, 0, 1, 25, -15, {} },
    { "pan", "Pan", Kind::floating, -100, 100, 0, 1, 0, 0, {} },
    { "width", "Width", Kind::floating, 0, 200, 0, 1, 100, 100, {} },
    { "level", "Level", Kind::floating, -60, 6, 0, 2.2f, 0, -3, {} },
    { "reverse", "Reverse", Kind::toggle, 0, 1, 1, 1, 0, 0, {} },
};

// These come after both engines, so row n is parameter 42 + n: mix, row 7, is parameter 49.
const std::vector<Row> kGlobalRows = {
    { "routing", "Routing", Kind::choice, 0, 3, 1, 1, 0, 0, { "Dual", "Ping-Pong", "Serial", "Mid/Side" } },
    { "swing", "Swing", Kind::floating, 50, 75, 0, 1, 50, 50, {} },
    { "nudge", "Nudge", Kind::floating, -30, 30, 0, 1, 0, 0, {} },
    { "duckAmount", "Duck", Kind::floating, 0, 100, 0, 1, 0, 0, {} },
    { "duckAttack", "Duck Attack", Kind::floating, 0.1f, 100, 0, 0.4f, 5, 5, {} },
    { "duckRelease", "Duck Release", Kind::floating, 20, 2000, 0, 0.4f, 250, 250, {} },
    { "freeze", "Freeze", Kind::toggle, 0, 1, 1, 1, 0, 0, {} },
    { "mix", "Mix", Kind::floating, 0, 100, 0, 1, 22, 22, {} },
    { "mixLock", "Mix Lock", Kind::toggle, 0, 1, 1, 1, 0, 0, {} },
    { "killDry", "Kill Dry", Kind::toggle, 0, 1, 1, 1, 0, 0, {} },
    { "outTrim", "Output", Kind::floating, -24, 24, 0, 1, 0, 0, {} },
    { "globalWidth", "Stereo Width", Kind::floating, 0, 200, 0, 1, 100, 100, {} },
    { "bypass", "Bypass", Kind::toggle, 0, 1, 1, 1, 0, 0, {} },
};

void expectRow (juce::AudioProcessorParameter* parameter, const juce::String& id, const juce::String& name,
                const Row& row, float defaultValue)
{
    SCOPED_TRACE (id.toStdString());
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
    // A fatal assertion in a helper leaves only the helper: the calling test goes on with the next
    // row, and the trace above names the parameter that failed.
    ASSERT_NE (ranged, nullptr);
    EXPECT_EQ (ranged->getParameterID(), id);
    EXPECT_EQ (ranged->getName (100), name);
    EXPECT_EQ (ranged->getLabel(), "");
    EXPECT_TRUE (ranged->isAutomatable());
    EXPECT_FALSE (ranged->isMetaParameter());

    const auto& range = ranged->getNormalisableRange();
    EXPECT_EQ (range.start, row.start);
    EXPECT_EQ (range.end, row.end);
    EXPECT_FLOAT_EQ (range.interval, row.interval);
    EXPECT_FLOAT_EQ (range.skew, row.skew);
    // The default is stored normalised, so it goes back through the range; the tolerance absorbs
    // float rounding in the skew's powers.
    EXPECT_NEAR (range.convertFrom0to1 (ranged->getDefaultValue()), defaultValue, 1.0e-3f);

    switch (row.kind)
    {
    case Kind::toggle:
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr);
        EXPECT_EQ (ranged->getText (1.0f, 100), "On");
        EXPECT_EQ (ranged->getText (0.0f, 100), "Off");
        break;
    case Kind::floating:
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
        break;
    case Kind::choice:
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        ASSERT_NE (choice, nullptr);
        // Has to be fatal: the loop below runs to the parameter's own count and would read past
        // row.choices if that were longer.
        ASSERT_EQ (choice->choices.size(), (int)row.choices.size());
        for (int i = 0; i < choice->choices.size(); ++i)
            EXPECT_EQ (choice->choices[i], row.choices[(size_t)i]) << i;
        break;
    }
    }
}
} // namespace

TEST (TarrowLayout, FiftyFiveParametersInHostOrder)
{
    SkerrowDelayAudioProcessor p;
    const auto& parameters = p.getParameters();
    // 21 rows for each of two engines and 13 global ones: 2 x 21 + 13 = 55.
    ASSERT_EQ (parameters.size(), 55);

    int index = 0;
    for (int engine = 0; engine < 2; ++engine)
        for (const auto& row : kEngineRows)
        {
            const juce::String prefix = engine == 0 ? "a_" : "b_";
            expectRow (parameters[index++], prefix + row.suffix, (engine == 0 ? "A " : "B ") + juce::String (row.name),
                       row, engine == 0 ? row.defaultA : row.defaultB);
        }
    for (const auto& row : kGlobalRows)
        expectRow (parameters[index++], row.suffix, row.name, row, row.defaultA);

    // Pointers are compared, so the bypass must be the very object at the end of the list, 42 + 12
    // = 54.
    EXPECT_EQ (p.getBypassParameter(), parameters[54]);
    EXPECT_EQ (skerrow::paramId (skerrow::Param::a_on), "a_on");
    EXPECT_EQ (p.parameters.getParameter ("b_on")->getParameterIndex(), 21);
    EXPECT_EQ (p.parameters.getParameter ("routing")->getParameterIndex(), 42);
    EXPECT_EQ (skerrow::engineParamId (1, "level"), "b_level");
}

TEST (TarrowLayout, RangesAndJuceDefaultTexts)
{
    SkerrowDelayAudioProcessor p;
    auto* time = p.parameters.getParameter ("a_time");
    EXPECT_NEAR (time->convertTo0to1 (500.0f), 0.51, 0.005); // (499 / 3999)^0.32
    EXPECT_EQ (time->convertFrom0to1 (0.0f), 1.0f);
    auto* feedback = p.parameters.getParameter ("a_feedback");
    EXPECT_EQ (feedback->getText (0.5f, 100), "60.0000000"); // JUCE's default text: seven decimals

    auto* pitch = p.parameters.getParameter ("a_pitch");
    // The 0.01 interval snaps: 7.004 lies 3100.4 steps above -24, which rounds to 3100 steps, or
    // 7.00.
    EXPECT_FLOAT_EQ (pitch->convertFrom0to1 (pitch->convertTo0to1 (7.004f)), 7.0f);
    // The interval also sets the decimals of the text: two for 0.01, where the continuous feedback
    // shows seven.
    EXPECT_EQ (pitch->getText (pitch->convertTo0to1 (-12.0f), 100), "-12.00");

    // Feedback runs past 100 to 120 and has no interval, so 104 must come back neither clamped nor
    // snapped.
    EXPECT_FLOAT_EQ (feedback->convertFrom0to1 (feedback->convertTo0to1 (104.0f)), 104.0f);

    auto* division = p.parameters.getParameter ("b_division");
    EXPECT_EQ (division->getCurrentValueAsText(), "1/8D");
}

TEST (TarrowLayout, NoteDivisionsByDenominatorThenKind)
{
    struct Row
    {
        const char* label;
        // A triplet is 2/3 of the plain length and a dotted note 3/2, so 1/8T is 0.125 x 2/3 =
        // 1/12.
        double wholeNotes, msAt120;
    };
    const Row rows[] = {
        { "1/64T", 1.0 / 96, 20.8333 }, { "1/64", 0.015625, 31.25 }, { "1/64D", 0.0234375, 46.875 },
        { "1/32T", 1.0 / 48, 41.6667 }, { "1/32", 0.03125, 62.5 },   { "1/32D", 0.046875, 93.75 },
        { "1/16T", 1.0 / 24, 83.3333 }, { "1/16", 0.0625, 125.0 },   { "1/16D", 0.09375, 187.5 },
        { "1/8T", 1.0 / 12, 166.6667 }, { "1/8", 0.125, 250.0 },     { "1/8D", 0.1875, 375.0 },
        { "1/4T", 1.0 / 6, 333.3333 },  { "1/4", 0.25, 500.0 },      { "1/4D", 0.375, 750.0 },
        { "1/2T", 1.0 / 3, 666.6667 },  { "1/2", 0.5, 1000.0 },      { "1/2D", 0.75, 1500.0 },
        { "1/1T", 2.0 / 3, 1333.3333 }, { "1/1", 1.0, 2000.0 },      { "1/1D", 1.5, 3000.0 },
    };

    const auto& divisions = skerrow::noteDivisions();
    ASSERT_EQ (divisions.size(), 21u);
    for (size_t i = 0; i < divisions.size(); ++i)
    {
        EXPECT_EQ (divisions[i].label, rows[i].label) << i;
        EXPECT_DOUBLE_EQ (divisions[i].wholeNotes, rows[i].wholeNotes) << i;
        // A whole note is four beats, 240 / bpm seconds: 1/8D at 120 bpm is 0.1875 x 2 x 1000 =
        // 375 ms.
        EXPECT_NEAR (divisions[i].wholeNotes * 240.0 / 120.0 * 1000.0, rows[i].msAt120, 1.0e-4) << i;
    }
    EXPECT_GT (divisions[2].wholeNotes, divisions[3].wholeNotes); // not sorted by length
    // An index outside the table is clamped to the nearer end.
    EXPECT_EQ (skerrow::divisionWholeNotes (-3), divisions.front().wholeNotes);
    EXPECT_EQ (skerrow::divisionWholeNotes (99), divisions.back().wholeNotes);
}
