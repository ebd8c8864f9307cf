#include "shared/dsp/reverb/Biquad.h"
#include "shared/dsp/reverb/DelayLine.h"
#include "shared/dsp/reverb/PitchShifter.h"
#include "shared/dsp/reverb/RandomWander.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cavorn::dsp;

namespace
{
float dcGainDb (const Biquad& f)
{
    return 20.0f * std::log10 ((f.b0 + f.b1 + f.b2) / (1.0f + f.a1 + f.a2));
}

float nyquistGainDb (const Biquad& f)
{
    return 20.0f * std::log10 (std::abs ((f.b0 - f.b1 + f.b2) / (1.0f - f.a1 + f.a2)));
}
} // namespace

TEST (ReverbUnits, ZeroDbShelfIsExactIdentityAndKeepsRunningState)
{
    for (float gain : { 0.0f, 0.00009f, -0.00009f })
    {
        Biquad f;
        designShelf (f, 48000.0, 6000.0f, 5.0f, false);
        f.process (1.0f);
        const float s1 = f.s1, s2 = f.s2;

        designShelf (f, 48000.0, 6000.0f, gain, false);
        EXPECT_EQ (f.b0, 1.0f);
        EXPECT_EQ (f.b1, 0.0f);
        EXPECT_EQ (f.b2, 0.0f);
        EXPECT_EQ (f.a1, 0.0f);
        EXPECT_EQ (f.a2, 0.0f);
        EXPECT_EQ (f.s1, s1);
        EXPECT_EQ (f.s2, s2);
    }
}

TEST (ReverbUnits, ShelfGainsAtDcAndNyquist)
{
    struct Case
    {
        bool low;
        float gainDb, expectedDc, expectedNyquist;
    };

    for (const auto& c :
         { Case{ true, 6.0f, 6.0f, 0.0f }, Case{ false, 6.0f, 0.0f, 6.0f }, Case{ true, -4.5f, -4.5f, 0.0f } })
    {
        Biquad f;
        designShelf (f, 48000.0, c.low ? 150.0f : 6000.0f, c.gainDb, c.low);
        EXPECT_NEAR (dcGainDb (f), c.expectedDc, 0.01f);
        EXPECT_NEAR (nyquistGainDb (f), c.expectedNyquist, 0.05f);
    }
}

TEST (ReverbUnits, PassDesignsClampBelowNyquist)
{
    Biquad atClamp, above;
    designLowPass (atClamp, 48000.0, 0.49f * 48000.0f, 0.70710677f);
    designLowPass (above, 48000.0, 30000.0f, 0.70710677f);
    EXPECT_FLOAT_EQ (atClamp.b0, above.b0);
    EXPECT_FLOAT_EQ (atClamp.a1, above.a1);
    EXPECT_NEAR (dcGainDb (above), 0.0f, 1e-3f);

    Biquad hp;
    designHighPass (hp, 48000.0, 1000.0f, 0.70710677f);
    EXPECT_NEAR (hp.b0 + hp.b1 + hp.b2, 0.0f, 1e-6f);

    Biquad shelf, shelfClamped;
    designShelf (shelf, 48000.0, 0.45f * 48000.0f, 6.0f, false);
    designShelf (shelfClamped, 48000.0, 40000.0f, 6.0f, false);
    EXPECT_FLOAT_EQ (shelf.b0, shelfClamped.b0);
}

TEST (ReverbUnits, DelayLineReadsAgree)
{
    DelayLine line;
    line.setSize (60);
    EXPECT_EQ (line.getSize(), 64);

    for (int i = 0; i < 40; ++i)
        line.write ((float)(i * i % 17) - 3.0f);

    EXPECT_EQ (line.readInt (0), line.readInt (1));
    EXPECT_EQ (line.readCubic (0.5f), line.readCubic (1.0f));
    EXPECT_EQ (line.readCubic (3.0f), line.readInt (3));
    EXPECT_EQ (line.readInt (3), (float)(36 * 36 % 17) - 3.0f); // written 3 samples before the newest
    EXPECT_EQ (line.readCubic (7.0f), line.readInt (7));
}

TEST (ReverbUnits, CubicReadInterpolatesLinesAndRampsExactly)
{
    DelayLine line;
    line.setSize (32);
    for (int i = 0; i < 20; ++i)
        line.write ((float)i);

    // Newest is 19; d behind it is 19 - d, and Catmull-Rom reproduces a ramp.
    EXPECT_NEAR (line.readCubic (2.25f), 16.75f, 1e-5f);
    EXPECT_NEAR (line.readCubic (5.5f), 13.5f, 1e-5f);
}

TEST (ReverbUnits, ClearedLineReadsSilenceUntilRefilled)
{
    DelayLine line;
    line.setSize (16);
    for (int i = 0; i < 40; ++i)
        line.write (1.0f);

    const int index = line.getWriteIndex();
    line.clear();
    EXPECT_EQ (line.getWriteIndex(), index);

    for (int d = 1; d < 16; ++d)
        EXPECT_EQ (line.readInt (d), 0.0f) << d;
    EXPECT_EQ (line.readCubic (4.5f), 0.0f);

    line.write (2.0f);
    line.write (3.0f);
    EXPECT_EQ (line.readInt (1), 2.0f);
    EXPECT_EQ (line.readInt (2), 0.0f);
    EXPECT_NEAR (line.readCubic (1.0f), 2.0f, 1e-6f);

    for (int i = 0; i < 16; ++i)
        line.write (5.0f);
    EXPECT_EQ (line.readInt (15), 5.0f);
}

TEST (ReverbUnits, OddLengthRule)
{
    EXPECT_EQ (oddLength (83.0, 48000.0), 3985);
    EXPECT_EQ (oddLength (13.1, 48000.0), 629);
    EXPECT_EQ (oddLength (0.01, 48000.0), 3);
    EXPECT_EQ (nextPowerOfTwo (3985 + 12), 4096);
    EXPECT_EQ (nextPowerOfTwo (4096), 4096);
}

TEST (ReverbUnits, ZeroStateWandererStandsStillAtMinusOne)
{
    RandomWander w;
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
