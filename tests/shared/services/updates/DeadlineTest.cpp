/*
 * Checks that a deadline runs its action once on its own thread after the time-out, and not at all
 * when it is stopped or destroyed first. The actions only raise atomic counters.
 */
#include "shared/services/updates/Deadline.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <climits>
#include <system_error>

using talvane::detail::Deadline;

namespace
{
// Polls for up to 1000 x 5 ms, about five seconds, but returns as soon as the value is seen, so a
// slow machine does not fail the test.
bool waitFor (const std::atomic<int>& value, int expected)
{
    for (int i = 0; i < 1000 && value.load() != expected; ++i)
        juce::Thread::sleep (5);
    return value.load() == expected;
}
} // namespace

TEST (Deadline, RunsTheActionOnceWhenTheTimeOutPasses)
{
    std::atomic<int> runs{ 0 };
    Deadline d;
    d.start (10, [&] { ++runs; });
    EXPECT_TRUE (waitFor (runs, 1));
    d.stop();
    EXPECT_EQ (runs.load(), 1);
}

TEST (Deadline, StopBeforeTheTimeOutMeansTheActionNeverRuns)
{
    // The largest int checks that the end time is worked out without overflowing into the past,
    // which would fire at once.
    for (const int timeoutMs : { 60000, INT_MAX })
    {
        std::atomic<int> runs{ 0 };
        {
            Deadline d;
            d.start (timeoutMs, [&] { ++runs; });
            d.stop();
        }
        EXPECT_EQ (runs.load(), 0) << timeoutMs;
    }
}

TEST (Deadline, DestructorStopsIt)
{
    std::atomic<int> runs{ 0 };
    {
        Deadline d;
        d.start (60000, [&] { ++runs; });
    }
    EXPECT_EQ (runs.load(), 0);
}

TEST (Deadline, StoppingFromItsOwnThreadThrows)
{
    std::atomic<int> threw{ 0 };
    Deadline d;
    // A thread cannot join itself, so stop() throws here and the action has to catch it. The
    // stop() after the wait, from the test's thread, then ends it normally.
    d.start (1,
             [&]
             {
                 try
                 {
                     d.stop();
                 }
                 catch (const std::system_error&)
                 {
                     ++threw;
                 }
             });
    EXPECT_TRUE (waitFor (threw, 1));
    d.stop();
}
