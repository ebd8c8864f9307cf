/*
 * Checks the one-pole low-pass from its coefficient formula up to its measured response at DC, at
 * the cutoff and at Nyquist. The filter keeps its state between samples, so reset separates one
 * measurement from the next while the cutoff stays set.
 */
#include "shared/dsp/core/ZeroDelayOnePole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using talvane::dsp::ZeroDelayOnePole;

TEST (ZeroDelayOnePole, CoefficientIsTheWarpedTangentRatio)
{
    EXPECT_FLOAT_EQ (ZeroDelayOnePole::coefficient (12000.0, 48000.0), 0.5f); // tan(pi/4) = 1
    const float G = std::tan (3.14159265358979f * (float)(1000.0 / 44100.0));
    EXPECT_FLOAT_EQ (ZeroDelayOnePole::coefficient (1000.0, 44100.0), G / (1.0f + G));
    EXPECT_FLOAT_EQ (ZeroDelayOnePole::coefficient (0.0, 48000.0), 0.0f);
}

TEST (ZeroDelayOnePole, PassesDcHalvesPowerAtTheCutoffAndNullsNyquist)
{
    constexpr double fs = 48000.0, fc = 1000.0;
    ZeroDelayOnePole f;
    f.setCutoff (fc, fs);

    float lp = 0.0f;
    // 4800 samples are 0.1 s, hundreds of time constants of a 1 kHz pole, so the step has settled.
    for (int i = 0; i < 4800; ++i)
        lp = f.lowPass (1.0f);
    EXPECT_NEAR (lp, 1.0f, 1e-5f);
    EXPECT_NEAR (1.0f - lp, 0.0f, 1e-5f) << "the high-pass output is x minus the low-pass";

    // A sine at the cutoff comes out at 1/sqrt(2), exactly on the prewarped bilinear curve.
    f.reset();
    float peak = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float y = f.lowPass ((float)std::sin (2.0 * 3.14159265358979 * fc * i / fs));
        // The first half is skipped so the start-up transient cannot set the peak. A cycle has 48
        // samples and the 45 degree lag is 6 of them, so the crest falls on a sample.
        if (i > 24000)
            peak = std::max (peak, std::abs (y));
    }
    EXPECT_NEAR (peak, 1.0f / std::sqrt (2.0f), 2e-3f);

    f.reset();
    float last = 1.0f;
    // Alternating 1 and -1 is a tone at half the sample rate.
    for (int i = 0; i < 2000; ++i)
        last = f.lowPass (i % 2 == 0 ? 1.0f : -1.0f);
    EXPECT_NEAR (last, 0.0f, 1e-3f);
}
