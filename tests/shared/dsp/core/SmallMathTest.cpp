/*
 * Checks the small scalar helpers against fixed values and against the standard library. Nearly
 * every comparison uses exact equality, so a change in how a helper rounds fails here even when
 * its result stays close. The decibel conversion is the exception and gets a relative tolerance.
 */
#include "shared/dsp/core/SmallMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace talvane::dsp;

TEST (SmallMath, StepTowardMovesAtMostTheStep)
{
    EXPECT_EQ (stepToward (0.0f, 10.0f, 0.5f), 0.5f);
    EXPECT_EQ (stepToward (0.0f, -10.0f, 0.5f), -0.5f);
    EXPECT_EQ (stepToward (1.0f, 1.25f, 0.5f), 1.25f); // lands exactly on a near target
}

TEST (SmallMath, FlushTinyZeroesOnlyBelowTheThreshold)
{
    EXPECT_EQ (flushTiny (1.0e-21f), 0.0f);
    EXPECT_EQ (flushTiny (-1.0e-21f), 0.0f);
    EXPECT_EQ (flushTiny (1.0e-19f), 1.0e-19f);
    EXPECT_EQ (flushTiny (-0.5f), -0.5f);
}

TEST (SmallMath, XorshiftSequenceIsTheClassicOne)
{
    // Marsaglia's 13/17/5 generator from seed 1.
    EXPECT_EQ (xorshift32 (1u), 270369u);
    // The return value is also the next state: seed 1 gives 270369, which fed back gives 67634689.
    EXPECT_EQ (xorshift32 (270369u), 67634689u);
    // Shifts and xors of zero stay zero, so a generator seeded with 0 never leaves it.
    EXPECT_EQ (xorshift32 (0u), 0u);
}

TEST (SmallMath, SineAndCosineAgreeWithTheLibraryOverTheirRange)
{
    // Rounded from a double evaluation: the float nearest the true value, as the double functions give it.
    double worstSin = 0.0, worstCos = 0.0;
    // Both ends are included, so x runs from 0 to 2π rounded to float.
    for (int i = 0; i <= 100000; ++i)
    {
        const auto x = (float)(6.283185307179586 * i / 100000.0);
        worstSin = std::max (worstSin, (double)std::abs (sinZeroToTwoPi (x) - (float)std::sin ((double)x)));
        worstCos = std::max (worstCos, (double)std::abs (cosZeroToTwoPi (x) - (float)std::cos ((double)x)));
    }
    EXPECT_EQ (worstSin, 0.0);
    EXPECT_EQ (worstCos, 0.0);
    EXPECT_EQ (sinZeroToTwoPi (0.0f), 0.0f);
    EXPECT_EQ (cosZeroToTwoPi (0.0f), 1.0f);
}

TEST (SmallMath, DecibelGainsAndFloors)
{
    // Dividing by the exact gain makes 5e-7 a relative limit, equally strict at -60 dB and at 24
    // dB.
    for (float db : { -60.0f, -24.0f, -6.0f, -0.01f, 0.0f, 3.5f, 24.0f })
        EXPECT_NEAR (decibelsToGainFast (db) / std::pow (10.0, db / 20.0), 1.0, 5e-7) << db;

    struct Case
    {
        float x, floor;
    };
    // Truncation would turn -0.25 into 0, while a floor gives -1; -3 is already whole and must
    // stay.
    for (const auto& c : { Case{ 2.5f, 2.0f }, Case{ -0.25f, -1.0f }, Case{ -3.0f, -3.0f }, Case{ 0.0f, 0.0f } })
        EXPECT_EQ (floorSmall (c.x), c.floor) << c.x;
}

TEST (SmallMath, RoundHalfAwayRoundsAsStdRound)
{
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 and flooring would give 1,
    // where std::round gives 0. The value 1e300 fits no integer type, so a plain integer cast
    // would fail on it.
    for (const double x : { 0.0, 0.49999999999999994, 0.5, 1.5, 2.5, -0.5, -1.5, -2.4999, 1.0e15 + 0.5, 3.0e15, 1.0e300,
                            -7.0e18, 123456.5, -123456.5 })
        EXPECT_EQ (roundHalfAway (x), std::round (x)) << x;
}
