/*
 * Pins the plug-in's parameter list: ids, names, order, ranges, defaults, display texts and
 * classes. Two tables of rows, one for the global parameters and one for a single band, are
 * expanded by expectedLayout into the full list, which the first test compares by index with a
 * freshly built processor. Skews, snapping and choice lists are not in the tables, so a second
 * test samples them, and a third checks the functions that build ids. No processor is prepared,
 * because the parameters exist from construction.
 */
#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "shared/processor/BoolParam.h"

#include <gtest/gtest.h>

namespace
{
// Selects the parameter class the layout test demands for a row.
enum class Kind
{
    floating,
    choice,
    onOff
};

// The expected data of one parameter. The range is in real units, not normalised; for a choice it
// runs from 0 to the last index, so three options end at 2.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval;
    float defaultValue; // real value; a choice's index
    const char* defaultText;
};

// clang-format off
const Row kGlobals[] = {
    { "brisundIn",     "Brisunds In",      Kind::floating, 0, 1, 0.001f, 0, "0.000" },
    { "brisundInMode", "Brisunds In Mode", Kind::choice,   0, 1, 1, 0, "Detector Only" },
    { "brisundOs",     "Brisunds OS",      Kind::choice,   0, 2, 1, 0, "Off" },
    { "brisundComp",   "Brisunds Comp",    Kind::onOff,    0, 1, 1, 1, "On" },
    { "lowLatency",    "Low Latency",      Kind::onOff,    0, 1, 1, 0, "Off" },
    { "brisundOut",    "Brisunds Out",     Kind::floating, 0, 1, 0.001f, 0, "0.000" },
    { "mix",           "Mix",              Kind::floating, 0, 2, 0.01f, 1, "1.00" },
    { "outputTrim",    "Output",           Kind::floating, -24, 24, 0.1f, 0, "0.0" },
    { "lookaheadMs",   "Lookahead",        Kind::floating, 0, 10, 0.1f, 0, "0.0" },
    { "xover1",        "Xover 1",          Kind::floating, 20, 20000, 1, 120, "120" },
    { "xover2",        "Xover 2",          Kind::floating, 20, 20000, 1, 350, "350" },
    { "xover3",        "Xover 3",          Kind::floating, 20, 20000, 1, 1000, "1000" },
    { "xover4",        "Xover 4",          Kind::floating, 20, 20000, 1, 3500, "3500" },
    { "xover5",        "Xover 5",          Kind::floating, 20, 20000, 1, 10000, "10000" },
};

// One band's members; "#" is the band number.
const Row kBand[] = {
    { "band#_thresh",   "Threshold #", Kind::floating, -60, 0, 0.1f, -18, "-18.0" },
    { "band#_ratio",    "Ratio #",     Kind::floating, 1, 20, 0.01f, 4, "4.00" },
    { "band#_knee",     "Knee #",      Kind::floating, 0, 12, 0.1f, 0, "0.0" },
    { "band#_attack",   "Attack #",    Kind::floating, 0.1f, 200, 0.1f, 10, "10.0" },
    { "band#_release",  "Release #",   Kind::floating, 10, 2000, 1, 120, "120" },
    { "band#_makeup",   "Makeup #",    Kind::floating, -36, 36, 0.1f, 0, "0.0" },
    { "band#_range",    "Range #",     Kind::floating, 0, 60, 0.1f, 60, "60.0" },
    { "band#_mode",     "Mode #",      Kind::choice,   0, 1, 1, 0, "Down" },
    { "band#_detector", "Detector #",  Kind::choice,   0, 1, 1, 1, "Peak" },
    { "band#_detHpfHz", "Det HPF #",   Kind::floating, 0, 400, 1, 0, "0" },
    { "band#_on",       "Band # On",   Kind::onOff,    0, 1, 1, 1, "On" },
    { "band#_solo",     "Solo #",      Kind::onOff,    0, 1, 1, 0, "Off" },
    { "band#_mute",     "Mute #",      Kind::onOff,    0, 1, 1, 0, "Off" },
};
// clang-format on

struct Expected
{
    // Owned strings, since a band's texts are made at run time by replacing "#".
    juce::String id, name;
    // Points into kGlobals or kBand, which are static, so it stays valid after expectedLayout
    // returns.
    const Row* row;
};

// Builds the list in host order: the 14 globals, then the 13 members of band 1, then those of band
// 2 and so on, 14 + 6 * 13 = 92 rows. Band b (from 1) starts at index 14 + 13 * (b - 1), so band 6
// fills 79 to 91.
std::vector<Expected> expectedLayout()
{
    std::vector<Expected> rows;
    for (const auto& g : kGlobals)
        rows.push_back ({ g.id, g.name, &g });
    for (int band = 1; band <= 6; ++band)
        for (const auto& b : kBand)
            rows.push_back ({ juce::String (b.id).replace ("#", juce::String (band)),
                              juce::String (b.name).replace ("#", juce::String (band)), &b });
    return rows;
}
} // namespace

