#include "shared/dsp/core/RationalTanh.h"
#include "shared/dsp/core/SoftKnee.h"

#include <gtest/gtest.h>

// x·(27 + x²)/(27 + 9x²) with x held to ±4.97 and the result to ±1.
TEST (RationalTanh, ValuesAndClamps)
{
    struct Case
    {
        float x, y;
    };
    for (const auto& c : { Case{ 0.0f, 0.0f }, Case{ 1.0f, 28.0f / 36.0f }, Case{ -2.0f, -62.0f / 63.0f },
                           Case{ 0.5f, 0.5f * 27.25f / 29.25f }, Case{ 3.0f, 1.0f }, Case{ 4.0f, 1.0f },
                           Case{ -40.0f, -1.0f }, Case{ 1.0e30f, 1.0f } })
        EXPECT_NEAR (talvane::dsp::rationalTanh (c.x), c.y, 1.0e-6f) << c.x;
}

// Gain change in dB: none below the knee, the ratio's slope above it, the quadratic blend inside it.
TEST (SoftKneeGainDb, RegionsOfTheCurve)
{
    struct Case
    {
        float over, ratio, knee, gain;
    };
    for (const auto& c :
         { Case{ 10.0f, 4.0f, 0.0f, -7.5f }, Case{ -5.0f, 4.0f, 0.0f, 0.0f }, Case{ 10.0f, 4.0f, 0.005f, -7.5f },
           Case{ -2.0f, 4.0f, 3.0f, 0.0f }, Case{ -1.0f, 4.0f, 3.0f, -0.75f * 0.25f / 6.0f },
           Case{ 1.0f, 4.0f, 3.0f, -0.75f * 6.25f / 6.0f }, Case{ 2.0f, 4.0f, 3.0f, -1.5f },
           Case{ 30.0f, 1.0f, 0.0f, -30.0f * (1.0f - 1.0f / 1.0001f) },
           Case{ 30.0f, 0.5f, 6.0f, -30.0f * (1.0f - 1.0f / 1.0001f) } })
        EXPECT_NEAR (talvane::dsp::softKneeGainDb (c.over, c.ratio, c.knee), c.gain, 1.0e-6f)
            << c.over << " " << c.ratio << " " << c.knee;
}
