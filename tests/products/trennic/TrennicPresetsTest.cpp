/*
 * Loads every factory preset into a processor whose bands and globals were first moved away from
 * their usual values, then reads the parameters back. The table in the first test gives the
 * expected bands, and `expectBandsAsLoaded` checks them together with the bands that the preset
 * doesn't use. Because the starting values differ from the expected ones, a write that the load
 * leaves out shows up. The order matters: disturb, load, then compare.
 */
#include "TrennicTestHelpers.h"
#include "products/trennic/FactoryPresets.h"

#include <gtest/gtest.h>

// The factory presets as the preset menu loads them.

using corla::BandMember;
using corla::Param;
using namespace trennic::test;

namespace
{
// One band as a preset should set it. Bands without an entry are expected to be inactive after the
// load.
struct ExpectedBand
{
    int index;
    float frequency, gain, q;
    int shape, slope, placement;
};

// `index` is the preset's position in the factory table, and also what applyFactoryPreset is
// given.
struct PresetCase
{
    int index;
    const char* name;
    std::vector<ExpectedBand> bands;
};

// Every band a preset leaves inactive keeps what it had; dynamics are reset.
void expectBandsAsLoaded (CorlaAudioProcessor& p, const PresetCase& c)
{
    for (int b = 0; b < corla::numBands; ++b)
    {
        SCOPED_TRACE (b);
        // Stays null when the preset has no entry for this band, which decides below whether the
        // band must be active and which values it must hold.
        const ExpectedBand* given = nullptr;
        for (const auto& e : c.bands)
            if (e.index == b)
                given = &e;

        EXPECT_EQ (getBand (p, b, BandMember::active), given != nullptr ? 1.0f : 0.0f);
        EXPECT_EQ (getBand (p, b, BandMember::dynSource), 0.0f);
        // Only the second band of preset 8 is dynamic. In every other case the dynamics must be
        // back at off, -24 dB, no range, 10 ms and 120 ms, in unused bands too, which is why these
        // checks come before the early `continue`.
        const bool deEssBand = c.index == 8 && b == 1;
        EXPECT_EQ (getBand (p, b, BandMember::dyn), deEssBand ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (getBand (p, b, BandMember::dynThresh), deEssBand ? -30.0f : -24.0f);
        EXPECT_FLOAT_EQ (getBand (p, b, BandMember::dynRange), deEssBand ? -8.0f : 0.0f);
        EXPECT_FLOAT_EQ (getBand (p, b, BandMember::dynAttack), deEssBand ? 2.0f : 10.0f);
        EXPECT_FLOAT_EQ (getBand (p, b, BandMember::dynRelease), deEssBand ? 60.0f : 120.0f);

        if (given == nullptr)
        {
            // Left as they were before the load (see the test).
            EXPECT_FLOAT_EQ (getBand (p, b, BandMember::gain), -1.0f);
            EXPECT_EQ (getBand (p, b, BandMember::on), 0.0f);
            // The test sets the channel to corla::side before the load and expects 0 after it,
            // whereas the gain and the on switch are expected at just the values they were given.
            EXPECT_EQ (getBand (p, b, BandMember::channel), 0.0f);
            continue;
        }
        // Skewed ranges read back a hair off through the normalised value.
        EXPECT_NEAR (getBand (p, b, BandMember::freq), given->frequency, given->frequency * 1e-5f);
        EXPECT_FLOAT_EQ (getBand (p, b, BandMember::gain), given->gain);
        EXPECT_NEAR (getBand (p, b, BandMember::q), given->q, 1e-5f);
        EXPECT_EQ (getBand (p, b, BandMember::type), (float)given->shape);
        EXPECT_EQ (getBand (p, b, BandMember::slope), (float)given->slope);
        EXPECT_EQ (getBand (p, b, BandMember::channel), (float)given->placement);
        EXPECT_EQ (getBand (p, b, BandMember::on), 1.0f);
    }
}
} // namespace

TEST (TrennicPresets, EachPresetLoadsItsBandsAndResetsTheRest)
{
    using namespace corla;
    // The fields run index, frequency, gain, Q, shape, slope, placement.
    const PresetCase cases[] = {
        { 0,
          "Default (6-Band)",
          { { 0, 30.0f, 0.0f, 0.707f, lowShelf, 0, stereo },
            { 1, 100.0f, 0.0f, 0.707f, bell, 0, stereo },
            { 2, 500.0f, 0.0f, 0.707f, bell, 0, stereo },
            { 3, 2500.0f, 0.0f, 0.707f, bell, 0, stereo },
            { 4, 8000.0f, 0.0f, 0.707f, bell, 0, stereo },
            { 5, 12000.0f, 0.0f, 0.707f, highShelf, 0, stereo } } },
        { 1, "Empty", {} },
        { 2,
          "Vocal Presence",
          { { 0, 80.0f, 0.0f, 0.7f, highPass, 1, stereo },
            { 1, 300.0f, -3.5f, 1.1f, bell, 0, stereo },
            { 2, 3500.0f, 4.0f, 1.0f, bell, 0, stereo },
            { 3, 12000.0f, 3.0f, 0.7f, highShelf, 0, stereo } } },
        { 3,
          "Bass Tighten",
          { { 0, 30.0f, 0.0f, 0.7f, highPass, 2, stereo },
            { 1, 80.0f, 2.5f, 1.0f, bell, 0, stereo },
            { 2, 250.0f, -3.0f, 1.2f, bell, 0, stereo } } },
        { 4,
          "Bright Master",
          { { 0, 40.0f, 1.5f, 0.7f, lowShelf, 0, stereo },
            { 1, 3000.0f, 1.5f, 0.8f, bell, 0, stereo },
            { 2, 14000.0f, 2.5f, 0.7f, highShelf, 0, stereo } } },
        { 5,
          "Warm",
          { { 0, 120.0f, 2.0f, 0.7f, lowShelf, 0, stereo },
            { 1, 3000.0f, -2.0f, 1.0f, bell, 0, stereo },
            { 2, 9000.0f, -2.5f, 0.7f, highShelf, 0, stereo } } },
        { 6,
          "Telephone",
          { { 0, 400.0f, 0.0f, 0.7f, highPass, 1, stereo },
            { 1, 3000.0f, 0.0f, 0.7f, lowPass, 1, stereo },
            { 2, 1200.0f, 4.0f, 1.2f, bell, 0, stereo } } },
        { 7,
          "Wide Master",
          { { 0, 90.0f, -2.0f, 0.8f, bell, 0, side },
            { 1, 200.0f, 1.0f, 0.7f, lowShelf, 0, mid },
            { 2, 9000.0f, 2.0f, 0.7f, highShelf, 0, side } } },
        { 8,
          "De-Ess (Dynamic)",
          { { 0, 100.0f, 0.0f, 0.7f, highPass, 0, stereo }, { 1, 7000.0f, 0.0f, 3.0f, bell, 0, stereo } } },
    };
    // Ties the length of the table above to the factory list. A new preset needs a row there, and
    // the first index past the end in the last test moves with it.
    ASSERT_EQ (corla::factoryPresets().size(), 9u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (corla::factoryPresets()[(size_t)c.index].name, c.name);

        // A new processor for each preset, so nothing that one load left behind can help the next.
        CorlaAudioProcessor p;
        // Every band first made dynamic, external, on the side, off and at −1 dB.
        for (int b = 0; b < corla::numBands; ++b)
        {
            setBand (p, b, BandMember::active, 1.0f);
            setBand (p, b, BandMember::dyn, 1.0f);
            setBand (p, b, BandMember::dynSource, 1.0f);
            setBand (p, b, BandMember::channel, (float)corla::side);
            // -50 dB is neither of the two thresholds expected after a load, so a threshold that
            // wasn't written can't pass.
            setBand (p, b, BandMember::dynThresh, -50.0f);
            setBand (p, b, BandMember::gain, -1.0f);
            setBand (p, b, BandMember::on, 0.0f);
        }
        // Values for the eight parameters that start at Param::output, in the order of the
        // enumeration. Inserting or moving one there shifts every value after it.
        const float globals[] = { -3.0f, 1.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, 300.0f };
        for (int g = 0; g < 8; ++g)
            setParam (p, Param ((int)Param::output + g), globals[g]);
        p.setPresetName ("Mine");
        p.undoManager.beginNewTransaction ("Before");
        // An edit made just before the load. No undo step may be left afterwards, neither this one
        // nor any from the load itself.
        setBand (p, 0, BandMember::q, 2.0f);

        CorlaAudioProcessor::applyFactoryPreset (p.parameters, c.index);
        expectBandsAsLoaded (p, c);
        for (int g = 0; g < 8; ++g)
            EXPECT_FLOAT_EQ (p.values.load ((int)Param::output + g), globals[g]) << "global " << g;
        EXPECT_EQ (p.getPresetName(), "Mine") << "the menu names it, not the load";
        EXPECT_FALSE (p.undoManager.canUndo());
    }
}

TEST (TrennicPresets, AnIndexOutsideTheTableWritesNothing)
{
    CorlaAudioProcessor p;
    const auto before = talvane::test::allValues (p);
    // With nine presets the valid indices are 0 to 8, so 9 is the first one past the end.
    // Comparing all the values catches a write to any parameter.
    for (int index : { -1, 9, 100 })
        CorlaAudioProcessor::applyFactoryPreset (p.parameters, index);
    EXPECT_EQ (talvane::test::allValues (p), before);
}
