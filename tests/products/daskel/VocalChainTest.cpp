/*
 * Checks the vocal chain as a container of stages: its values before any block, how prepare and
 * the revision setter clamp their arguments and pass them to the stages, and the latency it
 * reports. Audio is run by calling stages directly on a prepared chain, input then tune and where
 * needed level, rather than through the chain as a whole. The last test covers the stop check of
 * the analysis code.
 */
#include "products/daskel/chain/VocalChain.h"
#include "products/daskel/analysis/StopRequested.h"
#include "tests/products/daskel/ChainTestHelpers.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

using daskel::VocalChain;
using daskel::test::StereoBlock;

TEST (VocalChain, ANewChainHoldsTheDefaults)
{
    VocalChain chain;
    EXPECT_EQ (chain.sampleRate, 0.0);
    EXPECT_EQ (chain.dspRevision, 2);

    for (int band = 0; band < 5; ++band)
        EXPECT_FALSE (chain.tone.params.bandOn[(size_t)band]);
    const float frequencies[] = { 120.0f, 350.0f, 1200.0f, 4000.0f, 10000.0f };
    for (int band = 0; band < 5; ++band)
        EXPECT_EQ (chain.tone.params.bandFrequency[(size_t)band], frequencies[band]);
    EXPECT_TRUE (chain.compressors.params[0].on);
    EXPECT_TRUE (chain.compressors.params[1].on);
    EXPECT_FALSE (chain.doubler.params.enabled);
    EXPECT_FALSE (chain.space.params.delayOn);
    EXPECT_TRUE (chain.space.params.reverbOn);
    EXPECT_EQ (chain.space.params.space, 1); // Plate
    EXPECT_TRUE (chain.level.params.riderOn);
    EXPECT_TRUE (chain.level.params.limiterOn);
    EXPECT_EQ (chain.level.params.target, -18.0f);
    EXPECT_EQ (chain.level.params.ceilingDb, -1.0f);

    // Published values before any block.
    EXPECT_EQ (chain.input.gateGain, 1.0f);
    EXPECT_EQ (chain.input.breathGain, 1.0f);
    EXPECT_EQ (chain.tone.deEssGain, 1.0f);
    // The gains above are linear and rest at 1; these reductions are in dB and rest at 0.
    EXPECT_EQ (chain.compressors.gainReductionDb[0], 0.0f);
    EXPECT_EQ (chain.compressors.gainReductionDb[1], 0.0f);
    EXPECT_EQ (chain.tune.lastEstimate.frequency, 0.0f);
    EXPECT_FALSE (chain.tune.lastEstimate.voiced);
    // Already the figures for 48 kHz although nothing is prepared: ceil (48000 / 80) = 600, and
    // 240 samples are 5 ms.
    EXPECT_EQ (chain.tune.latency, 600);
    EXPECT_EQ (chain.input.lookaheadLength, 240);
}

TEST (VocalChain, PreparationClampsChannelsAndRevision)
{
    VocalChain chain;
    chain.prepare (48000.0, 512, 6);
    EXPECT_EQ (chain.channels, 2);
    EXPECT_EQ (chain.input.channels, 2);
    EXPECT_EQ (chain.level.channels, 2);
    // Preparing again replaces the earlier layout: six channels were limited to two, and zero
    // becomes one.
    chain.prepare (44100.0, 64, 0);
    EXPECT_EQ (chain.channels, 1);
    EXPECT_EQ (chain.tune.channels, 1);
    EXPECT_EQ (chain.maxBlock, 64);
    EXPECT_EQ (chain.tune.latency, 552); // ceil (44100 / 80)

    chain.setDspRevision (5);
    EXPECT_EQ (chain.dspRevision, 2);
    chain.setDspRevision (0);
    EXPECT_EQ (chain.dspRevision, 1);
    // The limited value must reach all eight stages, or parts of the chain would run different
    // revisions.
    for (int stageRevision :
         { chain.input.revision, chain.tune.revision, chain.tone.revision, chain.compressors.revision,
           chain.colour.revision, chain.doubler.revision, chain.space.revision, chain.level.revision })
        EXPECT_EQ (stageRevision, 1);
}

