// juce::Timer as the module library compiles it on Linux: the timers are due
// on a timerfd the message loop polls, and their callbacks run on the message
// thread as before, at the same times, with no thread of their own.

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using talvane::test::runMessagesFor;

namespace juce
{
// JUCE's own dispatch step (juce_events), declared where it is defined.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct Probe : juce::Timer
{
    ~Probe() override { stopTimer(); }
    void timerCallback() override
    {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        times.push_back (juce::Time::getMillisecondCounterHiRes());
        if (stallOnCall == (int)times.size())
            juce::Thread::sleep (50);
    }
    std::vector<double> gaps() const
    {
        std::vector<double> g;
        for (size_t i = 1; i < times.size(); ++i)
            g.push_back (times[i] - times[i - 1]);
        return g;
    }
    double medianGap() const
    {
        auto g = gaps();
        if (g.empty())
            return 0.0;
        std::nth_element (g.begin(), g.begin() + (long)g.size() / 2, g.end());
        return g[g.size() / 2];
    }
    // The most callbacks in a row that came within `shortMs` of the last.
    int longestRunOfGapsUnder (double shortMs) const
    {
        int run = 0, longest = 0;
        for (double gap : gaps())
        {
            run = gap < shortMs ? run + 1 : 0;
            longest = std::max (longest, run);
        }
        return longest;
    }
    std::vector<double> times;
    bool onMessageThread = true;
    int stallOnCall = 0; // this callback holds the message thread for 50 ms
};

bool hasTimerThread()
{
    bool found = false;
    if (DIR* dir = opendir ("/proc/self/task"))
    {
        while (const dirent* entry = readdir (dir))
        {
            std::string name;
            std::getline (std::ifstream (std::string ("/proc/self/task/") + entry->d_name + "/comm"), name);
            found = found || name == "JUCE Timer";
        }
        closedir (dir);
    }
    return found;
}

// Runs the message loop's pending work until `done` or `seconds` pass, polling
// without a timer of its own.
template <typename Done> void pollMessagesUntil (Done&& done, double seconds)
{
    const double end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (!done() && juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace

// Each timer keeps its period (counted in whole ms from the tick that ran it,
// so a callback comes at most 1 ms early), and a message thread held up runs
// a late timer once, not once for each period it missed.
TEST (TimerClock, TimersKeepTheirPeriodsOnTheMessageThreadWithoutAThreadOfTheirOwn)
{
    struct Case
    {
        int periodMs;
        int stallOnCall;
    };
    const Case cases[] = { { 4, 0 }, { 15, 0 }, { 15, 8 }, { 40, 0 } };

    std::vector<std::unique_ptr<Probe>> probes;
    for (const auto& c : cases)
    {
        probes.push_back (std::make_unique<Probe>());
        probes.back()->stallOnCall = c.stallOnCall;
        probes.back()->startTimer (c.periodMs);
    }
    // A second at least, and on until each has called back 20 times: a busy
    // machine may hold the whole process for a while.
    const auto enough = [&]
    {
        return std::all_of (probes.begin(), probes.end(), [] (const auto& p) { return p->times.size() >= 20; });
    };
    runMessagesFor (1.0);
    for (int tenths = 0; tenths < 100 && !enough(); ++tenths)
        runMessagesFor (0.1);
    for (auto& p : probes)
        p->stopTimer();

    EXPECT_FALSE (hasTimerThread());
    for (size_t i = 0; i < probes.size(); ++i)
    {
        const auto& p = *probes[i];
        const int period = cases[i].periodMs;
        SCOPED_TRACE ("period " + std::to_string (period) + " ms");
        EXPECT_TRUE (p.onMessageThread);
        ASSERT_GE ((int)p.times.size(), 20);
        // Most callbacks come a period apart, give or take the whole-ms count
        // and a busy machine's lateness.
        EXPECT_GE (p.medianGap(), period - 1.0);
        EXPECT_LE (p.medianGap(), period * 1.5 + 1.0);
        // No burst of callbacks one after another after a stall: a callback a
        // held-up thread ran late may be followed by one on time, but the
        // periods it missed are not made up.
        EXPECT_LE (p.longestRunOfGapsUnder (period / 4.0), 2);
    }
}

// Between ticks the message loop sleeps: a tick leaves the clock's fd set for
// the next timer, not ready to wake the loop again at once.
TEST (TimerClock, TheMessageLoopSleepsBetweenTicks)
{
    Probe probe;
    probe.startTimer (20);
    const auto run = runMessagesFor (0.5);
    probe.stopTimer();

    ASSERT_GE ((int)probe.times.size(), 10);
    // The probe's 25 ticks and the pump's own heartbeat, with room for a
    // loaded machine: a loop kept awake dispatches many thousands.
    EXPECT_LT (run.dispatches, 100);
}

// A timer started, or restarted, a while after the queue last counted down
// first calls back a whole period later, not at once or on its old count.
TEST (TimerClock, AStartedOrRestartedTimerCountsItsPeriodFromThen)
{
    Probe keeper, restarted;
    keeper.startTimer (500);
    restarted.startTimer (60);
    juce::Thread::sleep (40); // the queue counts nothing down meanwhile

    Probe started;
    const double startedAt = juce::Time::getMillisecondCounterHiRes();
    started.startTimer (60);
    restarted.startTimer (60);
    pollMessagesUntil ([&] { return !started.times.empty() && !restarted.times.empty(); }, 1.0);
    keeper.stopTimer();
    started.stopTimer();
    restarted.stopTimer();

    ASSERT_FALSE (started.times.empty());
    ASSERT_FALSE (restarted.times.empty());
    EXPECT_GE (started.times.front() - startedAt, 59.0);
    EXPECT_GE (restarted.times.front() - startedAt, 59.0);
}

// A timer started on another thread sets the message loop's clock for itself.
TEST (TimerClock, ATimerStartedOnAnotherThreadCallsBackOnTheMessageThread)
{
    pollMessagesUntil ([] { return false; }, 0.1); // ticks earlier timers left due
    Probe probe;
    std::thread ([&probe] { probe.startTimer (20); }).join();
    pollMessagesUntil ([&probe] { return !probe.times.empty(); }, 1.0);
    probe.stopTimer();
    EXPECT_FALSE (probe.times.empty());
    EXPECT_TRUE (probe.onMessageThread);
}

// A host that drives a plug-in's timers itself (callPendingTimersSynchronously)
// gets those due since the last call, though the message loop never ran.
TEST (TimerClock, PendingTimersCalledSynchronouslyAreTheOnesDue)
{
    Probe due, notYet;
    due.startTimer (5);
    notYet.startTimer (5000);
    juce::Thread::sleep (30);
    juce::Timer::callPendingTimersSynchronously();
    EXPECT_EQ (due.times.size(), 1u);
    EXPECT_TRUE (notYet.times.empty());
}
