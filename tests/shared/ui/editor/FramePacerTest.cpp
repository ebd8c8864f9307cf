#include "shared/ui/editor/FramePacer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using vantor4::ui::FramePacer;

TEST (FramePacer, VerticalBlanksArePacedToTheMinimumInterval)
{
    struct Case
    {
        double minimumInterval;
        std::vector<double> blanks;
        std::vector<float> frames;
    };
    const Case cases[] = {
        // The first frame reports one 60 Hz interval; blanks closer than the minimum are skipped.
        { 0.0125, { 1.0, 1.005, 1.013, 1.02, 1.031 }, { 1000.0f / 60.0f, 13.0f, 18.0f } },
        // Reduced effects: at most one frame every 30 ms.
        { 0.03, { 1.0, 1.0167, 1.0334, 1.05, 1.0667 }, { 1000.0f / 60.0f, 33.4f, 33.3f } },
        // A stalled display never reports more than 100 ms.
        { 0.0125, { 1.0, 3.0 }, { 1000.0f / 60.0f, 100.0f } },
    };

    for (const auto& c : cases)
    {
        juce::Component owner;
        FramePacer pacer (owner);
        pacer.minimumInterval = c.minimumInterval;
        std::vector<float> frames;
        pacer.onFrame = [&frames] (float ms) { frames.push_back (ms); };
        for (double t : c.blanks)
            pacer.verticalBlank (t);

        ASSERT_EQ (frames.size(), c.frames.size()) << c.minimumInterval;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_NEAR (frames[i], c.frames[i], 0.01f) << i;
    }
}

TEST (FramePacer, RestingFramesComeAtTheRestingIntervalAndWakingRestoresTheRate)
{
    juce::Component owner;
    FramePacer pacer (owner);
    pacer.restingInterval = 0.095; // clear of the blanks' rounding
    std::vector<double> frames;
    double now = 1.0;
    pacer.onFrame = [&frames, &now] (float) { frames.push_back (now); };

    const auto blanks = [&] (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            now += 0.01;
            pacer.verticalBlank (now);
        }
    };

    blanks (10); // 100 Hz blanks, one frame per 12.5 ms at most: every other blank
    EXPECT_EQ (frames.size(), 5u);

    pacer.setResting (true);
    frames.clear();
    blanks (50);
    EXPECT_EQ (frames.size(), 5u);
    EXPECT_TRUE (pacer.isResting());

    pacer.setResting (false);
    EXPECT_FALSE (pacer.isResting());
    frames.clear();
    blanks (10);
    EXPECT_EQ (frames.size(), 5u);
}

namespace
{
// A pacer on a fake clock: display blanks every 10 ms and the watchdog's
// timer every 10 ms, as fast as either can come.
struct PacerOnAFakeClock
{
    juce::Component owner;
    FramePacer pacer{ owner };
    double now = 1.0;
    int frames = 0;
    bool moving = false, news = false;

    PacerOnAFakeClock()
    {
        pacer.hasNews = [this] { return std::exchange (news, false); };
        pacer.onFrame = [this] (float)
        {
            ++frames;
            pacer.frameMoved (moving);
        };
        pacer.start();
    }

    // Frames delivered over a simulated stretch of time.
    int run (double seconds)
    {
        frames = 0;
        for (const double end = now + seconds; now < end;)
        {
            now += 0.01;
            if (!pacer.isResting())
                pacer.verticalBlank (now);
            pacer.tick (now);
        }
        return frames;
    }
};
} // namespace

TEST (FramePacer, WithNothingMovingTheFrameClockStopsCallingBack)
{
    PacerOnAFakeClock clock;
    // 100 Hz blanks give a frame every 20 ms; the 30th still frame in a row rests the pacer.
    EXPECT_EQ (clock.run (1.0), 30);
    EXPECT_TRUE (clock.pacer.isResting());
    EXPECT_EQ (clock.run (1.0), 0);
    EXPECT_EQ (clock.run (5.0), 0);
}

TEST (FramePacer, NewsOrAWakeBringsTheFullRateBackUntilThingsStopAgain)
{
    PacerOnAFakeClock clock;
    clock.run (1.0);
    ASSERT_TRUE (clock.pacer.isResting());

    // News: a frame at once, then the full rate; news that moves nothing rests it after 3 still frames.
    clock.news = true;
    EXPECT_EQ (clock.run (2.0), 3);
    EXPECT_TRUE (clock.pacer.isResting());
    clock.news = true;
    clock.moving = true;
    EXPECT_NEAR (clock.run (1.0), 50, 1);
    clock.moving = false;
    EXPECT_EQ (clock.run (2.0), 30);

    clock.pacer.wake();
    EXPECT_EQ (clock.run (2.0), 30);

    // Something that keeps moving keeps the clock going.
    clock.moving = true;
    clock.pacer.wake();
    EXPECT_NEAR (clock.run (1.0), 50, 1); // 100 Hz blanks, a frame every 20 ms
    EXPECT_FALSE (clock.pacer.isResting());
    clock.moving = false;
    EXPECT_EQ (clock.run (2.0), 30);
    EXPECT_EQ (clock.run (1.0), 0);
}

TEST (FramePacer, WithoutNewsToAskARestingFrameThatMovesBringsTheFullRateBack)
{
    PacerOnAFakeClock clock;
    clock.pacer.hasNews = nullptr; // frames keep coming at the resting interval to notice motion
    clock.run (1.0);
    ASSERT_TRUE (clock.pacer.isResting());

    clock.moving = true;
    clock.run (0.2);
    EXPECT_FALSE (clock.pacer.isResting());
}