// The look-ahead while the gate is on outside Track, plus the tune stage's
// delay: its Natural latency outside Track on the Natural path, else 4.
TEST (VocalChain, LatencyOfTheStages)
{
    struct Case
    {
        bool track, gateOn;
        int path;
        int latency;
    };
    VocalChain chain;
    chain.prepare (48000.0, 512, 2);
    // The gate adds the look-ahead of 240: 240 + 600 = 840 on Natural, 240 + 4 = 244 on Classic.
    // With Track the look-ahead falls away and the path no longer matters, which leaves 4.
    for (const auto& c : { Case{ false, false, 1, 600 }, Case{ false, true, 1, 840 }, Case{ false, true, 0, 244 },
                           Case{ false, false, 0, 4 }, Case{ true, true, 1, 4 } })
    {
        chain.setTrackMode (c.track);
        chain.input.params.gateOn = c.gateOn;
        chain.tune.params.path = c.path;
        EXPECT_EQ (chain.latencySamples(), c.latency) << c.track << c.gateOn << c.path;

        // The audio is delayed by exactly that (the high-pass and breath control out of the way).
        chain.prepare (48000.0, 512, 2);
        chain.setTrackMode (c.track);
        chain.input.params.hpOn = false;
        chain.input.params.breathOn = false;
        // With a range of 0 dB a closed gate takes nothing off, so the impulse keeps its full
        // level.
        chain.input.params.gateRangeDb = 0.0f;
        StereoBlock block (2048, [] (int, int i) { return i == 10 ? 1.0f : 0.0f; });
        chain.input.process (block.pointers(), 2048);
        chain.tune.process (block.pointers(), 2048);
        // An exact 1 shows a whole-sample delay with no filtering or interpolation in the way.
        EXPECT_EQ (block.left[(size_t)(10 + c.latency)], 1.0f) << c.track << c.gateOn << c.path;
    }
}

// A host's reset re-prepares on the audio thread: with the settings already
// in place nothing is allocated, and every line and measure starts empty.
TEST (VocalChain, PreparingAgainAllocatesNothingAndClearsEveryState)
{
    VocalChain chain;
    chain.prepare (48000.0, 512, 2);
    chain.input.params.gateOn = true;
    StereoBlock loud (4096, [] (int, int i) { return daskel::test::sine (300.0, 48000.0, i, 0.5f); });
    chain.input.process (loud.pointers(), 4096);
    chain.tune.process (loud.pointers(), 4096);
    chain.level.process (loud.pointers(), 4096);

    const int allocations = talvane::test::allocationsIn ([&] { chain.prepare (48000.0, 512, 2); });
    EXPECT_EQ (allocations, 0);

    chain.input.params.gateOn = true;
    // Silence longer than the delays pushes out whatever a line still held, so a leftover sample
    // of the sine would show.
    StereoBlock silence (2048);
    chain.input.process (silence.pointers(), 2048);
    chain.tune.process (silence.pointers(), 2048);
    chain.level.process (silence.pointers(), 2048);
    for (float v : silence.left)
        ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (chain.level.shortTermLoudness(), -100.0f);
}

TEST (VocalChain, StopRequestedAsksOnlyEvery4096Samples)
{
    int asked = 0;
    const std::function<bool()> yes = [&asked]
    {
        ++asked;
        return true;
    };
    EXPECT_TRUE (daskel::analysis::stopRequested (4096, yes));
    EXPECT_TRUE (daskel::analysis::stopRequested (0, yes));
    // 4097 is no multiple of 4096, so the answer is false although the callback would say yes; the
    // count below proves it was not called.
    EXPECT_FALSE (daskel::analysis::stopRequested (4097, yes));
    EXPECT_EQ (asked, 2);
    // An empty function must not be called, as that would throw; it counts as no stop.
    EXPECT_FALSE (daskel::analysis::stopRequested (8192, std::function<bool()>{}));
    EXPECT_FALSE (daskel::analysis::stopRequested (8192, [] { return false; }));
}
