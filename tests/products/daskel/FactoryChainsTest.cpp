/*
 * Checks the table of factory chains, what loading one does to the processor, and the target
 * profiles that go with the chains. A chain lists only some parameters; a load sets those, returns
 * others to their defaults and keeps the mode and the bypasses. The same index selects a chain and
 * its stored target record, so the order of both tables matters. Many expectations therefore name
 * fixed positions, and moving a chain means changing them together.
 */
#include "products/daskel/presets/FactoryChains.h"
#include "products/daskel/presets/FactoryTargetTable.h"
#include "products/daskel/presets/FactoryTargets.h"
#include "tests/products/daskel/DaskelProcessorHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace daskel::test;
using daskel::presets::factoryChains;
using daskel::presets::factoryTargetProfile;

namespace
{
// Gives the first chain of that exact name, or -1. loadFactoryChain ignores -1, so a misspelled
// name loads nothing instead of failing here.
int chainIndexOf (const char* name)
{
    const auto& chains = factoryChains();
    for (size_t i = 0; i < chains.size(); ++i)
        if (juce::String (chains[i].name) == name)
            return (int)i;
    return -1;
}

// Counts the host notifications a processor sends.
struct NotificationCounter : juce::AudioProcessorListener
{
    int changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    // Not counted: only parameter changes matter to the repeated load, not general notices about
    // the processor.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST (DaskelFactoryChains, TableOrderNamesAndStyles)
{
    const auto& chains = factoryChains();
    // An assertion, because the fixed indices up to 65 below would otherwise read past the end of
    // a shorter table.
    ASSERT_EQ (chains.size(), 66u);
    EXPECT_STREQ (chains[0].name, "Glass Lead");
    EXPECT_STREQ (chains[65].name, "Master Take");
    EXPECT_STREQ (chains[23].name, "Auto Glide");
    EXPECT_STREQ (chains[26].name, "Pain Tune");
    EXPECT_STREQ (chains[45].name, "Learn 01 The Trim");
    EXPECT_STREQ (chains[55].description, "Delay and plate with heavy duck; hear tails bloom BETWEEN words.");

    std::map<juce::String, int> styles;
    for (size_t i = 0; i < chains.size(); ++i)
    {
        ++styles[chains[i].style];
        // Compares two conditions, so it fails both for a teaching chain outside 45 to 56 and for
        // another style inside that range.
        EXPECT_EQ (juce::String (chains[i].style) == "Learn", i >= 45 && i <= 56) << i;
        EXPECT_TRUE (juce::String (chains[i].description).endsWithChar ('.')) << i;
        EXPECT_GE (chains[i].values.size(), 5u);
        EXPECT_LE (chains[i].values.size(), 15u);
    }
    // The counts add up to the 66 chains, and comparing whole maps also catches a misspelled
    // style, which would appear as an extra key.
    const std::map<juce::String, int> expected{ { "Learn", 12 }, { "Pop", 14 }, { "RnB", 8 },     { "Rap", 7 },
                                                { "Drill", 8 },  { "Rock", 7 }, { "Country", 5 }, { "Voice", 5 } };
    EXPECT_EQ (styles, expected);
}

// Every value names a parameter of the layout (never one a load keeps) and
// is already a legal value of it.
TEST (DaskelFactoryChains, EveryValueIsLegalForItsParameter)
{
    DaskelAudioProcessor p;
    for (const auto& chain : factoryChains())
        for (const auto& value : chain.values)
        {
            SCOPED_TRACE (juce::String (chain.name) + " " + value.id);
            // The null check has to be an assertion, since the range is read through this pointer
            // next.
            auto* parameter = p.parameters.getParameter (value.id);
            ASSERT_NE (parameter, nullptr);
            EXPECT_FALSE (daskel::presets::isKeptOnChainLoad (value.id));
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value.value, range.start);
            EXPECT_LE (value.value, range.end);
            // Being inside the range isn't enough: a value between two steps would be moved by
            // snapping, and the table would then state something other than what is played.
            EXPECT_NEAR (range.snapToLegalValue (value.value), value.value, 1.0e-4f);
        }
}

TEST (DaskelFactoryChains, FirstTakeSetsItsFiveAndKeepsModeAndBypasses)
{
    DaskelAudioProcessor p;
    // Leaves other values behind, so the loop below shows that chain 7 resets what it doesn't list
    // and doesn't merely add to an untouched instance.
    p.loadFactoryChain (chainIndexOf ("Open Sky")); // something else first
    setValue (p, "mode", 0.0f);                     // away from its default (Mix)
    setValue (p, "bypass", 1.0f);
    setValue (p, "gmBypass", 1.0f);
    p.loadFactoryChain (7);

    // The whole content of chain 7, in real units. Parameters outside this map and the three kept
    // ones must be at their defaults.
    const std::map<juce::String, float> set{
        { "tuneAmount", 0.7f }, { "tuneSpeed", 0.3f }, { "c1On", 0.0f }, { "revMix", 0.1f }, { "riderRange", 4.0f }
    };
    for (auto* parameter : p.getParameters())
    {
        // The id and the range belong to RangedAudioParameter, while getParameters returns the
        // base type.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->paramID;
        // The kept parameters are tested first, against the values set above. Their order before
        // the default branch matters, as that branch would demand a reset of them.
        if (id == "mode")
            EXPECT_EQ (ranged->getValue(), 0.0f);
        else if (id == "bypass" || id == "gmBypass")
            EXPECT_EQ (ranged->getValue(), 1.0f) << id;
        else if (set.count (id) > 0)
            EXPECT_NEAR (getValue (p, id), set.at (id), 1.0e-4f) << id;
        else
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f) << id;
    }
    EXPECT_EQ (p.getPresetName(), "First Take");
}

