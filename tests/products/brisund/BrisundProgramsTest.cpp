/*
 * Checks the six factory programs through the processor's program interface: their names, the
 * values each one sets, and what loading does to everything else. Loading resets all parameters to
 * their defaults and then applies the program's own values, so the tests look at untouched
 * parameters as closely as at the listed ones. A load also records the program index in
 * sharedName, requests an engine reset and renews the link-all reference thresholds. No audio is
 * run.
 */
#include "tests/products/brisund/BrisundTestHelpers.h"

#include <gtest/gtest.h>

using namespace brisund::test;

TEST (BrisundPrograms, NamesAndRange)
{
    MultibandCompressAudioProcessor p;
    const char* const names[] = { "Default",          "Vocal De-Ess",     "Bass Tightener",
                                  "Mastering Gentle", "Presence Control", "Pumpy Multi" };
    ASSERT_EQ (p.getNumPrograms(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (p.getProgramName (i), names[i]);
    EXPECT_EQ (p.getProgramName (6), "");
    EXPECT_EQ (p.getProgramName (-1), "");

    // Moves one parameter off its default, so that a rejected index that still reset the
    // parameters would show up in the comparison.
    setValue (p, "mix", 1.5f);
    const auto before = allValues (p);
    for (int index : { 6, -1 })
    {
        // An index just past either end is ignored: the program stays 0, the shared name holds no
        // factory index and no value moves.
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.sharedName.get().factoryIndex, -1);
        EXPECT_EQ (allValues (p), before);
    }
}

// Each program's listed values, and no parameter but those off its default.
TEST (BrisundPrograms, ProgramsHoldTheirListedValuesOnly)
{
    using Values = std::vector<std::pair<const char*, float>>;
    // Real values, or 0 and 1 for switches. Values left at their default are not listed, except
    // the two releases of program 4.
    const std::pair<int, Values> programs[] = {
        { 1,
          { { "band1_on", 0 },
            { "band2_on", 0 },
            { "band3_on", 0 },
            { "band4_on", 0 },
            { "band5_thresh", -30 },
            { "band5_ratio", 6 },
            { "band5_attack", 0.5f },
            { "band5_release", 60 },
            { "band5_detHpfHz", 200 },
            { "band6_thresh", -28 },
            { "band6_ratio", 8 },
            { "band6_attack", 0.3f },
            { "band6_release", 50 },
            { "band6_detHpfHz", 200 },
            { "xover4", 5000 },
            { "xover5", 9000 } } },
        { 2,
          { { "xover1", 100 },
            { "xover2", 300 },
            { "band1_thresh", -26 },
            { "band1_ratio", 5 },
            { "band1_attack", 15 },
            { "band1_release", 180 },
            { "band1_makeup", 2 },
            { "band1_detHpfHz", 30 },
            { "band2_thresh", -22 },
            { "band2_ratio", 3.5f },
            { "band2_release", 150 } } },
        { 4,
          { { "band4_thresh", -26 },
            { "band4_ratio", 3 },
            { "band4_attack", 5 },
            { "band4_release", 120 },
            { "band5_thresh", -24 },
            { "band5_ratio", 3 },
            { "band5_attack", 5 },
            { "band5_release", 120 } } },
        { 5,
          { { "band1_thresh", -28 },
            { "band1_ratio", 8 },
            { "band1_attack", 8 },
            { "band1_release", 90 },
            { "band1_makeup", 3 },
            { "band2_thresh", -24 },
            { "band2_ratio", 6 },
            { "band2_release", 110 },
            { "brisundOut", 0.25f } } },
        { 3, {} }, // Mastering Gentle: 36 values, checked on their own below
        { 0, {} },
    };
    // One instance loads all the programs in turn, so anything left over from the previous one
    // would raise the next count.
    MultibandCompressAudioProcessor p;
    for (const auto& [index, listed] : programs)
    {
        SCOPED_TRACE (index);
        p.setCurrentProgram (index);
        for (const auto& [id, value] : listed)
            EXPECT_NEAR (getValue (p, id), value, 1.0e-4f) << id;
        // Counts the parameters off their default. With the listed values already confirmed, an
        // equal count proves that nothing else moved: program 1 lists 16 and must move 16, program
        // 4 lists 8 but moves 6. The comparison is exact, so a reset must restore the very same
        // normalised value.
        int moved = 0;
        for (auto* parameter : p.getParameters())
            moved += parameter->getValue() != parameter->getDefaultValue() ? 1 : 0;
        // Presence Control lists both releases at their default of 120 ms.
        EXPECT_EQ (moved, index == 3 ? 36 : index == 4 ? 6 : (int)listed.size());
    }
}

// Every program starts from the defaults, so programs never accumulate.
TEST (BrisundPrograms, ResetThenApply)
{
    MultibandCompressAudioProcessor p;
    // Pumpy Multi does not set the lookahead, so only the reset can bring it back to 0.
    setValue (p, "lookaheadMs", 7.0f);
    p.setCurrentProgram (5); // Pumpy Multi
    EXPECT_FLOAT_EQ (getValue (p, "band1_thresh"), -28.0f);
    EXPECT_FLOAT_EQ (getValue (p, "brisundOut"), 0.25f);
    EXPECT_FLOAT_EQ (getValue (p, "lookaheadMs"), 0.0f);

    // Cleared after the first load, so the flag found set below must come from loading program 1.
    p.engine.resetRequested.store (false);
    p.setCurrentProgram (1); // Vocal De-Ess
    EXPECT_EQ (p.getCurrentProgram(), 1);
    EXPECT_EQ (p.sharedName.get().factoryIndex, 1);
    EXPECT_TRUE (p.engine.resetRequested.load());
    // Program 5 had left -28 here and a drive of 0.25; program 1 sets neither, so both must read
    // their defaults.
    EXPECT_FLOAT_EQ (getValue (p, "band1_thresh"), -18.0f);
    EXPECT_FLOAT_EQ (getValue (p, "brisundOut"), 0.0f);
    for (int b = 0; b < 4; ++b)
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "on")), 0.0f) << b;
    EXPECT_FLOAT_EQ (getValue (p, "band5_on"), 1.0f);
    EXPECT_FLOAT_EQ (getValue (p, "band6_attack"), 0.3f);
    EXPECT_FLOAT_EQ (getValue (p, "xover4"), 5000.0f);
    EXPECT_FLOAT_EQ (getValue (p, "xover5"), 9000.0f);

    p.setCurrentProgram (0); // every parameter, crossovers included, back to its default
    for (auto* parameter : p.getParameters())
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
}

