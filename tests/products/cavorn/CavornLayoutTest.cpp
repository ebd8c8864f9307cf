/*
 * Fixes the reverb's parameter layout: the order, names, ranges, steps, defaults and choice lists
 * that hosts and saved sessions depend on. One table describes the parameters, and the first test
 * compares the processor with it row by row. The others check what follows from the ranges, such
 * as centres and snapping, then the tail length that the band ratios produce and the feel of the
 * band ratio control. Each test builds its own processor where it needs one, so changed values do
 * not carry over.
 */
#include "products/cavorn/BandRatioFeel.h"
#include "products/cavorn/CavornParameters.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Picks the parameter class that the layout test expects to find behind a row.
enum class Kind
{
    floating,
    choice,
    toggle
};

// One expected parameter. Rows stand in the order in which the processor adds its parameters, so
// inserting one in the middle moves the index of those after it.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    // In real units. A choice runs from 0 to its last index in steps of 1, and an interval of 0
    // means no steps. The skew follows from the value wanted at mid travel, as log (0.5) / log
    // ((centre - start) / (end - start)): for decay, with a centre of 2 s, the fraction is 1.9 /
    // 59.9 and the skew 0.200864.
    float start, end, interval, skew;
    // In real units too, not normalised. For a choice it is the index, and for a toggle 0 or 1.
    float defaultValue;
    const char* label;
};

// clang-format off
const Row kLayout[] = {
    { "space",          "Space",          Kind::choice,   0, 7, 1, 1, 0, "" },
    { "decay",          "Decay",          Kind::floating, 0.1f, 60, 0, 0.200864f, 2, "s" },
    { "size",           "Size",           Kind::floating, 50, 200, 1, 1, 100, "%" },
    { "predelay",       "Predelay",       Kind::floating, 0, 500, 0, 0.326916f, 20, "ms" },
    { "predelaySync",   "Predelay Sync",  Kind::choice,   0, 8, 1, 1, 0, "" },
    { "bloom",          "Bloom",          Kind::floating, 0, 100, 0.1f, 1, 50, "%" },
    { "diffusion",      "Diffusion",      Kind::floating, 0, 100, 0.1f, 1, 75, "%" },
    { "modRate",        "Mod Rate",       Kind::floating, 0.1f, 5, 0, 0.303695f, 0.6f, "Hz" },
    { "modDepth",       "Mod Depth",      Kind::floating, 0, 100, 0.1f, 1, 35, "%" },
    { "earlyLate",      "Early/Late",     Kind::floating, 0, 100, 0.1f, 1, 65, "%" },
    { "era",            "Era",            Kind::choice,   0, 2, 1, 1, 0, "" },
    { "decayBand0",     "Decay Low",      Kind::floating, 0.25f, 4, 0, 0.430677f, 1, "x" },
    { "decayBand1",     "Decay Low Mid",  Kind::floating, 0.25f, 4, 0, 0.430677f, 1, "x" },
    { "decayBand2",     "Decay Mid",      Kind::floating, 0.25f, 4, 0, 0.430677f, 1, "x" },
    { "decayBand3",     "Decay High Mid", Kind::floating, 0.25f, 4, 0, 0.430677f, 1, "x" },
    { "decayBand4",     "Decay High",     Kind::floating, 0.25f, 4, 0, 0.430677f, 1, "x" },
    { "decayBand5",     "Decay Air",      Kind::floating, 0.25f, 4, 0, 0.430677f, 1, "x" },
    { "freeze",         "Freeze",         Kind::toggle,   0, 1, 1, 1, 0, "" },
    { "lowCut",         "Low Cut",        Kind::floating, 20, 1000, 0, 0.343139f, 20, "Hz" },
    { "highCut",        "High Cut",       Kind::floating, 1000, 20000, 0, 0.519211f, 20000, "Hz" },
    { "loTone",         "Lo Tone",        Kind::floating, -12, 12, 0.1f, 1, 0, "dB" },
    { "hiTone",         "Hi Tone",        Kind::floating, -12, 12, 0.1f, 1, 0, "dB" },
    { "duckAmount",     "Duck",           Kind::floating, 0, 100, 0.1f, 1, 0, "%" },
    { "duckAttack",     "Duck Attack",    Kind::floating, 1, 100, 0, 0.289065f, 10, "ms" },
    { "duckRelease",    "Duck Release",   Kind::floating, 20, 2000, 0, 0.419916f, 400, "ms" },
    { "cavornBloom",    "Cavorn Bloom",   Kind::floating, 0, 100, 0.1f, 1, 25, "%" },
    { "cavornInterval", "Interval",       Kind::choice,   0, 4, 1, 1, 0, "" },
    { "cavornDecay",    "Cavorn Decay",   Kind::floating, 0, 100, 0.1f, 1, 40, "%" },
    { "cavornTone",     "Cavorn Tone",    Kind::floating, -100, 100, 0.5f, 1, 0, "" },
    { "width",          "Width",          Kind::floating, 0, 200, 0.5f, 1, 100, "%" },
    { "mix",            "Mix",            Kind::floating, 0, 100, 0.1f, 1, 25, "%" },
    { "outTrim",        "Output",         Kind::floating, -24, 24, 0.1f, 1, 0, "dB" },
    { "bypass",         "Bypass",         Kind::toggle,   0, 1, 1, 1, 0, "" },
};
// clang-format on
} // namespace

