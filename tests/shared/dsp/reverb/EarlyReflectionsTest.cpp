/*
 * Feeds identical noise to several EarlyReflections instances and compares their outputs sample by
 * sample, then reads taps, gains and fade position directly. An instance is prepared first. A
 * pattern change then runs startCrossFade, update and snapTapDelays in that order, while a plain
 * size change calls update alone and lets the delays glide.
 */
#include "shared/dsp/reverb/EarlyReflections.h"
#include "tests/shared/dsp/reverb/ReverbTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

using namespace cavorn::dsp;
using reverbtest::noise;

TEST (EarlyReflections, PatternChangeCrossFadesFromTheOldTapsOver30ms)
{
    constexpr double rate = 48000.0;
    auto steady = std::make_unique<EarlyReflections>();
    auto switching = std::make_unique<EarlyReflections>();
    auto target = std::make_unique<EarlyReflections>();

    // All three share one rate and later one noise stream, so any difference between outputs comes
    // from the pattern alone. Target has pattern 3 from the start and shows where the switching
    // instance must end up.
    for (auto* e : { steady.get(), switching.get(), target.get() })
        e->prepare (rate);
    target->update (3, 1.0f);
    target->snapTapDelays();

    uint32_t seed = 3;
    float l[3], r[3];
    // 20000 samples, about 0.4 s, fill the delay lines, so the fade runs on real history instead
    // of silence.
    for (int n = 0; n < 20000; ++n)
    {
        const float x = noise (seed), y = noise (seed);
        steady->process (x, y, l[0], r[0]);
        switching->process (x, y, l[1], r[1]);
        target->process (x, y, l[2], r[2]);
    }

    switching->startCrossFade();
    switching->update (3, 1.0f);
    switching->snapTapDelays();
    EXPECT_EQ (switching->position, 0.0f);

    // The first sample still sounds the old pattern; 30 ms later only the new one remains.
    const int fade = (int)std::ceil (0.03 * rate);
    // At 48 kHz the fade lasts 1440 samples; the loop runs 1451, leaving a small margin for
    // rounding in the accumulated position.
    for (int n = 0; n <= fade + 10; ++n)
    {
        const float x = noise (seed), y = noise (seed);
        steady->process (x, y, l[0], r[0]);
        switching->process (x, y, l[1], r[1]);
        target->process (x, y, l[2], r[2]);

        if (n == 0)
        {
            EXPECT_FLOAT_EQ (l[1], l[0]);
            EXPECT_FLOAT_EQ (r[1], r[0]);
        }
    }

    EXPECT_EQ (switching->position, 1.0f);

    // Once the allpass has forgotten the old pattern (it halves every 255 samples) both sound the same.
    for (int n = 0; n < 255 * 30; ++n)
    {
        const float x = noise (seed), y = noise (seed);
        switching->process (x, y, l[1], r[1]);
        target->process (x, y, l[2], r[2]);
    }
    // Thirty halvings leave about 1e-9 of the old pattern, far below the 1e-5 tolerance.
    EXPECT_NEAR (l[1], l[2], 1e-5f);
    EXPECT_NEAR (r[1], r[2], 1e-5f);
}

TEST (EarlyReflections, SizeChangesGlideWithoutTouchingGains)
{
    auto e = std::make_unique<EarlyReflections>();
    e->prepare (48000.0);
    float gains[EarlyReflections::numTaps];
    std::copy (std::begin (e->gains[0]), std::end (e->gains[0]), gains);
    const float before = e->activeDelays[0][5];

    e->update (0, 1.5f);
    EXPECT_EQ (e->activeDelays[0][5], before); // active delays glide, not jump
    EXPECT_TRUE (std::equal (std::begin (gains), std::end (gains), std::begin (e->gains[0])));

    float l, r;
    for (int n = 0; n < 100; ++n)
        e->process (0.0f, 0.0f, l, r);
    // 100 samples at 0.03 each give 3 samples of travel, so the glide is still under way here.
    EXPECT_NEAR (e->activeDelays[0][5], before + 3.0f, 0.01f); // 0.03 samples per sample
    // A position of 1 shows that the size change started no cross-fade.
    EXPECT_EQ (e->position, 1.0f);
}

TEST (EarlyReflections, SidesAreDecorrelatedByOppositeAllpasses)
{
    auto e = std::make_unique<EarlyReflections>();
    e->prepare (48000.0);
    EXPECT_EQ (e->allpassCoefficients[0], 0.5f);
    EXPECT_EQ (e->allpassCoefficients[1], -0.5f);

    // Every side's taps carry unit energy.
    for (int side = 0; side < 2; ++side)
    {
        double energy = 0.0;
        for (float g : e->gains[side])
            energy += (double)g * g;
        EXPECT_NEAR (energy, 1.0, 1e-5);
    }
}
