// The window's vertical-blank clock and the frame pacer on a real window: an
// idle window lets the message thread sleep, and repaints, vertical-blank
// listeners and a waking pacer still get their frames. Needs a display.

#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/FrameStep.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

using talvane::test::runMessagesFor;

namespace
{
struct CountingWindow : juce::Component
{
    CountingWindow()
    {
        setOpaque (true);
        setSize (400, 300);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        paintedAtMs = juce::Time::getMillisecondCounterHiRes();
        g.fillAll (juce::Colours::darkgrey);
    }
    int paints = 0;
    double paintedAtMs = 0.0;
};

// Heartbeats and the odd X event only: a clock running at the display's rate
// would add 60 to 100 wake-ups a second.
constexpr int quietDispatchesPerSecond = 25;

// How often JUCE's timer thread has gone to sleep (its voluntary context
// switches; 0 without one, where timers run on the message loop's clock), or
// -1 when the process's threads cannot be read.
long timerThreadSleeps()
{
    long sleeps = -1;
    if (DIR* dir = opendir ("/proc/self/task"))
    {
        sleeps = 0;
        while (const dirent* entry = readdir (dir))
        {
            const std::string task = std::string ("/proc/self/task/") + entry->d_name;
            std::string name;
            std::getline (std::ifstream (task + "/comm"), name);
            if (name != "JUCE Timer")
                continue;
            std::ifstream status (task + "/status");
            for (std::string line; std::getline (status, line);)
                if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                    sleeps = std::stol (line.substr (line.find (':') + 1));
        }
        closedir (dir);
    }
    return sleeps;
}
} // namespace

TEST (WindowClock, AnIdleWindowSleepsUntilARepaintOrAVerticalBlankListener)
{
    CountingWindow window;
    runMessagesFor (1.5); // mapped and painted
    ASSERT_GT (window.paints, 0);
    EXPECT_LT (runMessagesFor (1.0).dispatches, quietDispatchesPerSecond);

    const int paintsBefore = window.paints;
    window.repaint();
    runMessagesFor (0.3);
    EXPECT_GT (window.paints, paintsBefore);

    int blanks = 0;
    {
        juce::VBlankAttachment attachment (&window, [&blanks] { ++blanks; });
        runMessagesFor (0.5);
    }
    EXPECT_GE (blanks, 15);

    runMessagesFor (0.3);
    EXPECT_LT (runMessagesFor (1.0).dispatches, quietDispatchesPerSecond);
}

// The clock is polled with the display by the message thread: a clock on
// juce::Timer woke the timer thread two or three times a tick, 100 ticks a
// second.
TEST (WindowClock, TicksWithoutWakingTheTimerThread)
{
    CountingWindow window;
    runMessagesFor (1.0);
    int blanks = 0;
    juce::VBlankAttachment attachment (&window, [&blanks] { ++blanks; });
    runMessagesFor (0.2);

    blanks = 0;
    const long before = timerThreadSleeps();
    runMessagesFor (1.0);
    const long sleeps = timerThreadSleeps() - before;
    ASSERT_GE (before, 0);
    EXPECT_GE (blanks, 30);
    EXPECT_LT (sleeps, 40); // its own rounds, at least one each 100 ms, and the heartbeat
}

// A repaint of several rectangles puts each to the window, and the window
// paints again once the server has taken them all.
TEST (WindowClock, ARepaintOfManyRectanglesLeavesTheWindowFreeToPaintAgain)
{
    CountingWindow window;
    runMessagesFor (1.5);
    for (int round = 0; round < 5; ++round)
    {
        const int paintsBefore = window.paints;
        for (int i = 0; i < 4; ++i)
            window.repaint (10 + 90 * i, 10 + 60 * i, 40, 30);
        runMessagesFor (0.2);
        EXPECT_GT (window.paints, paintsBefore) << "round " << round;
    }
}