TEST (CavornLayout, ThirtyThreeParametersInTableOrder)
{
    CavornReverbAudioProcessor p;
    const auto& parameters = p.getParameters();
    // Must stop the test on failure, because the loop below uses the parameter's index to read the
    // table and would run past its end.
    ASSERT_EQ (parameters.size(), 33);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = kLayout[i];
        SCOPED_TRACE (row.id);
        // The range and the ID are only reachable through the ranged type. A parameter of another
        // type gives null and ends the test on the next line.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (withId, nullptr);

        EXPECT_EQ (withId->getParameterID(), row.id);
        // Audio Unit hosts use the version hint when ordering parameters, so it is part of the
        // layout that must stay stable.
        EXPECT_EQ (withId->getVersionHint(), 1);
        // The argument is the longest length allowed, and 100 is more than any name in the table,
        // so nothing is cut off.
        EXPECT_EQ (withId->getName (100), row.name);
        EXPECT_EQ (withId->getLabel(), row.label);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_FALSE (withId->isOrientationInverted());
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = withId->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        // The table gives the skews to six decimals, so they are compared with a tolerance.
        EXPECT_NEAR (range.skew, row.skew, 1.0e-6);
        // The parameter holds its default normalised from 0 to 1, and the range turns it back into
        // real units. For decay, 0.5 becomes 2 s.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (withId->getDefaultValue()), row.defaultValue);
        // The state tree's raw value is already in real units and needs no conversion. It is
        // checked too, as it shows that the new processor starts at the default.
        EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue (row.id)->load(), row.defaultValue);

        // The ranges alone cannot tell the classes apart: a toggle and a choice of two entries
        // would both run from 0 to 1 in steps of 1.
        switch (row.kind)
        {
        case Kind::floating:
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (withId), nullptr);
            break;
        case Kind::choice:
            EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (withId), nullptr);
            break;
        case Kind::toggle:
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (withId), nullptr);
            break;
        }
    }
}

TEST (CavornLayout, ChoiceParametersCarryTheirLists)
{
    CavornReverbAudioProcessor p;
    // The ID must name a choice parameter, since the cast's result is used without a test. The
    // list is returned by value.
    const auto choices = [&p] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter (id))->choices; };

    // The position in a list is the value that is set and saved, so the order matters as much as
    // the words. Index 3, for example, selects Room.
    EXPECT_EQ (choices ("space"),
               juce::StringArray ({ "Hall", "Chamber", "Plate", "Room", "Ambience", "Cathedral", "Nonlin", "Cavorn" }));
    EXPECT_EQ (choices ("predelaySync"),
               juce::StringArray ({ "Off", "1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8", "1/8D", "1/4" }));
    EXPECT_EQ (choices ("era"), juce::StringArray ({ "Modern", "Classic", "Vintage" }));
    EXPECT_EQ (choices ("cavornInterval"),
               juce::StringArray ({ "Octave Up", "Fifth Up", "Octave+Fifth", "Octave Down", "Detune" }));

    EXPECT_EQ (
        cavorn::nameList (cavorn::kDecayBandNames),
        juce::StringArray ({ "Decay Low", "Decay Low Mid", "Decay Mid", "Decay High Mid", "Decay High", "Decay Air" }));

    auto* space = p.apvts.getParameter ("space");
    // getText takes a normalised value: 1.0 is the last of the eight entries, index 7, and 0.0 the
    // first.
    EXPECT_EQ (space->getText (1.0f, 100), "Cavorn");
    EXPECT_EQ (space->getText (0.0f, 100), "Hall");
}

TEST (CavornLayout, SkewedDefaultsSitAtTheirCentres)
{
    CavornReverbAudioProcessor p;
    const auto normalised = [&p] (const char* id) { return p.apvts.getParameter (id)->getValue(); };

    // For these the centre of the range was set to the default, so the control starts at mid
    // travel. The decay's default of 2 s, for instance, reads 0.5.
    for (const char* id : { "decay", "decayBand0", "decayBand1", "decayBand2", "decayBand3", "decayBand4", "decayBand5",
                            "modRate", "duckAttack", "duckRelease" })
        EXPECT_NEAR (normalised (id), 0.5f, 1.0e-5f) << id;

    // These three start elsewhere: both cuts rest at an end of their range, and the predelay's 20
    // ms lie below its centre of 60 ms.
    for (const char* id : { "predelay", "lowCut", "highCut" })
        EXPECT_GT (std::abs (normalised (id) - 0.5f), 0.01f) << id;

    // Their centres are at 0.5 instead.
    const auto centre = [&p] (const char* id)
    { return p.apvts.getParameter (id)->getNormalisableRange().convertFrom0to1 (0.5f); };
    EXPECT_NEAR (centre ("predelay"), 60.0f, 1.0e-3f);
    EXPECT_NEAR (centre ("lowCut"), 150.0f, 1.0e-3f);
    // Near 6000 a small rounding in the skew moves the value further than it does at 60 or 150,
    // hence the wider tolerance.
    EXPECT_NEAR (centre ("highCut"), 6000.0f, 0.05f);
}

