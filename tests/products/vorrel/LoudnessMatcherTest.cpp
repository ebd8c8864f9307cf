#include "products/vorrel/dsp/LoudnessMatcher.h"
#include "tests/products/vorrel/VorrelSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vorrel::dsp::LoudnessMatcher;
using vorrel::test::sineAt;

namespace
{
constexpr double kRate = 48000.0;

// A 1 kHz sine whose amplitude this matcher measures at about `lufs` (the
// K-weighting is near 0 dB there and its offset cancels the standard's).
float amplitudeFor (double lufs)
{
    return (float)std::pow (10.0, (lufs + 3.0103) / 20.0);
}

int clock = 0; // the sample count since the matcher under test was prepared

void run (LoudnessMatcher& m, int samples, const std::function<void (int, float*)>& frame, int channels = 1,
          const std::function<void (int)>& after = {})
{
    float f[2] = {};
    for (int i = 0; i < samples; ++i, ++clock)
    {
        frame (clock, f);
        m.process (f, channels);
        if (after)
            after (i);
    }
}

std::function<void (int, float*)> sine (float amplitude, bool second = false)
{
    return [amplitude, second] (int i, float* f)
    {
        f[0] = sineAt (1000.0, kRate, i, amplitude);
        f[1] = second ? f[0] : 0.0f;
    };
}

LoudnessMatcher prepared()
{
    LoudnessMatcher m;
    m.prepare (kRate, 2);
    clock = 0;
    return m;
}
} // namespace

TEST (VorrelLoudnessMatcher, SilenceKeepsTheGateClosedAndTheGainAtUnity)
{
    auto m = prepared();
    run (
        m, 48000, [] (int, float* f) { f[0] = f[1] = 0.0f; }, 2);
    EXPECT_NEAR (m.loudness(), -120.691, 1.0e-9);
    EXPECT_FALSE (m.isGateOpen());
    EXPECT_EQ (m.getLinearGain(), 1.0);
    EXPECT_EQ (m.getGainDb(), 0.0);
}

TEST (VorrelLoudnessMatcher, QuietInputClimbsFastThenSlowToPlusTwelve)
{
    auto m = prepared();
    // The gate opens once the average passes -50 LUFS (about 40 ms in); from
    // then on the gain is more than 6 dB from its target for the first second.
    run (m, 24000, sine (amplitudeFor (-30.0)));
    const double half = m.getGainDb();
    run (m, 24000, sine (amplitudeFor (-30.0)));
    EXPECT_NEAR (m.getGainDb() - half, 2.0, 1.0e-6);
    EXPECT_NEAR (m.getGainDb(), 4.0, 0.2);

    // Within 6 dB of the target the gain moves at 1.25 dB/s.
    bool sawSlow = false;
    for (int second = 0; second < 40; ++second)
    {
        const double before = m.getGainDb();
        bool within = true;
        run (m, 24000, sine (amplitudeFor (-30.0)), 1,
             [&] (int)
             {
                 within = within && std::abs (m.getTargetDb() - m.getGainDb()) < 6.0 &&
                          std::abs (m.getTargetDb() - m.getGainDb()) > 0.2;
             });
        if (within)
        {
            EXPECT_NEAR (std::abs (m.getGainDb() - before), 0.625, 0.01);
            sawSlow = true;
        }
    }
    EXPECT_TRUE (sawSlow);
    EXPECT_NEAR (m.loudness(), -30.0, 0.2);
    EXPECT_NEAR (m.getTargetDb(), 12.0, 0.2);
    EXPECT_NEAR (m.getGainDb(), 12.0, 0.2);
    EXPECT_LE (std::abs (20.0 * std::log10 (m.getLinearGain()) - m.getGainDb()), 0.005); // refreshed past 0.005 dB
}

TEST (VorrelLoudnessMatcher, LoudInputIsClampedToMinusFifteen)
{
    auto m = prepared();
    run (m, 48000 * 30, sine (amplitudeFor (-3.0)));
    EXPECT_NEAR (m.loudness(), -3.0, 0.2);
    EXPECT_EQ (m.getTargetDb(), -15.0);
    EXPECT_NEAR (m.getGainDb(), -15.0, 0.01);
}

TEST (VorrelLoudnessMatcher, GainFreezesOnceTheGateCloses)
{
    auto m = prepared();
    run (m, 48000 * 10, sine (amplitudeFor (-20.0)));
    ASSERT_TRUE (m.isGateOpen());

    int silentSamples = 0;
    while (m.isGateOpen() && silentSamples < 48000 * 120)
    {
        run (m, 32, [] (int, float* f) { f[0] = 0.0f; });
        silentSamples += 32;
    }
    ASSERT_FALSE (m.isGateOpen());
    const double frozen = m.getGainDb();
    EXPECT_NE (frozen, 0.0);
    run (m, 48000 * 10, [] (int, float* f) { f[0] = 0.0f; });
    EXPECT_EQ (m.getGainDb(), frozen);
}

TEST (VorrelLoudnessMatcher, ChannelsAreAveragedAndDcIsIgnored)
{
    const float a = amplitudeFor (-20.0);
    auto measure = [] (const std::function<void (int, float*)>& frame, int channels)
    {
        auto m = prepared();
        run (m, 48000 * 30, frame, channels);
        return m.loudness();
    };

    const double mono = measure (sine (a), 1);
    EXPECT_NEAR (measure (sine (a, true), 2), mono, 1.0e-9);
    EXPECT_NEAR (measure (sine (a), 2), mono - 3.0103, 0.01);

    const auto withDc = [a] (int i, float* f) { f[0] = 0.5f + sineAt (1000.0, kRate, i, a); };
    EXPECT_NEAR (measure (withDc, 1), mono, 0.05);
    const auto dcOnly = [] (int, float* f) { f[0] = 0.5f; };
    EXPECT_LT (measure (dcOnly, 1), -60.0);
}

// The gate opens above -50 LUFS as this matcher measures it: a steady tone
// 1 dB below stays ungated (the gain never moves), 1 dB above moves it.
TEST (VorrelLoudnessMatcher, GateOpensAboveMinusFifty)
{
    struct Case
    {
        double lufs;
        bool open;
    };
    for (const auto& c : { Case{ -51.0, false }, Case{ -49.0, true } })
    {
        auto m = prepared();
        run (m, 48000 * 40, sine (amplitudeFor (c.lufs)));
        ASSERT_NEAR (m.loudness(), c.lufs, 0.2);
        EXPECT_EQ (m.isGateOpen(), c.open) << c.lufs;
        if (c.open)
            EXPECT_EQ (m.getTargetDb(), 15.0);
        else
            EXPECT_EQ (m.getGainDb(), 0.0);
    }
}

// The mean square follows a level step with a 4 s time constant: 1 s after
// the tone starts it reads 10 log10(1 - e^-0.25) below its settled value,
// 4 s after 10 log10(1 - e^-1).
TEST (VorrelLoudnessMatcher, AveragesOverFourSeconds)
{
    auto m = prepared();
    const float a = amplitudeFor (-20.0);
    run (m, 48000, sine (a));
    const double oneSecond = m.loudness();
    run (m, 48000 * 3, sine (a));
    const double fourSeconds = m.loudness();
    run (m, 48000 * 60, sine (a));
    const double settled = m.loudness();
    EXPECT_NEAR (oneSecond - settled, 10.0 * std::log10 (1.0 - std::exp (-0.25)), 0.02);
    EXPECT_NEAR (fourSeconds - settled, 10.0 * std::log10 (1.0 - std::exp (-1.0)), 0.02);
}
