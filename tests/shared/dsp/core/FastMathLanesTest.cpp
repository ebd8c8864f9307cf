/*
 * Feeds the four-lane fast math functions dense sweeps and compares each lane either bit for bit
 * with the scalar function or, within an error bound, with the standard library in double.
 * sweepLanes builds the arguments and hands four at a time to a callback, which folds its findings
 * into a counter or a worst error captured by reference. The bounds are tested once after each
 * sweep, so a failure reports one total. Hand-picked arguments then cover zeros, tiny values and
 * the ends of the range.
 */
#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace fastmathlanestest
{
using namespace talvane::dsp;
using lanes::Lanes;

// Four values a quarter of a step apart at each of `steps` steps of the exponent or the value.
template <typename Check> void sweepLanes (double from, double to, int steps, bool geometric, Check&& check)
{
    for (int i = 0; i < steps; ++i)
    {
        Lanes x;
        for (int k = 0; k < 4; ++k)
        {
            // t runs from 0 to (steps - 0.25) / steps, so `from` itself is tested and `to` is only
            // approached.
            const double t = (i + 0.25 * k) / steps;
            x[k] = (float)(geometric ? from * std::pow (to / from, t) : from + (to - from) * t);
        }
        check (x);
    }
}

// Unlike ==, this tells 0.0 from -0.0 and accepts two NaNs with the same bits.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

TEST (FastMathLanes, EachLaneGivesTheScalarFormsBits)
{
    int differences = 0;
    sweepLanes (1.0e-30, 1.0e30, 100000, true,
                [&] (Lanes x)
                {
                    const Lanes db = lanes::decibelsFast (x);
                    for (int k = 0; k < 4; ++k)
                        differences += !sameBits (db[k], decibelsFast (x[k]));
                });
    sweepLanes (-200.0, 200.0, 100000, false,
                [&] (Lanes y)
                {
                    // The sweep goes past ±126 so that out-of-range exponents are compared too;
                    // the factor 0.05 brings the same arguments to ±10 for tanh.
                    const Lanes p = lanes::exp2Fast (y), t = lanes::tanhFast (y * 0.05f);
                    for (int k = 0; k < 4; ++k)
                        differences += !sameBits (p[k], exp2Fast (y[k])) + !sameBits (t[k], tanhFast (y[k] * 0.05f));
                });
    EXPECT_EQ (differences, 0);
}

TEST (FastMathLanes, ShortFormsAgreeWithTheLibrary)
{
    double worstLog = 0.0, worstPower = 0.0;
    sweepLanes (1.0e-30, 1.0e30, 100000, true,
                [&] (Lanes x)
                {
                    const Lanes l = lanes::log2Short (x);
                    for (int k = 0; k < 4; ++k)
                    {
                        const double exact = std::log2 ((double)x[k]);
                        // Half of 1.2e-7 of the result is forgiven as float rounding: near 1.0e30
                        // the log is 99.7, which allows 6.0e-6.
                        worstLog = std::max (worstLog, std::abs (l[k] - exact) - 0.5 * std::abs (exact) * 1.2e-7);
                    }
                });
    sweepLanes (-126.0, 126.0, 100000, false,
                [&] (Lanes y)
                {
                    const Lanes p = lanes::exp2Short (y);
                    for (int k = 0; k < 4; ++k)
                        worstPower = std::max (worstPower, std::abs (p[k] / std::exp2 ((double)y[k]) - 1.0));
                });
    EXPECT_LT (worstLog, 2.0e-7);
    EXPECT_LT (worstPower, 3.0e-7);

    double worstTanh = 0.0;
    int oddMisses = 0;
    sweepLanes (-12.0, 12.0, 100000, false,
                [&] (Lanes x)
                {
                    const Lanes t = lanes::tanhShort (x), mirrored = lanes::tanhShort (-x);
                    for (int k = 0; k < 4; ++k)
                    {
                        const double exact = std::tanh ((double)x[k]);
                        // The floor of 1.0e-30 matters at x = 0, where 0 / 0 would give a NaN that
                        // std::max silently drops.
                        worstTanh =
                            std::max (worstTanh, std::abs (t[k] - exact) / std::max (std::abs (exact), 1.0e-30));
                        oddMisses += t[k] != -mirrored[k];
                    }
                });
    EXPECT_LT (worstTanh, 4.0e-7); // relative: the colour stage divides it by a drive as low as 0.05
    EXPECT_EQ (oddMisses, 0);
    const Lanes tiny = lanes::tanhShort (Lanes{ 0.0f, 1.0e-5f, -3.0e-4f, 100.0f });
    EXPECT_EQ (tiny[0], 0.0f);
    EXPECT_EQ (tiny[1], 1.0e-5f);
    EXPECT_EQ (tiny[2], -3.0e-4f);
    EXPECT_NEAR (tiny[3], 1.0f, 4.0e-7);

    const Lanes ends = lanes::exp2Short (Lanes{ -1000.0f, 1000.0f, 0.0f, -0.5f });
    // Exponents beyond the range are held at ±126; 2^-126 is the smallest normal float.
    EXPECT_EQ (ends[0], std::exp2 (-126.0f));
    EXPECT_NEAR (ends[1] / std::exp2 (126.0), 1.0, 3.0e-7);
    EXPECT_EQ (ends[2], 1.0f);
    EXPECT_NEAR (ends[3], std::sqrt (0.5), 2.0e-7);
    // 1.0e-40 is a denormal, so zero and it need only land below -126, not on an exact logarithm.
    const Lanes floors = lanes::log2Short (Lanes{ 0.0f, 1.0e-40f, 1.0f, 0.5f });
    EXPECT_LT (floors[0], -126.0f);
    EXPECT_LT (floors[1], -126.0f);
    EXPECT_NEAR (floors[2], 0.0f, 1.0e-7);
    EXPECT_NEAR (floors[3], -1.0f, 2.0e-7);
}
} // namespace fastmathlanestest
