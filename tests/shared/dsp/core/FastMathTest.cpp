/*
 * Checks the scalar logarithm, power and tanh approximations against the standard library's double
 * results. sweep passes one float at a time to a lambda that keeps the worst error, and the bound
 * is tested once afterwards. Separate expectations pin exact results, such as those at powers of
 * two, and the behaviour far outside the range.
 */
#include "shared/dsp/core/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fastmathtest
{
using namespace talvane::dsp;

// Every value from `from` to `to` in `steps` equal steps of the exponent or the value.
template <typename Check> void sweep (double from, double to, int steps, bool geometric, Check&& check)
{
    // The inclusive bound makes steps + 1 calls, so both ends are tested.
    for (int i = 0; i <= steps; ++i)
    {
        const double t = (double)i / steps;
        check ((float)(geometric ? from * std::pow (to / from, t) : from + (to - from) * t));
    }
}

TEST (FastMath, LogarithmsAgreeWithTheLibrary)
{
    double worstLog = 0.0, worstDb = 0.0;
    sweep (1.0e-6, 1.0e6, 400000, true,
           [&] (float x)
           {
               const double exact = std::log2 ((double)x);
               // The rounding allowance grows with the result: at 1.0e6 the log is 19.93 and
               // 1.2e-6 is forgiven, while near 1 almost nothing is.
               worstLog = std::max (worstLog, std::abs (log2Fast (x) - exact) - 0.5 * std::abs (exact) * 1.2e-7);
               worstDb = std::max (worstDb, std::abs (decibelsFast (x) - 20.0 * std::log10 ((double)x)));
           });
    EXPECT_LT (worstLog, 2.5e-7);
    EXPECT_LT (worstDb, 1.2e-5); // at ±120 dB the result's own rounding is 7.6e-6 dB
    EXPECT_EQ (log2Fast (1.0f), 0.0f);
    EXPECT_EQ (log2Fast (0.25f), -2.0f);
    EXPECT_EQ (log2Fast (1024.0f), 10.0f);
}

TEST (FastMath, PowersAgreeWithTheLibraryAndFloorAtTheRangesEnds)
{
    double worst = 0.0;
    sweep (-126.0, 126.0, 400000, false,
           [&] (float y) { worst = std::max (worst, std::abs (exp2Fast (y) / std::exp2 ((double)y) - 1.0)); });
    EXPECT_LT (worst, 3.0e-7);
    for (float db : { -140.0f, -60.0f, -6.0f, 0.0f, 0.01f, 24.0f, 100.0f })
        EXPECT_NEAR (gainFromDecibelsFast (db) / std::pow (10.0, db / 20.0), 1.0, 5.0e-7) << db;
    EXPECT_EQ (exp2Fast (0.0f), 1.0f);
    EXPECT_EQ (exp2Fast (3.0f), 8.0f);
    // 2^-126 is about 1.18e-38, so a far too low exponent must still give a positive result, no
    // larger than about the smallest normal float.
    EXPECT_GT (exp2Fast (-1000.0f), 0.0f);
    EXPECT_LT (exp2Fast (-1000.0f), 1.2e-38f);
    EXPECT_TRUE (std::isfinite (exp2Fast (1000.0f)));
}

TEST (FastMath, TanhAgreesWithTheLibraryEverywhere)
{
    double worst = 0.0;
    sweep (-12.0, 12.0, 400000, false,
           [&] (float x) { worst = std::max (worst, std::abs (tanhFast (x) - std::tanh ((double)x))); });
    EXPECT_LT (worst, 4.0e-7);
    EXPECT_EQ (tanhFast (0.0f), 0.0f);
    EXPECT_EQ (tanhFast (1.0e-5f), 1.0e-5f);
    EXPECT_EQ (tanhFast (-3.0f), -tanhFast (3.0f));
    EXPECT_NEAR (tanhFast (1000.0f), 1.0f, 4.0e-7);
}
} // namespace fastmathtest
