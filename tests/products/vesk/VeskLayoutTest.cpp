/*
 * Pins the parameter layout as hosts see it: count, order, ids, names, ranges, defaults, version
 * hints and value texts. Hosts store automation and sessions against these, so a failure here
 * usually means that saved projects would change. Most checks build a processor and read its
 * parameters; the value texts are also called straight from the parameter table. Values cross
 * between a real unit and the host's 0 to 1 position, and the fixture does that conversion.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct Fixture
{
    VeskAudioProcessor processor;

    // Uses EXPECT because the fatal ASSERT macros work only in functions that return void. Callers
    // have to pass an id the layout contains.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float realAt (const char* id, float normalised) { return parameter (id).convertFrom0to1 (normalised); }

    // getText expects a 0 to 1 position, so the real value is converted first and the text
    // function gets it back after a round trip.
    juce::String textOf (const char* id, float real, int maximumLength = 1024)
    {
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (real), maximumLength);
    }
};

// The values double as indexes into counts[4] in the totals test, so a new kind needs a larger
// array there.
enum class Kind
{
    floating,
    choice,
    integer,
    toggle
};

Kind kindOf (juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
        return Kind::floating;
    if (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr)
        return Kind::choice;
    if (dynamic_cast<juce::AudioParameterInt*> (p) != nullptr)
        return Kind::integer;
    // Whatever is not a float, choice or integer parameter counts as a toggle, so a new parameter
    // class would show up as a wrong toggle total.
    return Kind::toggle;
}
} // namespace

TEST (VeskLayout, TotalsKindsAndUniqueIds)
{
    Fixture f;
    const auto& all = f.processor.getParameters();
    ASSERT_EQ (all.size(), 381);

    int counts[4] = {};
    std::set<juce::String> ids;
    for (auto* p : all)
    {
        ++counts[(int)kindOf (p)];
        ids.insert (dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID);
    }
    // The four totals add up to 381: 252 + 58 + 15 + 56. Changing a parameter's kind therefore
    // moves two of them even when the overall count stays the same.
    EXPECT_EQ (counts[(int)Kind::floating], 252);
    EXPECT_EQ (counts[(int)Kind::choice], 58);
    EXPECT_EQ (counts[(int)Kind::integer], 15);
    EXPECT_EQ (counts[(int)Kind::toggle], 56);
    EXPECT_EQ (ids.size(), 381u);
}

// Samples the start and end of the repeated groups, so an insertion in the middle shifts the rows
// after it and fails. Oscillators start 31 apart (1, 32, 63), and the 48 modulation depths fill
// 308 to 355. A choice runs from 0 to its last index: 16 sync rates end at 15.
TEST (VeskLayout, ChosenRowsSitAtTheirPositionsWithTheirValues)
{
    struct Row
    {
        int position; // 1-based host position
        const char* id;
        const char* name;
        float start, end, defaultValue;
        int version;
    };
    const Row rows[] = {
        { 1, "osc1On", "Osc 1 On", 0.0f, 1.0f, 1.0f, 1 },
        { 3, "osc1Level", "Osc 1 Level", 0.0f, 1.0f, 0.75f, 1 },
        { 32, "osc2On", "Osc 2 On", 0.0f, 1.0f, 0.0f, 1 },
        { 63, "osc3On", "Osc 3 On", 0.0f, 1.0f, 0.0f, 1 },
        { 93, "osc3Route", "Osc 3 Routing", 0.0f, 3.0f, 0.0f, 1 },
        { 94, "flt1On", "Filter 1 On", 0.0f, 1.0f, 1.0f, 1 },
        { 96, "flt1Cutoff", "Filter 1 Cutoff", 20.0f, 20000.0f, 20000.0f, 1 },
        { 100, "flt1Slope", "Filter 1 Slope", 0.0f, 1.0f, 1.0f, 1 },
        { 112, "flt2On", "Filter 2 On", 0.0f, 1.0f, 0.0f, 1 },
        { 130, "fltRouting", "Filter Routing", 0.0f, 2.0f, 0.0f, 1 },
        { 141, "noiseKeytrack", "Noise Keytrack", 0.0f, 1.0f, 0.0f, 1 },
        { 142, "lfo1RateHz", "LFO 1 Rate", 0.01f, 200.0f, 2.0f, 1 },
        { 144, "lfo1RateSync", "LFO 1 Sync Rate", 0.0f, 15.0f, 8.0f, 1 },
        { 178, "env1Delay", "Env 1 Delay", 0.0f, 2.0f, 0.0f, 1 },
        { 188, "env1Vel", "Env 1 Velocity", 0.0f, 1.0f, 0.35f, 1 },
        { 199, "env2Vel", "Env 2 Velocity", 0.0f, 1.0f, 0.0f, 1 },
        { 222, "polyMax", "Voices", 1.0f, 64.0f, 16.0f, 1 },
        { 235, "arpRateSync", "Arp Rate", 0.0f, 15.0f, 11.0f, 1 },
        { 240, "fxEqOn", "EQ On", 0.0f, 1.0f, 0.0f, 1 },
        { 246, "fxDlyOn", "Delay On", 0.0f, 1.0f, 0.0f, 1 },
        { 249, "softClipOn", "Master Soft Clip", 0.0f, 1.0f, 1.0f, 1 },
        { 261, "dlyDivL", "Delay Div L", 0.0f, 15.0f, 8.0f, 1 },
        { 262, "dlyDivR", "Delay Div R", 0.0f, 15.0f, 6.0f, 1 },
        { 278, "eqLowGain", "EQ Low", -15.0f, 15.0f, 0.0f, 1 },
        { 303, "utlDc", "Utility DC Block", 0.0f, 1.0f, 1.0f, 1 },
        { 304, "macro1", "Macro 1", 0.0f, 1.0f, 0.0f, 1 },
        { 308, "mod1Depth", "Mod 1 Depth", -1.0f, 1.0f, 0.0f, 1 },
        { 355, "mod48Depth", "Mod 48 Depth", -1.0f, 1.0f, 0.0f, 1 },
        { 356, "outGain", "Output", -60.0f, 12.0f, 0.0f, 1 },
        { 357, "quality", "Quality", 0.0f, 2.0f, 1.0f, 1 },
        { 358, "governorOn", "Auto Governor", 0.0f, 1.0f, 1.0f, 1 },
        { 359, "drvOn", "Voice Drive", 0.0f, 1.0f, 0.0f, 2 },
        { 377, "polyGlide", "Chord Glide", 0.0f, 1.0f, 0.0f, 2 },
        { 378, "lfo1Fade", "LFO 1 Fade In", 0.0f, 5.0f, 0.0f, 2 },
        { 381, "lfo4Fade", "LFO 4 Fade In", 0.0f, 5.0f, 0.0f, 2 },
    };

    Fixture f;
    const auto& all = f.processor.getParameters();
    for (const auto& row : rows)
    {
        // Rows count from 1 as hosts do, the array from 0.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[row.position - 1]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->paramID, row.id) << row.position;
        EXPECT_EQ (p->getName (256), row.name) << row.id;
        EXPECT_EQ (p->getVersionHint(), row.version) << row.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.end) << row.id;
        // The default is stored as a 0 to 1 position, so it is turned back into the real unit
        // before comparing.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue, 1.0e-5f) << row.id;
    }

    // Every version-2 parameter sits in the last 23 positions.
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ (all[i]->getVersionHint(), i >= 358 ? 2 : 1) << i;
}

TEST (VeskLayout, CentresSitAtHalfAndOutputIsLinear)
{
    Fixture f;
    // The skewed ranges put a chosen value at the middle: 1000 Hz here, where a linear range would
    // give 10010. The ends must still be reached. Output has no skew, so its middle is -60 + 72 /
    // 2 = -24 dB.
    EXPECT_NEAR (f.realAt ("flt1Cutoff", 0.5f), 1000.0f, 0.05f);
    EXPECT_NEAR (f.realAt ("flt1Cutoff", 0.0f), 20.0f, 1.0e-3f);
    EXPECT_NEAR (f.realAt ("flt1Cutoff", 1.0f), 20000.0f, 0.05f);
    EXPECT_NEAR (f.realAt ("env1Attack", 0.5f), 0.2f, 1.0e-5f);
    EXPECT_NEAR (f.realAt ("lfo2RateHz", 0.5f), 3.0f, 1.0e-4f);
    EXPECT_NEAR (f.realAt ("lfo3Fade", 0.5f), 0.8f, 1.0e-5f);
    EXPECT_NEAR (f.realAt ("outGain", 0.5f), -24.0f, 1.0e-4f);
    EXPECT_NEAR (f.realAt ("osc1Level", 0.5f), 0.5f, 1.0e-6f);
}

TEST (VeskLayout, IdBuildersAndSyncDivisions)
{
    // The builders take numbers that start at 1, the same as the ids, not array indexes.
    EXPECT_EQ (vesk::oscParamId (3, "Route"), "osc3Route");
    EXPECT_EQ (vesk::fltParamId (2, "GlassKeytrack"), "flt2GlassKeytrack");
    EXPECT_EQ (vesk::envParamId (4, "Vel"), "env4Vel");
    EXPECT_EQ (vesk::lfoParamId (4, "StereoPhase"), "lfo4StereoPhase");
    EXPECT_EQ (vesk::modDepthParamId (48), "mod48Depth");

    Fixture f;
    // These four share one list of divisions. Sessions and defaults refer to a division by index,
    // so the spot checks at 5 and 15 guard its order.
    for (const auto* id : { "lfo1RateSync", "arpRateSync", "dlyDivL", "dlyDivR" })
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&f.parameter (id));
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices.size(), 16) << id;
        EXPECT_EQ (choice->choices[5], "1/2D");
        EXPECT_EQ (choice->choices[15], "1/64");
    }
    // A cast to a reference throws if subOct is not a choice, so no null check is needed here.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (f.parameter ("subOct")).choices,
               juce::StringArray ({ "-1", "-2" }));
}

TEST (VeskValueTexts, EachKindAsHostsShowIt)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Covers the switches between units and the rounding. From 1000 Hz the text changes to kHz
    // with two decimals, while 999.9 stays in Hz. Envelope times are held in seconds but shown in
    // ms below one second. Delay times are held in ms and drop unneeded decimals: "350 ms" but
    // "350.25 ms". The slowest LFO rate, 0.01, rounds to "0.0 Hz".
    const Case cases[] = {
        { "flt1Cutoff", 1000.0f, "1.00 kHz" },
        { "flt1Cutoff", 999.9f, "999.9 Hz" },
        { "flt1Cutoff", 20000.0f, "20.00 kHz" },
        { "lfo1RateHz", 0.01f, "0.0 Hz" },
        { "env1Attack", 0.005f, "5.0 ms" },
        { "env1Attack", 0.25f, "250.0 ms" },
        { "env1Attack", 1.0f, "1.00 s" },
        { "dlyTimeL", 350.0f, "350 ms" },
        { "dlyTimeL", 350.25f, "350.25 ms" },
        { "cmpThreshold", -18.0f, "-18.0 dB" },
        { "osc1Fine", 0.0f, "0.0 ct" },
        { "osc1Level", 0.75f, "0.75" },
        { "bassMonoHz", 100.0f, "100.00" },
        { "masterTune", -12.5f, "-12.5 ct" },
        { "revPreDelay", 12.0f, "12 ms" },
        { "revDecay", 2.2f, "2.20 s" },
        { "drvDrive", 12.0f, "12.0 dB" },
        { "choRate", 0.4f, "0.40" },
        { "lfo1Fade", 1.5f, "1.50" },
        { "eqMidFreq", 900.0f, "900.0 Hz" },
    };

    // The function each parameter carries, on its real value.
    const auto& table = vesk::parameterTable();
    // Calls the text function with the real value, so rounding in the 0 to 1 conversion cannot
    // disturb the last digit.
    const auto text = [&table] (const char* id, float value, int maximumLength)
    {
        const int index = table.indexOf (id);
        EXPECT_GE (index, 0) << id;
        return table[index].spec->toText (value, maximumLength);
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (c.id, c.value, 1024), c.text) << c.id << " " << c.value;

    // A host asking for four characters still gets the whole text.
    EXPECT_EQ (text ("flt1Cutoff", 1000.0f, 4), "1.00 kHz");

    // And through the parameter as a host reads it.
    Fixture f;
    EXPECT_EQ (f.textOf ("cmpThreshold", -18.0f), "-18.0 dB");
    EXPECT_EQ (f.textOf ("env1Attack", 0.25f), "250.0 ms");
}

TEST (VeskValueTexts, TypedValuesReadTheUnitWordsTheTextsShow)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float expected; // in the parameter's own unit
    };
    // A unit word scales into the parameter's own unit, and a bare number is taken as already in
    // it. The same word can therefore act differently: "250.0 ms" becomes 0.25 for an envelope
    // held in seconds, and "350 ms" stays 350 for a delay held in ms, where "0.5 s" becomes 500.
    const Case cases[] = {
        { "flt1Cutoff", "1.50 kHz", 1500.0f },  { "flt1Cutoff", "250 Hz", 250.0f },
        { "flt1Cutoff", "440", 440.0f },        { "env1Attack", "250.0 ms", 0.25f },
        { "env1Attack", "1.00 s", 1.0f },       { "env1Attack", "0.5", 0.5f },
        { "dlyTimeL", "0.5 s", 500.0f },        { "dlyTimeL", "350 ms", 350.0f },
        { "cmpThreshold", "-18.0 dB", -18.0f }, { "osc1Fine", "-25.0 ct", -25.0f },
        { "osc1Level", "0.25", 0.25f },
    };

    Fixture f;
    for (const auto& c : cases)
    {
        auto& p = f.parameter (c.id);
        // The parsed result is a 0 to 1 position and is converted back. The tolerance grows with
        // the value because the conversion error does: about 0.15 at 1500 Hz but 0.000035 at 0.25
        // s. The constant part keeps it above zero for small values.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.typed)), c.expected,
                     std::abs (c.expected) * 1.0e-4f + 1.0e-5f)
            << c.id << " " << c.typed;
    }
}