// A repaint reaches the server with its puts: the window paints again at the
// next tick, where a put left to Xlib went out only then and took that tick.
TEST (WindowClock, ARepaintAtEveryTickIsPaintedAtEveryTick)
{
    CountingWindow window;
    runMessagesFor (1.0);
    int blanks = 0;
    juce::VBlankAttachment attachment (&window,
                                       [&]
                                       {
                                           ++blanks;
                                           window.repaint (10, 10, 20, 20);
                                       });
    runMessagesFor (0.3);

    blanks = 0;
    const int paintsBefore = window.paints;
    runMessagesFor (1.0);
    EXPECT_GE (blanks, 30);
    EXPECT_GT (window.paints - paintsBefore, blanks * 3 / 4);
}

// A listener that wants no vertical blank for a while is not woken for one,
// but a repaint meanwhile still gets its tick, and a second listener gets
// every one.
TEST (WindowClock, SkipsTheVerticalBlanksItsOnlyListenerHasNoUseFor)
{
    CountingWindow window;
    runMessagesFor (1.0);
    int blanks = 0;
    juce::VBlankAttachment attachment (&window,
                                       [&]
                                       {
                                           ++blanks;
                                           juce::skipVerticalBlanksFor (*window.getPeer(), 400.0);
                                       });
    runMessagesFor (0.5);

    blanks = 0;
    runMessagesFor (1.0);
    EXPECT_LE (blanks, 4);

    for (int round = 0; round < 3; ++round)
    {
        const double repaintedAtMs = juce::Time::getMillisecondCounterHiRes();
        window.repaint (10, 10, 20, 20);
        runMessagesFor (0.3);
        EXPECT_LT (window.paintedAtMs - repaintedAtMs, 60.0) << "round " << round; // one tick, however late
    }

    int otherBlanks = 0;
    juce::VBlankAttachment other (&window, [&otherBlanks] { ++otherBlanks; });
    runMessagesFor (0.5);
    EXPECT_GE (otherBlanks, 15);
}

// A pacer whose frames come every other tick of the window's clock wakes for
// its frames alone, and as many come as before.
TEST (FramePacer, FramesAtHalfTheClockRateWakeForTheFramesAlone)
{
    CountingWindow window;
    vantor4::ui::FramePacer pacer (window);
    int frames = 0;
    pacer.onFrame = [&frames] (float) { ++frames; };
    pacer.start();
    runMessagesFor (1.0);

    frames = 0;
    const auto run = runMessagesFor (1.0);
    EXPECT_GE (frames, 30);
    EXPECT_LT (run.dispatches, frames + quietDispatchesPerSecond);
}

TEST (FramePacer, ARestingPacerLeavesTheVerticalBlankAndWakingJoinsItAgain)
{
    CountingWindow window;
    vantor4::ui::FramePacer pacer (window);
    int frames = 0;
    pacer.onFrame = [&frames] (float) { ++frames; };
    pacer.start();
    runMessagesFor (1.0);

    frames = 0;
    runMessagesFor (0.5);
    EXPECT_GE (frames, 15); // display-rate frames, at most one per 12.5 ms

    pacer.setResting (true);
    runMessagesFor (0.5);
    frames = 0;
    const auto resting = runMessagesFor (1.0);
    EXPECT_GE (frames, 7); // the watchdog's resting frames, 10 a second
    EXPECT_LE (frames, 12);
    EXPECT_LT (resting.dispatches, quietDispatchesPerSecond + 12);

    pacer.setResting (false);
    frames = 0;
    runMessagesFor (0.5);
    EXPECT_GE (frames, 15);
}

// A 16 ms step that repaints, riding the window's 100 Hz clock, keeps its
// rate and wakes the message thread only for the ticks its repaints take; on
// its own timer it woke it for each step besides.
TEST (FrameStep, AStepThatRepaintsWakesOnlyForTheTicksItsRepaintsTake)
{
    CountingWindow window;
    vantor4::ui::FramePacer pacer (window);
    pacer.onFrame = [] (float) {};
    pacer.start();
    int steps = 0;
    vantor4::ui::FrameStep step (
        [&]
        {
            ++steps;
            window.repaint (10, 10, 20, 20);
        });
    step.start (16);
    runMessagesFor (1.0);

    const auto measure = [&]
    {
        runMessagesFor (0.3);
        steps = 0;
        const int paintsBefore = window.paints;
        const auto run = runMessagesFor (1.0);
        EXPECT_GT (window.paints - paintsBefore, steps / 2);
        return std::pair (steps, run.dispatches);
    };
    const auto [ownSteps, ownDispatches] = measure();
    step.ride (&pacer);
    const auto [ridingSteps, ridingDispatches] = measure();
    EXPECT_GE (ownSteps, 55);
    EXPECT_GE (ridingSteps, 55);
    EXPECT_LT (ridingDispatches, ownDispatches - ownSteps / 2);
}