TEST (DaskelFactoryChains, OpenSkyChoosesHalfNoteDelayAndHall)
{
    DaskelAudioProcessor p;
    p.loadFactoryChain (5);
    // Choices are compared by index; for revSpace, 3 is "Hall".
    EXPECT_EQ (getValue (p, "dlySync"), 5.0f);
    EXPECT_EQ (getValue (p, "revSpace"), 3.0f);
    EXPECT_NEAR (getValue (p, "revDecay"), 3.2f, 1.0e-4f);
}

// A chain with a target holds it and explains its fit; a teaching chain
// clears target and texts, and loaded again tells the host nothing.
TEST (DaskelFactoryChains, TargetsTextsAndARepeatedLearnLoad)
{
    DaskelAudioProcessor p;
    p.loadFactoryChain (0);
    ASSERT_TRUE (p.targetProfile.isPresent());
    EXPECT_EQ (p.targetProfile.presetTarget, "Glass Lead");
    EXPECT_EQ (p.fitOrigin, 1);
    EXPECT_EQ (p.parameters.state["fitTune"].toString(), "Tune as authored.");
    // Planted by hand so that the next load has a user preset mark to remove.
    p.parameters.state.setProperty ("presetSource", "user", nullptr);

    const int epoch = p.analysisEpoch.load();
    p.loadFactoryChain (45);
    // One load raises the epoch by exactly one, even when it clears the target instead of setting
    // it.
    EXPECT_EQ (p.analysisEpoch.load(), epoch + 1);
    EXPECT_FALSE (p.targetProfile.isPresent());
    EXPECT_FALSE (p.isUserPresetShown());
    EXPECT_FALSE (p.parameters.state.hasProperty ("presetSource"));
    // The properties have to be gone, not just empty, or a saved state would still carry them.
    for (const auto* key : daskel::match::kFitTextKeys)
        EXPECT_FALSE (p.parameters.state.hasProperty (key)) << key;
    EXPECT_EQ (p.fitReport.texts[0], "");
    EXPECT_EQ (p.loadDepth.load(), 0);

    // Listening starts only now, after the first load of chain 45 has done its changes. The second
    // finds the values already in place and must not send them again.
    NotificationCounter counter;
    p.addListener (&counter);
    p.loadFactoryChain (45);
    p.removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);

    // One below and one above the valid indices 0 to 65: both are ignored, and the name of the
    // last chain loaded stays.
    p.loadFactoryChain (-1);
    p.loadFactoryChain (66);
    EXPECT_EQ (p.getPresetName(), "Learn 01 The Trim");
}

TEST (DaskelFactoryTargets, StoredRecordsAsProfiles)
{
    // Outside the table the result is a profile with zero confidence and no name, so callers
    // needn't check the index first.
    for (int index : { -1, 66 })
    {
        const auto p = factoryTargetProfile (index);
        EXPECT_EQ (p.confidence, 0.0f) << index;
        EXPECT_TRUE (p.presetTarget.isEmpty()) << index;
    }

    const auto glass = factoryTargetProfile (0);
    EXPECT_EQ (glass.version, 2);
    EXPECT_EQ (glass.source, 0);
    EXPECT_FLOAT_EQ (glass.confidence, 0.85f);
    EXPECT_EQ (glass.presetTarget, "Glass Lead");
    EXPECT_FLOAT_EQ (glass.refLoudnessLufs, -26.04f);
    EXPECT_EQ (glass.tuneStyle, 0);
    EXPECT_FLOAT_EQ (glass.tonalDb[0], 1.08f);
    EXPECT_FLOAT_EQ (glass.tonalDb[39], -9.25f);
    EXPECT_FLOAT_EQ (glass.density, 0.323f);
    EXPECT_FLOAT_EQ (glass.wetRatio, 0.332f);
    EXPECT_EQ (factoryTargetProfile (62).tuneStyle, 1);
    EXPECT_EQ (factoryTargetProfile (22).tuneStyle, 2);
    EXPECT_FLOAT_EQ (factoryTargetProfile (60).tonalDb[0], -16.01f);
    EXPECT_FLOAT_EQ (factoryTargetProfile (56).refLoudnessLufs, -21.49f);
    // Teaching chains have a stored record too, although loading chain 45 leaves the processor
    // without a target. The choice is made by the load, not by this table.
    EXPECT_EQ (factoryTargetProfile (45).presetTarget, "Learn 01 The Trim");

    // A record of zeros gives no confidence. A small value in entry 48 is enough to raise it to
    // the fixed 0.85; the confidence doesn't scale with the entry.
    daskel::presets::TargetRecord record{};
    EXPECT_EQ (daskel::presets::targetProfile (record).confidence, 0.0f);
    record[48] = 0.002f;
    EXPECT_FLOAT_EQ (daskel::presets::targetProfile (record).confidence, 0.85f);
    // The style is stored as a float and cut, not rounded: 1.9 gives 1.
    record[47] = 1.9f;
    EXPECT_EQ (daskel::presets::targetProfile (record).tuneStyle, 1);

    const auto& voice = daskel::presets::builtOnVoiceProfile();
    EXPECT_FLOAT_EQ (voice.tonalDb[6], 32.58f);
    EXPECT_FLOAT_EQ (voice.refLoudnessLufs, -30.47f);
    EXPECT_FLOAT_EQ (voice.decayEstimateS, 1.631f);
}

