#include "shared/dsp/core/SmallMath.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ (xorshift32 (270369u), 67634689u);
    EXPECT_EQ (xorshift32 (0u), 0u);
}