TEST (BrisundLayout, NinetyTwoParametersInHostOrder)
{
    MultibandCompressAudioProcessor p;
    const auto& parameters = p.getParameters();
    const auto expected = expectedLayout();
    // Both sizes are asserted before the loop, which indexes the two lists with the same i.
    ASSERT_EQ (parameters.size(), 92);
    ASSERT_EQ ((int)expected.size(), 92);

    for (int i = 0; i < 92; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& e = expected[(size_t)i];
        const auto& row = *e.row;
        // Adds the id to failure messages, which would otherwise look alike for all 92 passes.
        SCOPED_TRACE (e.id.toStdString());

        EXPECT_EQ (parameter->getParameterID(), e.id);
        EXPECT_EQ (parameter->getName (128), e.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getLabel(), "");

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        // getDefaultValue is normalised, so the range turns it back into the row's real value, or
        // into the index for a choice.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue);
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 0), row.defaultText);
        // A new instance must also stand at its defaults, not just declare them.
        EXPECT_EQ (parameter->getCurrentValueAsText(), row.defaultText);

        switch (row.kind)
        {
        case Kind::floating:
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
            break;
        case Kind::choice:
            EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameter), nullptr);
            break;
        case Kind::onOff:
            // Switches must be the project's own BoolParam; another boolean parameter class fails
            // here.
            EXPECT_NE (dynamic_cast<talvane::BoolParam*> (parameter), nullptr);
            break;
        }
    }

    // Checks the two group boundaries with literals, independent of the tables: the crossovers
    // start at 9 and the bands at 14.
    EXPECT_EQ (parameters[9]->getName (128), "Xover 1");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (parameters[14])->getParameterID(), "band1_thresh");
}

TEST (BrisundLayout, SkewsChoicesAndSteps)
{
    MultibandCompressAudioProcessor p;
    const auto range = [&p] (const char* id) { return p.parameters.getParameter (id)->getNormalisableRange(); };

    // The middle of the knob: 632 Hz for every crossover, 120 Hz for the detector high-pass.
    for (const char* id : { "xover1", "xover3", "xover5" })
        EXPECT_NEAR (range (id).convertFrom0to1 (0.5f), 632.0f, 0.01f) << id;
    EXPECT_NEAR (range ("band4_detHpfHz").convertFrom0to1 (0.5f), 120.0f, 0.01f);
    // The skew that puts 120 at the middle of 0..400 is ln 0.5 / ln (120 / 400) = 0.5757.
    EXPECT_NEAR (range ("band4_detHpfHz").skew, 0.5757166f, 1.0e-6f);
    EXPECT_FLOAT_EQ (range ("band1_ratio").skew, 1.0f);

    // Steps count from the start of the range: a ratio of 1.25 is 25 steps of 0.01 above 1, an
    // attack of 0.3 is 2 steps of 0.1 above 0.1.
    EXPECT_FLOAT_EQ (range ("band1_ratio").snapToLegalValue (1.25f), 1.25f);
    EXPECT_FLOAT_EQ (range ("band6_attack").snapToLegalValue (0.3f), 0.3f);
    EXPECT_EQ (p.parameters.getParameter ("mix")->getText (1.0f, 0), "2.00");

    const auto choices = [&p] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice*> (p.parameters.getParameter (id))->choices; };
    // The order matters as much as the words, because the parameter's value is the index into this
    // list.
    EXPECT_EQ (choices ("brisundInMode"), juce::StringArray ({ "Detector Only", "Audible Pre-Sat" }));
    EXPECT_EQ (choices ("brisundOs"), juce::StringArray ({ "Off", "2x", "4x" }));
    EXPECT_EQ (choices ("band3_mode"), juce::StringArray ({ "Down", "Up" }));
    EXPECT_EQ (choices ("band2_detector"), juce::StringArray ({ "RMS", "Peak" }));
}

TEST (BrisundLayout, IdBuilders)
{
    // Both builders take an index from 0 and write a number from 1, so band 5 gives "band6".
    EXPECT_EQ (brisund::bandParamId (5, "detHpfHz"), "band6_detHpfHz");
    EXPECT_EQ (brisund::bandParamId (0, "thresh"), "band1_thresh");
    EXPECT_EQ (brisund::xoverParamId (4), "xover5");
    EXPECT_EQ (brisund::xoverParamId (0), "xover1");
}