TEST (CavornLayout, ValuesSnapToTheirSteps)
{
    struct Case
    {
        const char* id;
        float in;
        float snapped;
    };
    // Steps count from the range's start and round to the nearest: -10.2 is 179.6 steps of 0.5
    // above -100, which becomes 180 and gives -10.0. Rows with an interval of 0, such as decay and
    // predelay, must come back unchanged.
    const Case cases[] = {
        { "size", 123.4f, 123.0f },       { "width", 101.3f, 101.5f },        { "cavornTone", -10.2f, -10.0f },
        { "bloom", 33.33f, 33.3f },       { "mix", 12.34f, 12.3f },           { "outTrim", -3.04f, -3.0f },
        { "loTone", 1.06f, 1.1f },        { "decay", 3.3333f, 3.3333f },      { "predelay", 12.345f, 12.345f },
        { "lowCut", 123.456f, 123.456f }, { "decayBand3", 1.2345f, 1.2345f },
    };

    CavornReverbAudioProcessor p;
    for (const auto& c : cases)
    {
        const auto& range = p.apvts.getParameter (c.id)->getNormalisableRange();
        EXPECT_NEAR (range.snapToLegalValue (c.in), c.snapped, 1.0e-4f) << c.id;
    }
}

TEST (CavornLayout, EveryBandParameterFeedsTheTail)
{
    // Guards the band lookup the constructor makes: each band must reach the
    // processor, not a stand-in.
    for (int band = 0; band < 6; ++band)
    {
        // A new processor for each band, so that only the band under test differs from the ratio
        // of 1.
        CavornReverbAudioProcessor p;
        auto* decay = p.apvts.getParameter ("decay");
        // The host's side of a parameter takes normalised values, so 10 s must pass through the
        // range first.
        decay->setValueNotifyingHost (decay->convertTo0to1 (10.0f));
        auto* ratio = p.apvts.getParameter ("decayBand" + juce::String (band));
        ratio->setValueNotifyingHost (ratio->convertTo0to1 (3.0f));
        // The longest band sets the tail: 10 s times the ratio of 3 is 30 s, and another 0.5 s is
        // added. Were this band not connected, the ratio of 1 in the others would leave 10.5 s.
        EXPECT_NEAR (p.getTailLengthSeconds(), 30.5, 1.0e-4) << band;
    }
}

TEST (CavornLayout, BandRatioFeel)
{
    const auto& feel = cavorn::bandRatioFeel;
    EXPECT_EQ (feel.mode, vantor4::ui::FeelSpec::logRatio);
    // In the log ratio mode a step is a factor and not an amount to add, so a step covers the same
    // musical distance anywhere in the range.
    EXPECT_DOUBLE_EQ (feel.step, 1.1);
    EXPECT_DOUBLE_EQ (feel.fineStep, 1.02);
    EXPECT_DOUBLE_EQ (feel.reference, 1.0);
    EXPECT_DOUBLE_EQ (feel.fineDragFactor, 0.1);
    EXPECT_DOUBLE_EQ (feel.snapGrid, 0.0);
    EXPECT_DOUBLE_EQ (feel.snapWindow, 0.15);
    EXPECT_DOUBLE_EQ (feel.detentValue, 0.0);
    EXPECT_DOUBLE_EQ (feel.detentWindow, 0.0);
    EXPECT_TRUE (feel.resetOnDoubleClick);
    EXPECT_DOUBLE_EQ (feel.resetValue, 1.0);

    // One coarse step up from ratio 1 is ×1.1; no drag snapping.
    EXPECT_NEAR (vantor4::ui::stepOnGrid (1.0, 1, feel, false, 0.25, 4.0), 1.1, 1.0e-12);
    // A step down divides where a step up multiplies, so one of each returns to the start. The
    // fine step from 1 leads to 1 / 1.02, about 0.980, well inside the limits of 0.25 and 4.
    EXPECT_NEAR (vantor4::ui::stepOnGrid (1.0, -1, feel, true, 0.25, 4.0), 1.0 / 1.02, 1.0e-12);
    // The detent's window is 0, so a value close to 1 passes through unchanged.
    EXPECT_DOUBLE_EQ (feel.snapToDetent (1.07), 1.07);
}