// Frames kept going only by a step's motion wake for no tick of their own:
// they come with the step's ticks, at least a minimum interval apart, where
// frames that move wake the window for theirs besides.
TEST (FramePacer, FramesThatOnlyFollowAStepsMotionTakeTheStepsTicks)
{
    CountingWindow window;
    vantor4::ui::FramePacer pacer (window);
    bool framesMove = true;
    std::vector<double> frames;
    pacer.onFrame = [&] (float)
    {
        frames.push_back (vantor4::ui::FrameWatchdog::clockSeconds());
        pacer.frameMoved (framesMove);
    };
    pacer.start();
    int steps = 0;
    vantor4::ui::FrameStep step (
        [&]
        {
            ++steps;
            window.repaint (10, 10, 20, 20);
            pacer.noteMotion();
        });
    step.ride (&pacer);
    step.start (16);
    runMessagesFor (1.0);

    const auto measure = [&]
    {
        runMessagesFor (0.3);
        steps = 0;
        frames.clear();
        return runMessagesFor (1.0).dispatches;
    };
    const int moving = measure();
    EXPECT_GE (frames.size(), 40u);
    framesMove = false;
    const int following = measure();
    EXPECT_GE (steps, 55);
    EXPECT_GE (frames.size(), 25u); // every other step tick or so
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE (frames[i] - frames[i - 1], pacer.minimumInterval - 0.001) << i;
    EXPECT_FALSE (pacer.isResting());
    EXPECT_LT (following, moving - 10); // 100 Hz ticks: a frame every 20 ms took a tick of its own two times in five
}

namespace
{
struct CountingWatchdog : vantor4::ui::FrameWatchdog
{
    void timerCallback() override
    {
        ++fired;
        FrameWatchdog::timerCallback();
    }
    int fired = 0;
};

// Vertical blanks for a watchdog, every 10 ms on the message thread.
struct FakeBlanks : juce::Timer
{
    explicit FakeBlanks (vantor4::ui::FrameWatchdog& w) : watchdog (w) { startTimer (10); }
    void timerCallback() override { watchdog.primaryFrame (vantor4::ui::FrameWatchdog::clockSeconds()); }
    vantor4::ui::FrameWatchdog& watchdog;
};
} // namespace

// While blanks come the watchdog's timer, standing by, does not wake the
// message thread; once they stop it takes over as before.
TEST (FrameWatchdog, StandingByItsTimerWaitsFromTheLastBlank)
{
    CountingWatchdog watchdog;
    int frames = 0;
    double firstFrame = -1.0;
    watchdog.onFrame = [&] (float)
    {
        if (frames++ == 0)
            firstFrame = vantor4::ui::FrameWatchdog::clockSeconds();
    };
    watchdog.start();
    {
        FakeBlanks blanks (watchdog);
        runMessagesFor (0.5);
        ASSERT_EQ (watchdog.getTimerInterval(), 250); // standing by
        watchdog.fired = 0;
        runMessagesFor (1.0);
        EXPECT_EQ (watchdog.fired, 0);
        EXPECT_EQ (frames, 0);
    }
    const double stopped = vantor4::ui::FrameWatchdog::clockSeconds();
    runMessagesFor (0.7);
    ASSERT_GE (frames, 1);
    EXPECT_GE (firstFrame - stopped, 0.25 - 0.01);
    EXPECT_LE (firstFrame - stopped, 0.5 + 0.05); // at most one standing-by wait late, as before
    EXPECT_EQ (watchdog.getTimerInterval(), 33);
}
