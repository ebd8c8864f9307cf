#include "tools/editorbench/MessagePump.h"

#include "tools/editorbench/CpuClock.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own dispatch step (juce_events), declared where it is defined: with
// false it sleeps until the next event arrives and dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace talvane::bench
{
namespace
{
// Guarantees an event at least every 50 ms so the loop notices its end.
struct Heartbeat : juce::Timer
{
    Heartbeat() { startTimer (50); }
    ~Heartbeat() override { stopTimer(); }
    void timerCallback() override {}
};
} // namespace

void runMessagesFor (double seconds)
{
    Heartbeat heartbeat;
    const double end = wallSeconds() + seconds;
    while (wallSeconds() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}
} // namespace talvane::bench
