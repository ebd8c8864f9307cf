#pragma once

namespace talvane::test
{
struct PumpRun
{
    double wallSeconds = 0.0; // can pass the time asked for by up to a heartbeat
    int dispatches = 0;       // events and messages handled, heartbeats included
};

// Runs the message loop for a while the way a host's event loop does: asleep
// in the system's wait until an event or timer is due. (JUCE's
// runDispatchLoopUntil polls every millisecond instead, which would add its
// own wake-ups to every figure.) A heartbeat timer wakes it 4 times a second
// so it notices its end. Message thread only.
PumpRun runMessagesFor (double seconds);
} // namespace talvane::test
