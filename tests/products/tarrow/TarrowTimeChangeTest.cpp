/*
 * Checks how a change of echo time takes effect, either as a crossfade between delay taps or as a
 * glide of the time itself. The first three tests drive the taps alone over a silent line and
 * count samples against the fade length. The last two run the whole core on silence and read the
 * time it reports, so new settings must go through runCore before a reading reflects them.
 */
#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

using namespace tarrow::test;
using skerrow::DelayCore;
using skerrow::DelayReadout;
using skerrow::EchoTaps;

namespace
{
constexpr int kFadeSamples = 3840; // 80 ms at 48 kHz

// Feeds the taps a line of zeros, since these tests look at tap counts and loop lengths and not at
// the sound. The line must get its size first, because prepare takes that size.
struct FadeRig
{
    talvane::dsp::DelayLine line;
    EchoTaps taps;

    FadeRig()
    {
        line.setSize (1 << 20);
        taps.prepare (kRate, line.getSize());
        // The first length after prepare has nothing to fade from, so the rig starts with a single
        // tap.
        change (9600.0);
    }

    void change (double loopLength)
    {
        EchoTaps::Targets t;
        t.loopLength = loopLength;
        t.timeMode = 1;
        taps.update (t);
    }

    void run (int samples)
    {
        float loop, out1, out2;
        for (int i = 0; i < samples; ++i)
        {
            taps.process (line, 0.0, loop, out1, out2);
            line.write (0.0f);
        }
    }
};
} // namespace

TEST (TarrowTimeChange, FadeCrossfadesTapsOver80Ms)
{
    FadeRig rig;
    EXPECT_EQ (rig.taps.activeFadeTaps(), 1);

    rig.change (12000.0);
    EXPECT_EQ (rig.taps.activeFadeTaps(), 2);
    rig.run (1);
    EXPECT_EQ (rig.taps.currentLoopLength(), 12000.0); // the newest tap is the time now playing

    // With the one sample above this makes 3838, two short of the fade's 3840. The three that
    // follow reach 3841, so the old tap must be gone by then.
    rig.run (kFadeSamples - 3);
    EXPECT_EQ (rig.taps.activeFadeTaps(), 2); // the old tap still fading out
    rig.run (3);
    EXPECT_EQ (rig.taps.activeFadeTaps(), 1);

    rig.change (12000.4); // within half a sample: no new tap
    EXPECT_EQ (rig.taps.activeFadeTaps(), 1);
}

TEST (TarrowTimeChange, FadeDefersAChangeUntilTheNewestTapIsHalfIn)
{
    FadeRig rig;
    rig.change (12000.0);
    rig.run (10);
    rig.change (14000.0);
    EXPECT_TRUE (rig.taps.hasPendingFade());
    EXPECT_EQ (rig.taps.activeFadeTaps(), 2);
    rig.change (15000.0); // replaces the waiting change
    // 10 + 1908 is 1918 samples, two short of half the fade (1920), so the change still waits.
    // Five more pass the half and 15000 starts as the third tap; 14000 never plays.
    rig.run (kFadeSamples / 2 - 12);
    EXPECT_TRUE (rig.taps.hasPendingFade());

    rig.run (5);
    EXPECT_FALSE (rig.taps.hasPendingFade());
    EXPECT_EQ (rig.taps.activeFadeTaps(), 3);
    EXPECT_EQ (rig.taps.currentLoopLength(), 15000.0);
}

TEST (TarrowTimeChange, FadeKeepsAtMostFourTaps)
{
    FadeRig rig;
    int most = 0;
    for (int step = 0; step < 12; ++step)
    {
        rig.change (10000.0 + 700.0 * step);
        most = std::max (most, rig.taps.activeFadeTaps());
        // 1921 samples is one past half a fade, so the next change can start at once while the tap
        // before it is still fading.
        rig.run (kFadeSamples / 2 + 1);
    }
    EXPECT_GE (most, 3);
    EXPECT_LE (most, EchoTaps::maxFadeTaps);

    // A fifth tap replaces the weakest of the older ones; the newest always plays.
    for (int i = 0; i < 5; ++i)
        rig.taps.addFadeTap (20000.0 + 100.0 * i, 0.5);
    // Calling addFadeTap directly skips the wait for the newest tap, so five taps start with no
    // sample between them. The last one has length 20000 + 4 * 100.
    EXPECT_EQ (rig.taps.activeFadeTaps(), EchoTaps::maxFadeTaps);
    rig.run (1);
    EXPECT_EQ (rig.taps.currentLoopLength(), 20400.0);
}

TEST (TarrowTimeChange, ResetDuringARepitchGlideJumpsToTheTarget)
{
    DelayCore core;
    core.prepare (kRate, 512);
    auto a = cleanEngine (500.0f, 0.3f);
    a.character = skerrow::Character::tape; // the slowest glide
    const auto silence = [] (int, int) { return 0.0f; };
    runCore (core, a, silentEngine(), unityMix(), 512, 512, silence);
    EXPECT_FLOAT_EQ (DelayReadout::read (core.readout.timeMs[0]), 500.0f);

    a.timeMs = 1000.0f;
    runCore (core, a, silentEngine(), unityMix(), 4800, 512, silence);
    const float gliding = DelayReadout::read (core.readout.timeMs[0]);
    // The bounds show that after 100 ms the glide has begun but is far from 1000, so the exact
    // 1000 below must come from the reset.
    EXPECT_GT (gliding, 510.0f);
    EXPECT_LT (gliding, 700.0f);

    core.reset();
    runCore (core, a, silentEngine(), unityMix(), 512, 512, silence);
    EXPECT_FLOAT_EQ (DelayReadout::read (core.readout.timeMs[0]), 1000.0f);
}

// Switching to Fade in the middle of a Repitch glide continues from the time
// playing at that moment and fades to the target, never back to an older time.
TEST (TarrowTimeChange, EnteringFadeModeStartsFromTheTimePlayingNow)
{
    DelayCore core;
    core.prepare (kRate, 512);
    auto a = cleanEngine (500.0f, 0.3f);
    const auto silence = [] (int, int) { return 0.0f; };
    runCore (core, a, silentEngine(), unityMix(), 512, 512, silence);

    a.timeMs = 250.0f;
    runCore (core, a, silentEngine(), unityMix(), 2560, 512, silence);
    const float gliding = DelayReadout::read (core.readout.timeMs[0]);
    EXPECT_LT (gliding, 490.0f);
    EXPECT_GT (gliding, 260.0f);

    a.timeMode = 1;
    auto& engine = core.engine (0);
    // One sample is enough to see both taps at the start of the fade. The readout already gives
    // the target of 250 although the old tap still sounds.
    runCore (core, a, silentEngine(), unityMix(), 1, 1, silence);
    EXPECT_EQ (engine.channelTaps (0).activeFadeTaps(), 2); // from the glide's position to the target
    EXPECT_FLOAT_EQ (DelayReadout::read (core.readout.timeMs[0]), 250.0f);

    runCore (core, a, silentEngine(), unityMix(), kFadeSamples + 16, 512, silence);
    EXPECT_EQ (engine.channelTaps (0).activeFadeTaps(), 1);
    EXPECT_FLOAT_EQ (DelayReadout::read (core.readout.timeMs[0]), 250.0f);
}
