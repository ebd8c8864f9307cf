#include "shared/processor/ServedTimer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int kPeriodMs = 60;

struct Counted
{
    int runs = 0;
    talvane::ServedTimer timer{ [this] { ++runs; } };
};

} // namespace

// Served more often than its period (as an editor's frames serve it), the
// timer never runs on its own tick; left alone, it runs on its period.
TEST (ServedTimer, ServedMoreOftenThanItsPeriodNeverTicksByItself)
{
    Counted c;
    c.timer.start (kPeriodMs);
    // Frames from outside the timers' queue, as a window's clock brings them.
    std::atomic<bool> framing{ true };
    int frames = 0, runsByLastFrame = 0;
    std::thread clock (
        [&]
        {
            for (int i = 0; i < 40; ++i)
            {
                juce::Thread::sleep (10);
                juce::MessageManager::callAsync (
                    [&]
                    {
                        c.timer.serve();
                        ++frames;
                        runsByLastFrame = c.runs;
                    });
            }
            framing = false;
        });
    // One pump for the whole stretch.
    talvane::test::runMessagesFor (0.5);
    while (framing)
        talvane::test::runMessagesFor (0.02);
    clock.join();
    talvane::test::runMessagesFor (0.02);
    ASSERT_GE (frames, 10);
    EXPECT_EQ (runsByLastFrame, frames);

    const int served = c.runs;
    talvane::test::runMessagesFor (0.4);
    EXPECT_GE (c.runs - served, 3);
    EXPECT_LE (c.runs - served, 400 / kPeriodMs + 1);
}

// Work another thread leaves is picked up within about a period; a period
// with nothing pending does not wake the message thread, before serving nor
// once serving has stopped (beyond the one run a period after the last serve).
TEST (ServedTimer, WakesTheMessageThreadOnlyForPendingWork)
{
    std::atomic<bool> raised{ false };
    int runs = 0;
    talvane::ServedTimer timer{ [&]
                                {
                                    raised = false;
                                    ++runs;
                                },
                                [&] { return raised.load(); } };
    timer.start (10);

    const auto quiet = talvane::test::runMessagesFor (0.3);
    EXPECT_EQ (runs, 0);
    EXPECT_LE (quiet.dispatches, 3); // the pump's own heartbeats

    for (int i = 0; i < 5; ++i)
    {
        timer.serve();
        talvane::test::runMessagesFor (0.005);
    }
    ASSERT_EQ (runs, 5);
    const auto afterServing = talvane::test::runMessagesFor (0.3);
    EXPECT_EQ (runs, 5);
    EXPECT_LE (afterServing.dispatches, 4);

    std::thread ([&] { raised = true; }).join();
    const auto busy = talvane::test::runMessagesFor (0.3);
    EXPECT_EQ (runs, 6);
    EXPECT_LE (busy.dispatches, 4);
    EXPECT_FALSE (raised.load());
}

TEST (ServedTimer, StoppedRunsNothingWhenServed)
{
    Counted c;
    c.timer.start (kPeriodMs);
    c.timer.stop();
    c.timer.serve();
    talvane::test::runMessagesFor (0.15);
    EXPECT_EQ (c.runs, 0);
    EXPECT_FALSE (c.timer.isRunning());
}
