/*
 * Drives a frame watchdog by hand: the tests pass times in seconds straight to tick() and write
 * lastPrimaryFrameSec as if a vertical blank had just come, so nothing waits on a real clock or
 * message loop. tick() measures the silence since the last primary frame, or since its own first
 * call when there was none, and calls onFrame once takeoverDelaySec has passed. Recorder keeps the
 * milliseconds each of those frames reports and answers isActive from a flag.
 */
#include "shared/ui/editor/FrameWatchdog.h"

#include <gtest/gtest.h>

#include <vector>

using vantor4::ui::FrameWatchdog;

namespace
{
struct Recorder
{
    FrameWatchdog watchdog;
    std::vector<float> frames;
    bool active = true;

    Recorder()
    {
        watchdog.onFrame = [this] (float ms) { frames.push_back (ms); };
        watchdog.isActive = [this] { return active; };
    }
};
} // namespace

TEST (FrameWatchdog, InitialValues)
{
    FrameWatchdog w;
    EXPECT_DOUBLE_EQ (w.takeoverDelaySec, 0.25);
    EXPECT_EQ (w.fallbackFps, 30);
    EXPECT_DOUBLE_EQ (w.lastPrimaryFrameSec, -1.0);
    EXPECT_DOUBLE_EQ (w.startedSec, -1.0);
    EXPECT_DOUBLE_EQ (w.lastFrameSec, -1.0);
    EXPECT_FALSE (w.isTimerRunning());
}

TEST (FrameWatchdog, QuietWhileVerticalBlankFramesArrive)
{
    Recorder r;
    double primary = 100.0;
    for (double now = 100.0; now < 102.0; now += 0.033)
    {
        // Primary time moves on in whole 16.7 ms steps, so at each tick it is less than one step
        // old, far below the 250 ms delay.
        while (primary + 0.0167 <= now)
            primary += 0.0167;
        r.watchdog.lastPrimaryFrameSec = primary;
        r.watchdog.tick (now);
    }
    EXPECT_TRUE (r.frames.empty());
}

TEST (FrameWatchdog, TakesOverAfterAQuarterSecondWithANominalFirstFrame)
{
    Recorder r;
    r.watchdog.tick (10.0);
    r.watchdog.tick (10.2);
    EXPECT_TRUE (r.frames.empty());

    // The tick at 10.0 began the wait, and 10.25 - 10.0 is exactly the delay, so the limit is
    // inclusive. With no earlier frame to measure from, the first reports 1000 / 30 ms.
    r.watchdog.tick (10.25);
    ASSERT_EQ (r.frames.size(), 1u);
    EXPECT_NEAR (r.frames[0], 33.333f, 0.001f);

    r.watchdog.tick (10.283);
    ASSERT_EQ (r.frames.size(), 2u);
    EXPECT_NEAR (r.frames[1], 33.0f, 0.01f);

    // A blocked message thread reports at most 100 ms.
    r.watchdog.tick (10.683);
    ASSERT_EQ (r.frames.size(), 3u);
    EXPECT_FLOAT_EQ (r.frames[2], 100.0f);
}

TEST (FrameWatchdog, ReturningPrimaryFramesSilenceItAgain)
{
    Recorder r;
    r.watchdog.tick (0.0);
    r.watchdog.tick (0.3);
    ASSERT_EQ (r.frames.size(), 1u);

    r.watchdog.lastPrimaryFrameSec = 0.31;
    // A primary frame 20 ms old ends the take-over. Clearing lastFrameSec keeps the silent gap
    // from being reported as one long frame later.
    r.watchdog.tick (0.33);
    EXPECT_EQ (r.frames.size(), 1u);
    EXPECT_DOUBLE_EQ (r.watchdog.lastFrameSec, -1.0);

    // Silent again: the next take-over starts with a nominal interval.
    r.watchdog.tick (0.6);
    ASSERT_EQ (r.frames.size(), 2u);
    EXPECT_NEAR (r.frames[1], 33.333f, 0.001f);
}

TEST (FrameWatchdog, InactiveTickRestartsTheWait)
{
    Recorder r;
    r.watchdog.tick (0.0);
    r.watchdog.tick (0.3);
    r.watchdog.tick (0.333);
    ASSERT_EQ (r.frames.size(), 2u);

    r.active = false;
    r.watchdog.tick (0.366);
    EXPECT_DOUBLE_EQ (r.watchdog.startedSec, -1.0);
    EXPECT_DOUBLE_EQ (r.watchdog.lastFrameSec, -1.0);

    r.active = true;
    r.watchdog.tick (0.4);
    r.watchdog.tick (0.6);
    EXPECT_EQ (r.frames.size(), 2u);
    // The wait counts from 0.4, the first active tick: 0.6 is only 200 ms on, 0.65 is 250 ms.
    r.watchdog.tick (0.65);
    ASSERT_EQ (r.frames.size(), 3u);
    EXPECT_NEAR (r.frames[2], 33.333f, 0.001f);
}

TEST (FrameWatchdog, StartUsesIntegerFrameInterval)
{
    FrameWatchdog w;
    w.start();
    EXPECT_TRUE (w.isTimerRunning());
    // 1000 / 30 is cut to whole milliseconds.
    EXPECT_EQ (w.getTimerInterval(), 33);

    // A rate of zero has no interval, so start() stops the timer already running.
    w.fallbackFps = 0;
    w.start();
    EXPECT_FALSE (w.isTimerRunning());
}

// While vertical blanks arrive the owner is not asked whether it is active.
TEST (FrameWatchdog, AsksNothingWhileVerticalBlankFramesArrive)
{
    Recorder r;
    int asked = 0;
    // Counts the question and answers yes.
    r.watchdog.isActive = [&asked] { return ++asked > 0; };
    r.watchdog.lastPrimaryFrameSec = 5.0;
    r.watchdog.tick (5.1);
    r.watchdog.tick (5.2);
    EXPECT_EQ (asked, 0);
    r.watchdog.tick (5.3);
    EXPECT_EQ (asked, 1);
}

// While vertical blanks arrive its timer waits a take-over delay between
// looks; once they stop it ticks at the frame rate again.
TEST (FrameWatchdog, ItsTimerSlowsWhileVerticalBlankFramesArrive)
{
    Recorder r;
    r.watchdog.start();
    r.watchdog.lastPrimaryFrameSec = 5.0;
    r.watchdog.tick (5.1);
    EXPECT_EQ (r.watchdog.getTimerInterval(), 250);
    // After 400 ms of silence the same tick delivers a frame and puts the timer back from 250 ms
    // to 33.
    r.watchdog.tick (5.4);
    EXPECT_EQ (r.watchdog.getTimerInterval(), 33);
    EXPECT_EQ (r.frames.size(), 1u);
}