// The records the generator wrote keep to the stated bounds, curve shape
// and tune styles.
TEST (DaskelFactoryTargets, GeneratedRecordsKeepToTheBounds)
{
    // Indices of the chains whose tune style is 2. Like the other fixed positions, they shift if a
    // chain is inserted before them.
    const std::set<int> hardTuned{ 20, 22, 23, 24, 25, 26, 27, 28, 49, 59, 63 };
    for (int i = 0; i < 66; ++i)
    {
        SCOPED_TRACE (i);
        const auto p = factoryTargetProfile (i);
        // The bounds mean nothing for an empty profile, so the test stops at the first one
        // missing.
        ASSERT_TRUE (p.isPresent());
        EXPECT_GE (p.density, 0.0f);
        EXPECT_LE (p.density, 0.625f);
        EXPECT_GE (p.stVarianceLu, 1.75f);
        EXPECT_LE (p.stVarianceLu, 3.53f);
        EXPECT_GE (p.crestDb, 11.8f);
        EXPECT_LE (p.crestDb, 17.55f);
        EXPECT_GE (p.sibilanceRatioDb, -32.64f);
        EXPECT_LE (p.sibilanceRatioDb, -27.14f);
        EXPECT_GE (p.wetRatio, 0.332f);
        EXPECT_LE (p.wetRatio, 0.608f);
        EXPECT_GE (p.decayEstimateS, 0.581f);
        EXPECT_LE (p.decayEstimateS, 1.997f);
        EXPECT_FLOAT_EQ (p.spaceConfidence, 0.7f);
        EXPECT_GE (p.refLoudnessLufs, -31.68f);
        EXPECT_LE (p.refLoudnessLufs, -21.49f);
        // Three cases: 2 for the set above, 1 for index 62 alone and 0 for the rest.
        EXPECT_EQ (p.tuneStyle, hardTuned.count (i) > 0 ? 2 : (i == 62 ? 1 : 0));
        // Its first band is -16.01, far below the 0 to 2.5 asked for next. The skip comes after
        // the general bounds, so those still hold for this record; only the curve shape is left
        // out.
        if (i == 60)
            continue; // the thin filtered voice is given in full
        EXPECT_GE (p.tonalDb[0], 0.0f);
        EXPECT_LE (p.tonalDb[0], 2.5f);
        // The end iterator is exclusive, so this covers bands 4 to 8: the highest of them must lie
        // between 28 and 33, while the others may be lower.
        EXPECT_GE (*std::max_element (p.tonalDb.begin() + 4, p.tonalDb.begin() + 9), 28.0f);
        EXPECT_LE (*std::max_element (p.tonalDb.begin() + 4, p.tonalDb.begin() + 9), 33.0f);
        // Here each band from 9 to 20 must keep to the range by itself, not just the highest.
        for (int b = 9; b <= 20; ++b)
        {
            EXPECT_GE (p.tonalDb[(size_t)b], 20.0f) << b;
            EXPECT_LE (p.tonalDb[(size_t)b], 28.0f) << b;
        }
        // Bands 24 to 27: one of them below 2 is enough, so the dip may sit at a different band in
        // each record.
        EXPECT_LT (*std::min_element (p.tonalDb.begin() + 24, p.tonalDb.begin() + 28), 2.0f);
        // Band 39 is the last; chain 0, for example, has -9.25 there.
        EXPECT_GE (p.tonalDb[39], -15.0f);
        EXPECT_LE (p.tonalDb[39], -6.0f);
    }
}
