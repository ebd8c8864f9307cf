/*
 * Checks the generator bank both alone and inside the whole engine. The bank tests hand in slots
 * directly through a helper that alternates assigning and rendering, so a later change of slot
 * meets generators that already sound. The engine tests fix the pitch with the override and solo
 * the sub, so the processed buffer holds nothing of the input and can be measured as the sub
 * alone.
 */
#include "products/marrish/dsp/GeneratorBank.h"
#include "products/marrish/dsp/SubEngine.h"
#include "tests/products/marrish/MarrishSignals.h"
#include "tests/support/BiquadResponse.h"

#include <gtest/gtest.h>

using marrish::dsp::GeneratorBank;
using marrish::dsp::SubEngine;
using marrish::test::kRate;
using marrish::dsp::TrackSlot;
using Slots = std::array<TrackSlot, 3>;

namespace
{

// Runs the bank on a tone, assigning `slots` every eighth sample as the engine does.
void run (GeneratorBank& bank, const Slots& slots, const GeneratorBank::ChipSwitches& chips, double freq, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        // Sample 0 is a multiple of 8, so the bank has its targets before the first render. At 48
        // kHz this makes 6000 assignments a second, the pitch tracker's rate.
        if (i % 8 == 0)
            bank.assign (slots, false, 0.0f, chips);
        bank.render (marrish::test::sineAt (freq, kRate, i, 0.5f));
    }
}

// An engine whose pitch is set to 55 Hz by the override instead of being tracked. Blend 1 adds the
// sub at full gain (1^1.7 = 1), and solo keeps the dry tone out of the output.
SubEngine overrideEngine (bool chip1On, float resonance = 0.0f)
{
    SubEngine e;
    e.params.overrideOn = true;
    e.params.overrideFreq = 55.0f;
    e.params.chipOn[0] = chip1On;
    e.params.subSolo = true;
    e.params.blend = 1.0f;
    e.params.resonance = resonance;
    e.prepare (kRate, 512);
    return e;
}
} // namespace

TEST (MarrishGenerators, OverrideAt55HzGivesAPhaseLockedSubAt27_5Hz)
{
    auto e = overrideEngine (true);
    const int n = (int)(3.0 * kRate);
    auto buffer = marrish::test::toneBuffer (55.0, kRate, n);
    // The engine overwrites the buffer it is given, so a second copy of the tone keeps the input's
    // crossings for the lag measurement below.
    const auto input = marrish::test::toneBuffer (55.0, kRate, n);
    e.process (buffer);

    const auto record = e.getBank().snapshot()[0];
    EXPECT_EQ (record.subFrequency, 27.5f);
    EXPECT_TRUE (record.lit);
    EXPECT_GT (e.getSubLevel(), 0.1f);

    // With sub solo the output is the sub alone: at half the input's
    // frequency, rising through zero a steady fraction of a period after
    // every second upward crossing of the input.
    const float* out = buffer.getReadPointer (0);
    // The first two seconds are left out to let the generator rise and lock. The last second still
    // holds about 27 periods of the 27.5 Hz sub, hence the demand for at least 20 crossings.
    const int from = (int)(2.0 * kRate);
    EXPECT_NEAR (marrish::test::crossingFrequency (out, from, n, kRate), 27.5, 0.05);

    const auto subCrossings = marrish::test::upwardCrossings (out, from, n);
    // One input period is 48000 / 55 = 872.7 samples, so starting 2000 samples early gives even
    // the first sub crossing an input crossing before it.
    const auto inCrossings = marrish::test::upwardCrossings (input.getReadPointer (0), from - 2000, n);
    const double period = kRate / 55.0;
    double lowest = 1.0e9, highest = -1.0e9;
    for (double s : subCrossings)
    {
        // The input crossings ascend, so the last one that passes the test is the nearest before
        // s. If none did, the lag would stay huge and fail the upper limit.
        double lag = 1.0e9;
        for (double c : inCrossings)
            if (c <= s)
                lag = s - c;
        lowest = std::min (lowest, lag);
        highest = std::max (highest, lag);
    }
    // Without any crossings lowest and highest would keep their start values and both limits below
    // would pass, so the count is asserted first. The limits come to about 12 and 145 samples.
    ASSERT_GE (subCrossings.size(), 20u);
    EXPECT_LT (highest - lowest, period * 5.0 / 360.0); // locked: the lag drifts by under 5 degrees
    EXPECT_LT (highest, period * 60.0 / 360.0);         // the detect filter's delay and the crossing threshold
}

