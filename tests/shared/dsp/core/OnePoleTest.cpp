/*
 * Drives a one-pole smoother with constant input and compares it with the closed-form step
 * response, for coefficients derived from a cutoff frequency and from a time.
 */
#include "shared/dsp/core/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talvane::dsp;

TEST (OnePole, StepResponseFollowsTheGeometricRise)
{
    OnePole pole;
    pole.coefficient = onePoleCoefficient (1000.0, 48000.0);
    EXPECT_FLOAT_EQ (pole.coefficient, (float)(1.0 - std::exp (-2.0 * M_PI * 1000.0 / 48000.0)));

    float y = 0.0f;
    for (int n = 1; n <= 64; ++n)
    {
        y = pole.process (1.0f);
        // From a zero state each step leaves 1 - coefficient of the distance; the coefficient is
        // about 0.123 here, so the first output is 0.123.
        EXPECT_NEAR (y, 1.0 - std::pow (1.0 - pole.coefficient, n), 1e-6) << n;
    }
    EXPECT_LT (y, 1.0f);

    pole.reset();
    EXPECT_EQ (pole.state, 0.0f);
    pole.reset (0.25f);
    EXPECT_EQ (pole.process (0.25f), 0.25f); // settled stays put
}

TEST (OnePole, TimeCoefficientCoversOneMinusOneOverEInThatTime)
{
    OnePole glide;
    glide.coefficient = onePoleTimeCoefficient (0.01, 48000.0); // 480 samples
    for (int n = 0; n < 480; ++n)
        glide.process (1.0f);
    EXPECT_NEAR (glide.state, 1.0 - std::exp (-1.0), 1e-4);
}

TEST (OnePole, DefaultCoefficientPassesTheInput)
{
    OnePole pole;
    EXPECT_EQ (pole.process (0.75f), 0.75f);
    EXPECT_EQ (pole.process (-3.0f), -3.0f);
}
