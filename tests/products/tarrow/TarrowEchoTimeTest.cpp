#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarrow::test;
using skerrow::DelayCore;

namespace
{
int ms (double milliseconds)
{
    return (int)std::lround (milliseconds * 0.001 * kRate);
}
} // namespace

// The loop is two echo periods long; the output taps read it at s * D and D,
// the second one feedback step quieter, and the loop gain per pass is fb^2.
TEST (TarrowEchoTime, CleanLoopEchoesFallAtHalfAndFullLoopEachOneFeedbackStepQuieter)
{
    DelayCore core;
    core.prepare (kRate, 512);
    const float fb = 0.5f;
    // Half scale: the loop's soft limiter starts at 0.8.
    const auto out =
        runCore (core, cleanEngine (100.0f, fb), silentEngine(), unityMix(), ms (600), 512, impulse (0.5f, 0.5f));

    EXPECT_EQ (out.left[0], 0.5f); // the dry impulse
    float expected = 0.5f;
    for (int echo = 1; echo <= 5; ++echo, expected *= fb)
    {
        const int at = echo * ms (100);
        EXPECT_EQ (peakIndex (out.left, at - ms (40), at + ms (40)), at) << echo;
        EXPECT_NEAR (out.left[(size_t)at], expected, 2.0e-3f * expected) << echo;
        EXPECT_NEAR (out.right[(size_t)at], expected, 2.0e-3f * expected) << echo;
        // Nothing else between the echoes but the 5 Hz DC blocker's faint tail.
        for (int i = at - ms (40); i < at + ms (40); ++i)
        {
            if (i != at)
            {
                ASSERT_LT (std::abs (out.left[(size_t)i]), 1.0e-3f) << echo << " at " << i;
            }
        }
    }
}

TEST (TarrowEchoTime, SwingActsOnSyncedTimeOnly)
{
    struct Case
    {
        bool sync;
        double echoesMs[4];
    };
    const Case cases[] = {
        { true, { 375.0, 500.0, 875.0, 1000.0 } }, // 1/8 at 120 BPM, swing 75 %
        { false, { 250.0, 500.0, 750.0, 1000.0 } },
    };

    for (const auto& c : cases)
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (250.0f, 0.7f);
        a.sync = c.sync;
        a.division = 10; // "1/8"
        auto g = unityMix();
        g.swing = 75.0f;
        g.bpm = 120.0;
        const auto out = runCore (core, a, silentEngine(), g, ms (1100), 512, impulse());

        int from = ms (20);
        for (const double expectedMs : c.echoesMs)
        {
            const int peak = peakIndex (out.left, from, ms (1100));
            EXPECT_EQ (peak, ms (expectedMs)) << (c.sync ? "synced" : "free") << " " << expectedMs;
            from = peak + ms (20);
        }
    }
}

TEST (TarrowEchoTime, PeriodLimitsAndShortEchoes)
{
    struct Case
    {
        const char* what;
        bool sync;
        int division;
        double bpm;
        float timeMs, pitch;
        double expectedMs;
        float shortEcho;
    };
    const Case cases[] = {
        { "1/1 at 20 BPM asks for 12 s", true, 19, 20.0, 500.0f, 0.0f, 8000.0, 0.0f },
        { "1 ms", false, 13, 120.0, 1.0f, 0.0f, 1.0, 1.0f },
        // Pitch needs its 30 ms grain delay plus the loop and output stages:
        // (1440 + 4 + 1317 + 3 + 703) / 48000 s.
        { "pitch at 10 ms", false, 13, 120.0, 10.0f, 1.0f, 3467.0 / 48.0, 0.0f },
    };

    for (const auto& c : cases)
    {
        DelayCore core;
        core.prepare (kRate, 512);
        auto a = cleanEngine (c.timeMs, 0.3f);
        a.sync = c.sync;
        a.division = c.division;
        a.pitch = c.pitch;
        auto g = unityMix();
        g.bpm = c.bpm;
        const auto out = runCore (core, a, silentEngine(), g, 1024, 512, impulse());

        EXPECT_NEAR (skerrow::DelayReadout::read (core.readout.timeMs[0]), c.expectedMs, 1.0e-3) << c.what;
        EXPECT_EQ (skerrow::DelayReadout::read (core.readout.shortEcho[0]), c.shortEcho) << c.what;
    }
}

TEST (TarrowEchoTime, AOneMillisecondEchoSkipsTheDiffusionLatency)
{
    DelayCore core;
    core.prepare (kRate, 512);
    const auto out =
        runCore (core, cleanEngine (1.0f, 0.0f), silentEngine(), unityMix(), 512, 512, impulse (0.5f, 0.5f));
    EXPECT_EQ (peakIndex (out.left, 8, 512), 48); // half the 96-sample loop
    EXPECT_NEAR (out.left[48], 0.5f, 1.0e-3f);
}
