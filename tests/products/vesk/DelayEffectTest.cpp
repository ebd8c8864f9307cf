/*
 * Sends impulses, sines and constant signals through the delay, chorus, phaser and flanger stages
 * and compares the echoes and levels with values worked out by hand. A stage keeps its lines and
 * filters from one runStage call to the next, so prepare is called again wherever a case must
 * start from silence. The delay tests begin with plainDelay, which leaves the echo unaltered, and
 * then switch on only what they examine.
 */
#include "products/vesk/engine/DelayEffect.h"
#include "products/vesk/engine/ModulationEffects.h"
#include "tests/products/vesk/EffectTestSignals.h"

#include <gtest/gtest.h>

using namespace vesk::test;
using vesk::fx::EffectSettings;

namespace
{
// A plain echo: no feedback, wow, diffusion or filtering, fully wet.
EffectSettings plainDelay()
{
    EffectSettings s;
    s.dlyFeedback = 0.0f;
    s.dlyWow = 0.0f;
    s.dlyDiffuse = 0.0f;
    s.dlyHp = 20.0f;
    s.dlyLp = 20000.0f;
    s.dlyMix = 1.0f;
    s.dlyPingPong = 0.0f;
    return s;
}

// The strict comparison keeps the earliest of equal peaks, so { 0, -3, 3 } gives 1. A start after
// 0 skips a dry impulse; it must lie inside the signal.
int loudest (const std::vector<float>& x, int from = 0)
{
    int at = from;
    for (int i = from; i < (int)x.size(); ++i)
        if (std::abs (x[(size_t)i]) > std::abs (x[(size_t)at]))
            at = i;
    return at;
}
} // namespace

TEST (VeskDelayEffect, ASyncedQuarterAt120IsHalfASecond)
{
    vesk::fx::DelayStage delay;
    delay.prepare (48000.0);
    auto s = plainDelay();
    s.dlySync = true;
    s.tempo = 120.0;
    // A quarter at 120 bpm lasts 60 / 120 = 0.5 s, which is 24000 frames.
    s.dlyDivL = s.dlyDivR = 6; // "1/4"
    const auto out = runStage (delay, impulse (30000), s);
    EXPECT_EQ (loudest (out.left), 24000);
    EXPECT_NEAR (out.left[24000], 1.0f, 1.0e-6f);
    // The diffuser adds its own length to the path, so the read head is set that much shorter and
    // only the sum equals the echo time.
    EXPECT_NEAR (delay.headsOf (0).head (0).delay + delay.diffuserOf (0).totalLength(), 24000.0, 1.0e-9);

    // A free 1 ms is held at 5 samples after the diffuser's length; 8/1 at 20 bpm at the line's end.
    s.dlySync = false;
    s.dlyTimeL = s.dlyTimeR = 1.0f;
    // Without a fresh start the new time would be reached by a crossfade from the old one, and the
    // head would not be at its final place.
    delay.prepare (48000.0);
    const auto shortest = runStage (delay, impulse (3000), s);
    EXPECT_EQ (delay.headsOf (0).head (0).delay, 5.0);
    EXPECT_EQ (loudest (shortest.left), 5 + delay.diffuserOf (0).totalLength());

    s.dlySync = true;
    s.tempo = 20.0;
    s.dlyDivL = 0;
    delay.prepare (48000.0);
    // 8/1 is 32 beats of 3 s each at 20 bpm, or 96 s. The short run serves only to apply the
    // settings.
    runStage (delay, Stereo (64), s);
    EXPECT_EQ (delay.headsOf (0).head (0).delay, (double)(delay.lineLength() - 22));
}

TEST (VeskDelayEffect, TimeChangesCrossfadeWithAtMostFourHeads)
{
    vesk::fx::DelayStage delay;
    delay.prepare (48000.0);
    auto s = plainDelay();
    s.dlySync = false;
    int mostHeads = 0, mostReads = 0;
    const auto noise = sineStereo (300.0, 48000.0, 0.5f, 64);
    for (int chunk = 0; chunk < 2000; ++chunk)
    {
        // Each chunk of 64 frames moves the time by 0.5 ms, or 24 frames, so a new target arrives
        // while earlier crossfades may still be running.
        s.dlyTimeL = 100.0f + 0.5f * (float)chunk; // a knob turned steadily
        runStage (delay, noise, s, 64);
        mostHeads = std::max (mostHeads, delay.headsOf (0).count());
        mostReads = std::max (mostReads, delay.headsOf (0).lastReads);
    }
    EXPECT_LE (mostHeads, 4);
    EXPECT_LE (mostReads, 4);
    // Seeing at least two heads proves that crossfades took place and the upper limits were really
    // tried.
    EXPECT_GE (mostHeads, 2);
}

