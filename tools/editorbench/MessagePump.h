#pragma once

namespace talvane::bench
{
// Runs the message loop for a while the way a host's event loop does: asleep
// in the system's wait until an event or timer is due. (JUCE's
// runDispatchLoopUntil polls every millisecond instead, which would add its
// own wake-ups to every figure.) Message thread only.
void runMessagesFor (double seconds);
} // namespace talvane::bench
