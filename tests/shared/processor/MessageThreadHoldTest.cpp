#include "shared/processor/MessageThreadHold.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Work run from another thread while the message thread's timers tick sees
// no callback in between; on the message thread itself it runs at once.
TEST (MessageThreadHold, TimersWaitWhileAnotherThreadsWorkRuns)
{
    struct Ticker : juce::Timer
    {
        std::atomic<int> ticks{ 0 };
        void timerCallback() override { ++ticks; }
    } ticker;
    ticker.startTimer (2);

    std::atomic<bool> finished{ false };
    int ticksInside = -1;
    std::thread host (
        [&]
        {
            talvane::withMessageThreadHeld (
                [&]
                {
                    const int before = ticker.ticks.load();
                    juce::Thread::sleep (150);
                    ticksInside = ticker.ticks.load() - before;
                });
            finished = true;
        });
    while (!finished)
        talvane::test::runMessagesFor (0.05);
    host.join();
    const int ticksBefore = ticker.ticks.load();
    talvane::test::runMessagesFor (0.1);
    ticker.stopTimer();

    EXPECT_EQ (ticksInside, 0);
    EXPECT_GT (ticker.ticks.load(), ticksBefore) << "the timer did not run again after the work";
    EXPECT_EQ (talvane::withMessageThreadHeld ([] { return 7; }), 7);
}
