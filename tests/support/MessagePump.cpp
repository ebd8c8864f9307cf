#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <time.h>

namespace juce
{
// JUCE's own dispatch step (juce_events), declared where it is defined: with
// false it sleeps until the next event arrives and dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace talvane::test
{
namespace
{
struct Heartbeat : juce::Timer
{
    Heartbeat() { startTimer (250); }
    ~Heartbeat() override { stopTimer(); }
    void timerCallback() override {}
};

double wallSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}
} // namespace

PumpRun runMessagesFor (double seconds)
{
    Heartbeat heartbeat;
    PumpRun run;
    const double start = wallSeconds();
    while (wallSeconds() < start + seconds)
        if (juce::dispatchNextMessageOnSystemQueue (false))
            ++run.dispatches;
    run.wallSeconds = wallSeconds() - start;
    return run;
}
} // namespace talvane::test