TEST (VeskDelayEffect, TheFeedbackPathNeverExceedsTwoAndAHalf)
{
    // 1.5 passes unchanged, while 3 becomes 2 + 0.5 · tanh((3 − 2) · 2), a curve that levels off
    // at 2.5. Infinity gives 0, like NaN, and not the 2.5 that a huge finite value reaches.
    const struct
    {
        float in, out;
    } cases[] = { { 1.5f, 1.5f },
                  { 3.0f, 2.0f + 0.5f * std::tanh (2.0f) },
                  { -5.0f, -(2.0f + 0.5f * std::tanh (6.0f)) },
                  { 1.0e30f, 2.5f },
                  { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                  { std::numeric_limits<float>::infinity(), 0.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (vesk::fx::DelayStage::limitFeedback (c.in), c.out) << c.in;

    // Loud input, feedback 0.98 and ping-pong 1: the echoes stay within 2.5 and alternate sides.
    vesk::fx::DelayStage delay;
    delay.prepare (48000.0);
    auto s = plainDelay();
    s.dlySync = false;
    s.dlyTimeL = s.dlyTimeR = 100.0f;
    s.dlyFeedback = 0.98f;
    s.dlyPingPong = 1.0f;
    const auto echoes = runStage (delay, impulse (4 * 4800 + 100, true, false), s);
    EXPECT_GT (std::abs (echoes.left[4800]), 0.9f);
    EXPECT_LT (std::abs (echoes.right[4800]), 1.0e-3f);
    // The second echo has passed the feedback filters: look at its few samples.
    float right2 = 0.0f, left2 = 0.0f;
    // The second echo is due at 9600; the window of eight samples around it allows for the shift
    // and spread of the filters.
    for (int i = 9598; i < 9606; ++i)
    {
        right2 = std::max (right2, std::abs (echoes.right[(size_t)i]));
        left2 = std::max (left2, std::abs (echoes.left[(size_t)i]));
    }
    EXPECT_GT (right2, 0.5f);
    EXPECT_LT (left2, 1.0e-3f);

    Stereo loud (48000);
    std::fill (loud.left.begin(), loud.left.end(), 10.0f);
    std::fill (loud.right.begin(), loud.right.end(), -10.0f);
    // The second run continues with the line the first one filled, so the feedback has had two
    // seconds in total to build up.
    for (const auto& x : { runStage (delay, loud, s).left, runStage (delay, loud, s).right })
        for (float v : x)
            ASSERT_LE (std::abs (v), 2.5f);
}

TEST (VeskDelayEffect, ChorusReadsItsVoicesAtSevenToTwentyTwoMilliseconds)
{
    vesk::fx::ChorusStage chorus;
    chorus.prepare (48000.0);
    EffectSettings s;
    s.choVoices = 4;
    s.choDepth = 0.0f;
    s.choMix = 1.0f;
    const auto out = runStage (chorus, impulse (2000), s);
    // Written before read: delay d is heard d − 1 frames later.
    for (int i = 0; i < 2000; ++i)
    {
        // The delays are 336, 576, 816 and 1056 frames, that is 7, 12, 17 and 22 ms. Each tap
        // carries a quarter of the level, and zero depth keeps it from moving.
        const bool tap = i == 335 || i == 575 || i == 815 || i == 1055;
        ASSERT_NEAR (out.left[(size_t)i], tap ? 0.25f : 0.0f, 1.0e-6f) << i;
        ASSERT_NEAR (out.right[(size_t)i], tap ? 0.25f : 0.0f, 1.0e-6f) << i;
    }
    s.choVoices = 7; // held at 4
    chorus.prepare (48000.0);
    EXPECT_NEAR (runStage (chorus, impulse (2000), s).left[1055], 0.25f, 1.0e-6f);
}

TEST (VeskDelayEffect, PhaserAndFlangerAtRest)
{
    // Eight stages, no sweep: an allpass at 300 Hz (−720°, so 300 Hz passes whole), half mixed in.
    vesk::fx::PhaserStage phaser;
    EffectSettings s;
    s.phsStages = 8;
    s.phsDepth = 0.0f;
    s.phsFeedback = 0.0f;
    s.phsMix = 1.0f;
    phaser.prepare (48000.0);
    EXPECT_NEAR (amplitudeOf (runStage (phaser, sineStereo (300.0, 48000.0, 0.5f, 48000), s).left, 300.0, 48000.0), 0.5,
                 0.005);
    // A notch appears where the shifted signal is in opposite phase to the dry one. The 5 Hz grid
    // may miss its exact centre, so the limit is small but not zero.
    double deepest = 1.0;
    for (double hz = 100.0; hz < 1000.0; hz += 5.0)
    {
        phaser.prepare (48000.0);
        deepest = std::min (deepest,
                            amplitudeOf (runStage (phaser, sineStereo (hz, 48000.0, 0.5f, 9600), s).left, hz, 48000.0));
    }
    EXPECT_LT (deepest, 0.05); // the notches of the half mix

    // No depth: one echo 0.7 ms late on the left, 2 % later on the right, at 0.7 of the level.
    vesk::fx::FlangerStage flanger;
    flanger.prepare (48000.0);
    s.flgDepth = 0.0f;
    s.flgFeedback = 0.0f;
    s.flgMix = 1.0f;
    const auto out = runStage (flanger, impulse (200), s);
    EXPECT_EQ (loudest (out.left, 1), 34);  // 33.6 samples
    EXPECT_EQ (loudest (out.right, 1), 34); // 34.272 samples
    // A delay between two samples spreads the echo over its neighbours, so no single sample shows
    // the level; their sum does.
    double sum = 0.0;
    for (int i = 1; i < 200; ++i)
        sum += out.left[(size_t)i];
    EXPECT_NEAR (sum, 0.7, 1.0e-5);
}