TEST (BrisundPrograms, MasteringGentleSetsEveryBand)
{
    MultibandCompressAudioProcessor p;
    p.setCurrentProgram (3);
    // Six settings on six bands make the 36 moved values counted in
    // ProgramsHoldTheirListedValuesOnly, which leaves no room for a changed global.
    for (int b = 0; b < 6; ++b)
    {
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "thresh")), -22.0f);
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "ratio")), 2.0f);
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "knee")), 8.0f);
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "attack")), 30.0f);
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "release")), 250.0f);
        // Peak is the default detector, so RMS counts as a moved value too.
        EXPECT_EQ (p.parameters.getParameter (brisund::bandParamId (b, "detector"))->getCurrentValueAsText(), "RMS");
    }
}

// With link-all on a program's band values stay on their bands; the loaded
// thresholds become the link reference.
TEST (BrisundPrograms, LinkAllDoesNotSpreadAProgram)
{
    MultibandCompressAudioProcessor p;
    // Must be on before the load, since only then could the program's values spread.
    p.setLinkAll (true);
    p.setCurrentProgram (4); // Presence Control
    // Only bands 4 and 5 leave -18. Had band 4's step to -26 spread as a user edit does, the other
    // bands would have moved by -8 as well.
    const float expected[] = { -18, -18, -18, -26, -24, -18 };
    for (int b = 0; b < 6; ++b)
    {
        EXPECT_FLOAT_EQ (getValue (p, brisund::bandParamId (b, "thresh")), expected[b]) << b;
        EXPECT_FLOAT_EQ (p.getLinkThreshold (b), expected[b]) << b;
    }
    // A linked ratio edit copies its value to every band, so band 1 still at 4 shows that band 4's
    // ratio of 3 stayed where it belongs.
    EXPECT_FLOAT_EQ (getValue (p, "band1_ratio"), 4.0f);
    EXPECT_FLOAT_EQ (getValue (p, "band4_ratio"), 3.0f);
    // Loading must not get its result by leaving the link switched off.
    EXPECT_TRUE (p.linkAll.load());
}
