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
// this costs one. As a Timer's, each tick is due one interval after the last
// one ran, and one that comes late runs once. Elsewhere it is a juce::Timer.
// Message thread.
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
    void arm();

    std::function<void()> onTick;
    int interval = 0;
    int fd = -1;
    // What the message loop's callback reaches the clock through: the loop
    // may still run a callback it took before the clock went.
    struct Link
    {
        TickClock* clock = nullptr;
    };
    std::shared_ptr<Link> link;
    struct Fallback;
    std::unique_ptr<Fallback> fallback;

    JUCE_DECLARE_NON_COPYABLE (TickClock)
};
} // namespace corla::ui
