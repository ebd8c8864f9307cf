/*
 * Checks edge cases of two small reverb parts: a random wanderer with a zero state or seed, and a
 * pitch shifter at ratio one or with no voices.
 */
#include "shared/dsp/reverb/PitchShifter.h"
#include "shared/dsp/reverb/RandomWander.h"

#include <gtest/gtest.h>

using namespace cavorn::dsp;

TEST (ReverbUnits, ZeroStateWandererStandsStillAtMinusOne)
{
    RandomWander w;
    // Fields are set by hand because setUp would replace a zero seed, as the next test shows.
    w.state = 0;
    w.period = 3;
    w.countdown = 1;
    w.coefficient = 0.5f;
    w.value = 0.0f;

    float last = 0.0f;
    for (int i = 0; i < 200; ++i)
        last = w.next();

    EXPECT_EQ (w.state, 0u);
    EXPECT_EQ (w.target, -1.0f);
    EXPECT_NEAR (last, -1.0f, 1e-6f);
}

TEST (ReverbUnits, WandererSetUpReplacesZeroSeed)
{
    RandomWander zero, golden;
    zero.setUp (48000.0, 0.5, 0);
    golden.setUp (48000.0, 0.5, 0x9E3779B9u);
    EXPECT_EQ (zero.state, golden.state);
    EXPECT_NE (zero.state, 0u);
    EXPECT_EQ (zero.value, zero.target);
    // One new target every 48000 / 0.5 = 96000 samples.
    EXPECT_EQ (zero.period, 96000);
    EXPECT_EQ (zero.countdown, 96000);
}

TEST (ReverbUnits, PitchShifterAtRatioOneIsUnityAndWithNoVoicesSilent)
{
    PitchShifter shifter;
    shifter.prepare (48000.0);
    shifter.ratios[0] = 1.0f;
    shifter.voiceCount = 1;

    // Each tap holds its delay; the four Hann weights sum to 2, halved back to unity.
    for (int i = 0; i < 8000; ++i)
        shifter.process (1.0f);
    EXPECT_NEAR (shifter.process (1.0f), 1.0f, 1e-4f);

    PitchShifter silent;
    silent.prepare (48000.0);
    silent.voiceCount = 0;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (silent.process (1.0f), 0.0f);
    EXPECT_EQ (silent.line.readInt (5), 1.0f); // still writes its input
}
