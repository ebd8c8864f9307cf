/*
 * Tests small building blocks of the audio stages: clearing of tiny filter states, decibel
 * conversion with a floor, smoothing coefficients that follow the sample rate, a switching fade
 * and the loudness weighting filter. Expected values come from closed formulas or from published
 * coefficients. The fade and the weighting filter keep state, so the order of calls in their tests
 * matters.
 */
#include "shared/dsp/core/Decibels.h"
#include "shared/dsp/core/Denormals.h"
#include "shared/dsp/core/KWeighting.h"
#include "shared/dsp/core/OnePoleFactor.h"
#include "shared/dsp/core/SwitchFade.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talvane::dsp;

// A state word whose square is 1e-30 or less is cleared; larger ones stay.
TEST (StageBlocks, DenormalClearingKeepsStatesAboveTheLimit)
{
    struct Case
    {
        float state;
        float expected;
    };
    for (const auto& c : { Case{ 1.0e-16f, 0.0f }, Case{ -1.0e-16f, 0.0f }, Case{ 1.0e-14f, 1.0e-14f },
                           Case{ -1.0e-14f, -1.0e-14f }, Case{ 0.25f, 0.25f } })
    {
        Biquad section;
        // Both state words get the same value so that each is seen to be cleared or kept. For
        // 1e-16 the square is 1e-32, under the limit; for 1e-14 it is 1e-28, above it.
        section.s1 = section.s2 = c.state;
        clearDenormals (section);
        EXPECT_EQ (section.s1, c.expected) << c.state;
        EXPECT_EQ (section.s2, c.expected) << c.state;
    }
}

TEST (StageBlocks, DecibelsBelowTheFloorAreSilence)
{
    // The floor itself counts as silence, while -99.9 dB still gives 10^(-99.9/20), about
    // 1.0116e-5.
    EXPECT_EQ (gainFromDecibelsFloored (-100.0f), 0.0f);
    EXPECT_EQ (gainFromDecibelsFloored (-140.0f), 0.0f);
    EXPECT_NEAR (gainFromDecibelsFloored (-99.9f), 1.0116e-5f, 1.0e-8f);
    EXPECT_FLOAT_EQ (gainFromDecibelsFloored (0.0f), 1.0f);
    EXPECT_NEAR (gainFromDecibelsFloored (-6.0f), 0.501187f, 1.0e-6f);
}

// A per-sample factor at 48 kHz keeps its time at other rates.
TEST (StageBlocks, FactorCoefficientKeepsItsTimeAcrossRates)
{
    EXPECT_NEAR (onePoleFactorCoefficient (0.998, 48000.0), 0.002f, 1.0e-7f);
    // At 96 kHz two samples pass in the time of one, so each must apply the square root of 0.998.
    EXPECT_NEAR (onePoleFactorCoefficient (0.998, 96000.0), 1.0 - std::sqrt (0.998), 1.0e-7);
    // The third argument is the number of samples one step covers, here 48, so the factor is
    // raised to that power.
    EXPECT_NEAR (onePoleFactorCoefficient (0.997, 48000.0, 48.0), 1.0 - std::pow (0.997, 48.0), 1.0e-6);
}

TEST (StageBlocks, SwitchFadeRampsTenMillisecondsAndTurnsBackWithoutAJump)
{
    SwitchFade fade;
    fade.prepare (48000.0);
    EXPECT_EQ (fade.advance (false), 0.0f); // the first call snaps
    // Ten milliseconds at 48 kHz are 480 samples, so each call adds 1/480 and the 240th reaches
    // 0.5.
    for (int i = 1; i < 480; ++i)
    {
        const float w = fade.advance (true);
        EXPECT_GT (w, 0.0f);
        EXPECT_LT (w, 1.0f);
        if (i == 240)
        {
            EXPECT_NEAR (w, 0.5f, 1.0e-5f);
            break;
        }
    }

    // Turned off halfway: it comes back from where it is.
    float previous = fade.weight();
    for (int i = 0; i < 240; ++i)
    {
        const float w = fade.advance (false);
        EXPECT_LT (w, previous);
        // One step is about 0.0021, so a jump of two steps, 0.0042, would already fail.
        EXPECT_LT (previous - w, 0.004f);
        previous = w;
    }
    // Going down from 0.5 takes the same 240 steps, and the weight must end on exactly 0.
    EXPECT_EQ (previous, 0.0f);

    for (int i = 0; i < 480; ++i)
        fade.advance (true);
    EXPECT_EQ (fade.weight(), 1.0f);
    // Weight 1 gives the second argument alone and weight 0 the first, with no rounding left over.
    EXPECT_EQ (SwitchFade::mix (2.0f, 3.0f, 1.0f), 3.0f);
    EXPECT_EQ (SwitchFade::mix (2.0f, 3.0f, 0.0f), 2.0f);
}

// The ITU-R BS.1770 coefficients at 48 kHz, as the standard lists them.
TEST (StageBlocks, KWeightingAt48kHzIsTheStandardsFilter)
{
    KWeighting k;
    EXPECT_EQ (k.processSample (0.5), 0.5); // a new filter passes its input
    k.prepare (48000.0);
    EXPECT_NEAR (k.shelf.b0, 1.53512485958697, 1.0e-8);
    EXPECT_NEAR (k.shelf.b1, -2.69169618940638, 1.0e-8);
    EXPECT_NEAR (k.shelf.b2, 1.19839281085285, 1.0e-8);
    EXPECT_NEAR (k.shelf.a1, -1.69065929318241, 1.0e-8);
    EXPECT_NEAR (k.shelf.a2, 0.73248077421585, 1.0e-8);
    // The numerator 1, -2, 1 is a double zero at DC, made of whole numbers, so it is compared
    // exactly.
    EXPECT_EQ (k.highPass.b0, 1.0);
    EXPECT_EQ (k.highPass.b1, -2.0);
    EXPECT_EQ (k.highPass.b2, 1.0);
    EXPECT_NEAR (k.highPass.a1, -1.99004745483398, 1.0e-8);
    EXPECT_NEAR (k.highPass.a2, 0.99007225036621, 1.0e-8);
}