TEST (MarrishGenerators, OverrideWithChipOneOffStaysSilent)
{
    auto e = overrideEngine (false);
    auto buffer = marrish::test::toneBuffer (55.0, kRate, (int)kRate);
    e.process (buffer);

    EXPECT_EQ (e.getSubLevel(), 0.0f);
    const auto& g = e.getBank().generator (0);
    EXPECT_EQ (g.targetFrequency, 55.0f); // it follows the override at level 0
    EXPECT_EQ (g.targetLevel, 0.0f);
    EXPECT_EQ (g.amplitude, 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f); // solo: nothing passes
}

TEST (MarrishGenerators, ASlotMovingMoreThanTenPercentChangesGenerator)
{
    struct Case
    {
        float moveTo;
        bool chips2And3On;
        int expectedGenerator;
    };
    const Case cases[] = {
        { 109.0f, true, 0 },  // within 10 %: the same generator follows
        { 115.0f, true, 1 },  // beyond: the quietest free generator takes it
        { 115.0f, false, 0 }, // none free: the old one takes the slot as new
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.moveTo);
        GeneratorBank bank;
        bank.prepare (kRate);
        const GeneratorBank::ChipSwitches chips{ true, c.chips2And3On, c.chips2And3On };
        // 4800 samples are ten periods of 100 Hz, while the rise from silence takes two. The
        // assertion after it makes sure generator 0 is sounding before the slot moves.
        run (bank, { TrackSlot{ 100.0f, 0.9f } }, chips, 100.0, 4800);
        ASSERT_GT (bank.generator (0).amplitude, 0.5f);

        // One assignment without a render: the targets read below are what the bank decided,
        // before any sample could change them. From 100 Hz, 109 is a 9 % move and 115 a 15 % move.
        bank.assign ({ TrackSlot{ c.moveTo, 0.9f } }, false, 0.0f, chips);
        const auto& follower = bank.generator (c.expectedGenerator);
        EXPECT_EQ (follower.targetFrequency, c.moveTo);
        EXPECT_EQ (follower.targetLevel, 0.9f);
        EXPECT_TRUE (bank.isActive (c.expectedGenerator));
        if (c.expectedGenerator != 0)
        {
            // Left without a slot, generator 0 fades at its old frequency.
            EXPECT_EQ (bank.generator (0).targetFrequency, 100.0f);
            EXPECT_EQ (bank.generator (0).targetLevel, 0.0f);
            EXPECT_FALSE (bank.isActive (0));
        }
    }
}

TEST (MarrishGenerators, ExtraSlotsAreIgnored)
{
    const Slots three{ TrackSlot{ 100.0f, 0.9f }, TrackSlot{ 70.0f, 0.8f }, TrackSlot{ 45.0f, 0.7f } };
    struct Case
    {
        GeneratorBank::ChipSwitches chips;
        float expected[3]; // target frequency per generator, 0 = idle
    };
    // Slots are dealt in order to the generators that are switched on. With chip 2 off, the second
    // slot (70 Hz) therefore lands on generator 2, and the 45 Hz slot finds no place.
    const Case cases[] = {
        { { true, false, false }, { 100.0f, 0.0f, 0.0f } },
        { { true, false, true }, { 100.0f, 0.0f, 70.0f } },
        { { true, true, true }, { 100.0f, 70.0f, 45.0f } },
    };
    for (const auto& c : cases)
    {
        GeneratorBank bank;
        bank.prepare (kRate);
        run (bank, three, c.chips, 100.0, 480);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (bank.generator (i).targetFrequency, c.expected[i]) << i;
    }
}

TEST (MarrishGenerators, BloomAndOvertonesFollowResonance)
{
    struct Case
    {
        float resonance;
        bool bloomOn;
        float peakDb, overtones;
    };
    // The peak grows in proportion up to 6 dB at resonance 0.55 and then holds: 6 x 0.25 / 0.55 =
    // 2.73. The overtones start above 0.45 and reach 0.8 at full: 0.8 x (0.55 - 0.45) / 0.55 =
    // 0.145.
    const Case cases[] = {
        { 0.0f, false, 0.0f, 0.0f },   { 0.25f, true, 2.73f, 0.0f }, { 0.45f, true, 4.91f, 0.0f },
        { 0.55f, true, 6.0f, 0.145f }, { 1.0f, true, 6.0f, 0.8f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.resonance);
        auto e = overrideEngine (true, c.resonance);
        auto buffer = marrish::test::toneBuffer (55.0, kRate, 4800);
        e.process (buffer);

        EXPECT_EQ (e.getBloom().isOn(), c.bloomOn);
        EXPECT_NEAR (e.getBank().getOvertoneAmount(), c.overtones, 0.001f);
        if (c.bloomOn)
        {
            // The gain is read at 27.5 Hz, half the override frequency, where the sub itself lies.
            EXPECT_NEAR (talvane::test::gainDbAt (e.getBloom().coefficients(), 27.5, kRate), c.peakDb, 0.01f);
        }
    }
}
