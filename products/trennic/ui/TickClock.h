#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace corla::ui
{
// A periodic tick on the message thread that the message loop's own poll
// wakes (a timerfd where the system has one). A juce::Timer's tick wakes
// JUCE's timer thread, which posts a message through a socket and sleeps
// until the message thread has run it: three thread wake-ups a tick where
// this costs one. A tick that comes late runs once, as a Timer's does.
// Elsewhere it is a juce::Timer. Message thread.
class TickClock
{
public:
    explicit TickClock (std::function<void()> onTick);
    ~TickClock();

    void start (int intervalMs); // (re)starts: the first tick one interval from now
    void stop();
    bool isRunning() const noexcept { return interval > 0; }
    int getInterval() const noexcept { return interval; }

private:
    void tick();

    std::function<void()> onTick;
    int interval = 0;
    int fd = -1;
    struct Fallback;
    std::unique_ptr<Fallback> fallback;

    JUCE_DECLARE_NON_COPYABLE (TickClock)
};
} // namespace corla::ui
