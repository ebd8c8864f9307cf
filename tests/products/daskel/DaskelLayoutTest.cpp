/*
 * Holds a hand-written table of the processor's parameters and compares it, row by row, with the
 * list a constructed processor hands to its host. Small builder functions turn each table line
 * into a record tagged with a kind, and that kind later selects which JUCE parameter class and
 * which range details are checked. Records are matched by position alone, so the order in which
 * the table is built is part of what is tested. A second test pins the strings returned by the
 * functions that assemble ids from an index and a suffix.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The 131 parameters as hosts see them, written out from the layout.

namespace
{
// The kind decides which JUCE class the parameter must have and how the test reads stepOrCentre.
enum class Kind
{
    stepped, // min, max, step
    centred, // min, max, centre at half travel
    toggle,
    choice
};

// One expected parameter. The limits and the default are in the parameter's own units, not in the
// normalised 0 .. 1 a host uses, so the test converts before comparing.
struct Row
{
    std::string id, name;
    Kind kind;
    // stepOrCentre is the increment for a stepped row and the value at half travel for a centred
    // one. Toggle and choice rows fill it too, but the test does not compare it for them.
    float min = 0.0f, max = 1.0f, stepOrCentre = 0.0f, defaultValue = 0.0f;
    std::vector<std::string> choices = {};
};

Row stepped (std::string id, std::string name, float min, float max, float step, float def)
{
    return { std::move (id), std::move (name), Kind::stepped, min, max, step, def };
}

// A centred range is skewed: for 20 .. 400 with centre 90, half travel must give 90, where a
// linear range would give 210.
Row centred (std::string id, std::string name, float min, float max, float centre, float def)
{
    return { std::move (id), std::move (name), Kind::centred, min, max, centre, def };
}

Row toggle (std::string id, std::string name, bool on)
{
    return { std::move (id), std::move (name), Kind::toggle, 0.0f, 1.0f, 0.0f, on ? 1.0f : 0.0f };
}

// The upper limit follows from the item count, since a choice's value is its index: seven items
// give 0 .. 6. The default is such an index as well.
Row choice (std::string id, std::string name, std::vector<std::string> items, int def)
{
    // A braced list is evaluated left to right, so items.size() is read before items is moved
    // from. Moving the items ahead of the maximum would break that.
    return { std::move (id), std::move (name), Kind::choice,     0.0f, (float)items.size() - 1.0f,
             1.0f,           (float)def,       std::move (items) };
}

// Builds the rows in host order. A row's position in the vector is the parameter index it is
// checked against, so inserting or moving one shifts the expectation for every row after it.
std::vector<Row> expectedLayout()
{
    const std::vector<std::string> keys = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    std::vector<Row> rows = {
        choice ("mode", "Mode", { "Track", "Mix" }, 1),
        stepped ("inGain", "Input Gain", -24, 24, 0.01f, 0),
        stepped ("outGain", "Output Gain", -24, 24, 0.01f, 0),
        toggle ("bypass", "Bypass", false),
        toggle ("gmBypass", "Gain-Matched Bypass", false),
        stepped ("matchAmount", "Match Amount", 0, 150, 0.1f, 100),
        stepped ("macroTune", "Tune", 0, 1, 0.001f, 0.5f),
        stepped ("macroClean", "Clean", 0, 1, 0.001f, 0.5f),
        stepped ("macroTone", "Tone", 0, 1, 0.001f, 0.5f),
        stepped ("macroBody", "Body", 0, 1, 0.001f, 0.5f),
        stepped ("macroSpace", "Space", 0, 1, 0.001f, 0.5f),
        stepped ("macroLevel", "Level", 0, 1, 0.001f, 0.5f),
        toggle ("inHpOn", "HP Filter", true),
        centred ("inHpFreq", "HP Frequency", 20, 400, 90, 80),
        toggle ("gateOn", "Gate", false),
        stepped ("gateThresh", "Gate Threshold", -80, 0, 0.1f, -55),
        stepped ("gateRange", "Gate Range", 0, 40, 0.1f, 18),
        centred ("gateRelease", "Gate Release", 20, 500, 100, 120),
        toggle ("breathOn", "Breath Control", true),
        stepped ("breathAmt", "Breath Amount", 0, 1, 0.001f, 0.4f),
        stepped ("breathSens", "Breath Sensitivity", 0, 1, 0.001f, 0.5f),
        toggle ("cleanOn", "Cleanup", false),
        stepped ("cleanAmt", "Cleanup Amount", 0, 1, 0.001f, 0.3f),
        toggle ("tuneOn", "Tune", true),
        choice ("tunePath", "Tune Path", { "Classic", "Natural" }, 1),
        choice ("tuneKey", "Key", keys, 0),
        choice ("tuneScale", "Scale",
                { "Chromatic", "Major", "Minor", "Harmonic Minor", "Dorian", "Mixolydian", "Major Pentatonic",
                  "Minor Pentatonic" },
                0),
        stepped ("tuneAmount", "Correction", 0, 1, 0.001f, 1),
        stepped ("tuneSpeed", "Retune Speed", 0, 1, 0.001f, 0.5f),
        stepped ("tuneHumanize", "Humanize", 0, 1, 0.001f, 0.3f),
        stepped ("tuneThroat", "Throat", -1, 1, 0.001f, 0),
    };
    // Note ids count from 0 while the names come from the key list: n = 1 gives "tuneNote1" and
    // "Note C#". These twelve rows take indices 31 to 42.
    for (int n = 0; n < 12; ++n)
        rows.push_back (toggle ("tuneNote" + std::to_string (n), "Note " + keys[(size_t)n], true));
    const float eqFrequencies[] = { 120, 350, 1200, 4000, 10000 };
    // Bands count from 1 in ids and names, but the frequency array counts from 0, hence n - 1:
    // band 3 defaults to 1200. Each band adds its four rows together, so the order is band by
    // band, not all switches first.
    for (int n = 1; n <= 5; ++n)
    {
        const auto band = std::to_string (n);
        rows.push_back (toggle ("eq" + band + "On", "EQ " + band, false));
        // The centre is about the geometric middle of the range, √(20 × 20000) ≈ 632, which puts
        // equal travel on either side of it for equal frequency ratios. The Q row below does the
        // same with √(0.3 × 10) ≈ 1.73.
        rows.push_back (
            centred ("eq" + band + "Freq", "EQ " + band + " Frequency", 20, 20000, 632, eqFrequencies[n - 1]));
        rows.push_back (stepped ("eq" + band + "Gain", "EQ " + band + " Gain", -15, 15, 0.01f, 0));
        rows.push_back (centred ("eq" + band + "Q", "EQ " + band + " Q", 0.3f, 10, 1.73f, 0.9f));
    }
    // Only the first and last bands have a type, and both type rows come after all twenty band
    // rows instead of beside their own bands.
    rows.push_back (choice ("eq1Type", "EQ 1 Type", { "Shelf", "Bell", "Cut" }, 0));
    rows.push_back (choice ("eq5Type", "EQ 5 Type", { "Shelf", "Bell", "Cut" }, 0));
    for (auto row : { toggle ("dhOn", "De-Harsh", true), stepped ("dhAmt", "De-Harsh Amount", 0, 1, 0.001f, 0.35f),
                      stepped ("dhSpeed", "De-Harsh Speed", 0, 1, 0.001f, 0.5f), toggle ("deOn", "De-Ess", true),
                      stepped ("deAmt", "De-Ess Amount", 0, 1, 0.001f, 0.4f),
                      centred ("deFreq", "De-Ess Frequency", 3000, 12000, 6000, 6500),
                      toggle ("deListen", "De-Ess Listen", false) })
        rows.push_back (row);
    // The values in which the two compressors differ. These are defaults only; the limits, steps
    // and centres are written once in the loop and shared.
    struct Unit
    {
        std::string name;
        float amount, speed, ratio, attack, release;
    };
    const Unit units[] = { { "FET", 0.35f, 0.7f, 4, 1, 120 }, { "Opto", 0.30f, 0.3f, 2.5f, 10, 400 } };
    // The id prefix counts from 1 and the array from 0: n = 2 gives "c2Ratio", named "Opto Ratio",
    // with default 2.5. All eleven rows of one unit precede those of the other.
    for (int n = 1; n <= 2; ++n)
    {
        const auto c = "c" + std::to_string (n);
        const auto& u = units[n - 1];
        rows.push_back (toggle (c + "On", u.name, true));
        rows.push_back (stepped (c + "Amount", u.name + " Amount", 0, 1, 0.001f, u.amount));
        rows.push_back (stepped (c + "Speed", u.name + " Speed", 0, 1, 0.001f, u.speed));
        rows.push_back (stepped (c + "Blend", u.name + " Blend", 0, 1, 0.001f, 1));
        rows.push_back (toggle (c + "Manual", u.name + " Manual", false));
        rows.push_back (stepped (c + "Thresh", u.name + " Threshold", -60, 0, 0.1f, -24));
        rows.push_back (centred (c + "Ratio", u.name + " Ratio", 1.5f, 20, 4, u.ratio));
        rows.push_back (stepped (c + "Knee", u.name + " Knee", 0, 24, 0.1f, 6));
        rows.push_back (centred (c + "Attack", u.name + " Attack", 0.1f, 100, 5, u.attack));
        rows.push_back (centred (c + "Release", u.name + " Release", 20, 2000, 250, u.release));
        rows.push_back (centred (c + "ScHp", u.name + " SC High-Pass", 20, 500, 100, 100));
    }
    // The last 37 rows, indices 94 to 130, which bring the table to its full length.
    for (auto row : {
             toggle ("satOn", "Saturation", true),
             choice ("satType", "Saturation Type", { "Tape", "Tube", "Present" }, 1),
             stepped ("satDrive", "Drive", 0, 1, 0.001f, 0.25f),
             stepped ("satTone", "Saturation Tone", -1, 1, 0.001f, 0),
             stepped ("satMix", "Saturation Mix", 0, 1, 0.001f, 1),
             toggle ("airOn", "Air", true),
             stepped ("airAmt", "Air Amount", 0, 1, 0.001f, 0.3f),
             centred ("airFreq", "Air Frequency", 8000, 16000, 11300, 12000),
             toggle ("dblOn", "Double", false),
             choice ("dblVoices", "Double Voices", { "2", "4" }, 0),
             stepped ("dblDetune", "Double Detune", 0, 50, 0.1f, 12),
             stepped ("dblTime", "Double Time Spread", 0, 40, 0.1f, 15),
             stepped ("dblFormant", "Double Formant Spread", 0, 1, 0.001f, 0.2f),
             stepped ("dblWidth", "Double Width", 0, 1, 0.001f, 0.8f),
             stepped ("dblLevel", "Double Level", 0, 1, 0.001f, 0.5f),
             toggle ("dlyOn", "Delay", false),
             choice ("dlySync", "Delay Sync", { "Slap 80", "Slap 120", "1/8", "1/8 Dot", "1/4", "1/2", "Free" }, 4),
             centred ("dlyTimeMs", "Delay Time", 30, 1200, 250, 250),
             stepped ("dlyFeedback", "Delay Feedback", 0, 0.9f, 0.001f, 0.35f),
             stepped ("dlyTone", "Delay Tone", -1, 1, 0.001f, -0.2f),
             toggle ("dlyPingPong", "Ping-Pong", false),
             stepped ("dlyMix", "Delay Mix", 0, 1, 0.001f, 0.18f),
             stepped ("dlyDuck", "Delay Duck", 0, 1, 0.001f, 0.6f),
             toggle ("revOn", "Reverb", true),
             choice ("revSpace", "Space", { "Booth", "Plate", "Room", "Hall", "Chamber" }, 1),
             centred ("revDecay", "Reverb Decay", 0.3f, 8, 1.6f, 1.6f),
             stepped ("revPreDelay", "Pre-Delay", 0, 200, 0.1f, 40),
             stepped ("revTone", "Reverb Tone", -1, 1, 0.001f, 0),
             stepped ("revWidth", "Reverb Width", 0, 1, 0.001f, 0.9f),
             stepped ("revMix", "Reverb Mix", 0, 1, 0.001f, 0.15f),
             stepped ("revDuck", "Reverb Duck", 0, 1, 0.001f, 0.5f),
             toggle ("riderOn", "Rider", true),
             stepped ("riderTarget", "Rider Target", -30, -12, 0.1f, -18),
             stepped ("riderSpeed", "Rider Speed", 0, 1, 0.001f, 0.5f),
             stepped ("riderRange", "Rider Range", 0, 12, 0.1f, 6),
             toggle ("limOn", "Limiter", true),
             stepped ("limCeiling", "Limiter Ceiling", -6, 0, 0.01f, -1),
         })
        rows.push_back (row);
    return rows;
}
} // namespace

TEST (DaskelLayout, EveryParameterInHostOrder)
{
    DaskelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    const auto rows = expectedLayout();
    // Both sizes are asserted before the loop, so a row missing from the table is told apart from
    // one missing in the processor, and the loop indexes both lists within bounds.
    ASSERT_EQ (rows.size(), 131u);
    ASSERT_EQ (parameters.size(), 131);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        // The id and the range belong to RangedAudioParameter, not to the base class the list
        // holds. The assertion ends the test on a failed cast, before the pointer is used.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int)i]);
        ASSERT_NE (p, nullptr) << row.id;
        SCOPED_TRACE (row.id);
        EXPECT_EQ (p->getParameterID(), juce::String (row.id));
        EXPECT_EQ (p->getName (100), juce::String (row.name));
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getLabel(), "");
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.min);
        EXPECT_FLOAT_EQ (range.end, row.max);
        // getDefaultValue() is normalised, so it is converted back to real units first. The
        // tolerance grows with the value: 1.2 for a default of 12000, but never less than 0.0001.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue,
                     1.0e-4f * std::max (1.0f, std::abs (row.defaultValue)));

        switch (row.kind)
        {
        case Kind::stepped:
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            EXPECT_FLOAT_EQ (range.interval, row.stepOrCentre);
            // A skew of 1 means linear travel, which separates these rows from the centred ones.
            EXPECT_FLOAT_EQ (range.skew, 1.0f);
            break;
        case Kind::centred:
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            // An interval of 0 means the value is not snapped to steps.
            EXPECT_EQ (range.interval, 0.0f);
            // The skew factor is not compared directly; its effect is, by converting half travel.
            // The tolerance is relative to the centre, which works because every centre in the
            // table is positive.
            EXPECT_NEAR (p->convertFrom0to1 (0.5f), row.stepOrCentre, 1.0e-4f * row.stepOrCentre);
            break;
        case Kind::toggle:
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
            break;
        case Kind::choice:
        {
            auto* asChoice = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (asChoice, nullptr);
            // Equal counts are required before the loop, so an extra or missing item stops the
            // test here. The item order matters too, because the value is an index.
            ASSERT_EQ (asChoice->choices.size(), (int)row.choices.size());
            for (size_t k = 0; k < row.choices.size(); ++k)
                EXPECT_EQ (asChoice->choices[(int)k], juce::String (row.choices[k]));
            break;
        }
        }
    }

    // Compares pointers: the host's bypass must be the listed parameter itself, at index 3 after
    // mode, input gain and output gain, and not the gain-matched one that follows.
    EXPECT_EQ (processor.getBypassParameter(), parameters[3]);
    EXPECT_EQ (processor.getName(), "Daskel Vocal Chain");
}

// The band and compressor helpers take an index from 0 and write it from 1, so 2 becomes
// "eq3Gain". The note helper writes its index unchanged: 11 stays 11.
TEST (DaskelLayout, IdHelpers)
{
    EXPECT_EQ (daskel::params::eqParamId (2, "Gain"), "eq3Gain");
    EXPECT_EQ (daskel::params::compParamId (0, "Ratio"), "c1Ratio");
    EXPECT_EQ (daskel::params::compParamId (1, "ScHp"), "c2ScHp");
    EXPECT_EQ (daskel::params::tuneNoteId (11), "tuneNote11");
    EXPECT_EQ (daskel::paramId (daskel::compParam (1, daskel::CompMember::release)), "c2Release");
    EXPECT_EQ (daskel::paramId (daskel::eqParam (4, daskel::EqMember::q)), "eq5Q");
}
