/*
 * Builds a processor and holds its parameter list against literal tables: first the order, ids,
 * names, ranges and defaults a host sees, then the curve of the two skewed ranges and the text
 * shown for and read from a value. A row's position is the parameter's index, so inserting or
 * moving a parameter fails from that row on. No audio runs, and each test builds its own
 * processor, so neither depends on the other.
 */
#include "products/gendle/CompressorAudioProcessor.h"
#include "shared/processor/BoolParam.h"

#include <gtest/gtest.h>

TEST (GendleParameters, TableInHostOrder)
{
    struct Row
    {
        const char* id;
        const char* name;
        float start, end, defaultValue;
    };
    // clang-format off
    const Row rows[] = {
        { "mode", "Mode", 0, 3, 3 },                  { "input", "Input", -24, 24, 0 },
        { "threshold", "Threshold", -60, 0, -18 },    { "fetRatio", "FET Ratio", 0, 4, 0 },
        { "ratio", "Ratio", 1.1f, 20, 4 },            { "peakReduction", "Peak Reduction", 0, 100, 40 },
        { "attack", "Attack", 0, 100, 35 },           { "release", "Release", 0, 100, 50 },
        { "autoRelease", "Auto Release", 0, 1, 0 },   { "knee", "Knee", 0, 24, 6 },
        { "mix", "Mix", 0, 100, 100 },                { "output", "Output", -24, 24, 0 },
        { "autoGain", "Auto Gain", 0, 1, 0 },         { "scHpf", "SC HPF", 20, 500, 20 },
        { "extSc", "Ext Sidechain", 0, 1, 0 },        { "scListen", "SC Listen", 0, 1, 0 },
        { "link", "Stereo Link", 0, 100, 100 },       { "bypass", "Bypass", 0, 1, 0 },
    };
    // clang-format on

    CompressorAudioProcessor p;
    const auto& list = p.getParameters();
    // Stops here on a wrong count, because the loop indexes both the list and the rows up to 17.
    ASSERT_EQ (list.size(), 18);
    for (int i = 0; i < 18; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& r = rows[i];
        EXPECT_EQ (parameter->getParameterID(), r.id);
        EXPECT_EQ (parameter->getName (64), r.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_NEAR (parameter->getNormalisableRange().start, r.start, 1.0e-6f) << r.id;
        EXPECT_NEAR (parameter->getNormalisableRange().end, r.end, 1.0e-6f) << r.id;
        // getDefaultValue is on the 0..1 scale, so it goes back through the range before it meets
        // the table's plain units.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), r.defaultValue, 1.0e-4f) << r.id;
        EXPECT_EQ (parameter->getVersionHint(), 1);
    }

    for (const auto* id : { "autoRelease", "autoGain", "extSc", "scListen", "bypass" })
        EXPECT_NE (dynamic_cast<talvane::BoolParam*> (p.parameters.getParameter (id)), nullptr) << id;
    EXPECT_EQ (p.getBypassParameter(), p.parameters.getParameter ("bypass"));
}

TEST (GendleParameters, NormalisationAndTexts)
{
    CompressorAudioProcessor p;
    const auto param = [&p] (const char* id) { return p.parameters.getParameter (id); };

    // The skew puts a chosen value at the middle of the travel: 0.5^(1/skew) is that value's share
    // of the range. For scHpf, (80 - 20) / 480 = 0.125 = 0.5^3, so the skew is 1/3; for ratio, 2.9
    // / 18.9 = 0.1534 gives 0.3698.
    EXPECT_NEAR (param ("ratio")->convertFrom0to1 (0.5f), 4.0f, 1.0e-3f);
    EXPECT_NEAR (param ("scHpf")->convertFrom0to1 (0.5f), 80.0f, 0.5f);
    EXPECT_NEAR (param ("ratio")->getNormalisableRange().skew, 0.3697867f, 1.0e-5f);
    EXPECT_NEAR (param ("scHpf")->getNormalisableRange().skew, 1.0f / 3.0f, 1.0e-5f);
    EXPECT_EQ (param ("scHpf")->convertFrom0to1 (0.0f), 20.0f);

    // A normalised value snaps to the nearest choice: 0.34 x 3 = 1.02, which is index 1.
    EXPECT_EQ (param ("mode")->getText (0.34f, 32), "Opto");
    EXPECT_EQ (param ("mode")->getText (1.0f, 32), "Clean");
    EXPECT_EQ (param ("fetRatio")->getText (1.0f, 32), "ALL");

    struct Text
    {
        const char* id;
        float value;
        const char* text;
    };
    const Text texts[] = {
        { "peakReduction", 40.0f, "40.0" }, { "mix", 100.0f, "100.0" }, { "link", 100.0f, "100" },
        { "scHpf", 20.0f, "20" },           { "ratio", 4.0f, "4.00" },  { "bypass", 1.0f, "On" },
        { "bypass", 0.0f, "Off" },          { "input", -3.5f, "-3.5" },
    };
    for (const auto& t : texts)
        EXPECT_EQ (param (t.id)->getText (param (t.id)->convertTo0to1 (t.value), 32), t.text) << t.id;

    // Typed text is read back and clamped.
    EXPECT_NEAR (param ("ratio")->convertFrom0to1 (param ("ratio")->getValueForText ("0.5")), 1.1f, 1.0e-6f);
    // Spaces around the word and its capital letter must not matter.
    EXPECT_EQ (param ("autoGain")->getValueForText (" Yes "), 1.0f);
}
