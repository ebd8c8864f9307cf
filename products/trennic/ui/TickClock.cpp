/*
 * Calls a function at a set interval on the message thread, driven by a timerfd that JUCE's Linux
 * event loop watches, or by a juce::Timer where there is no timerfd or creating one fails. The
 * timerfd is armed for one shot at a time, and tick() arms the next. An interval of 0 means
 * stopped.
 */
#include "products/trennic/ui/TickClock.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if JUCE_LINUX || JUCE_BSD
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace corla::ui
{
struct TickClock::Fallback : juce::Timer
{
    explicit Fallback (TickClock& c) : clock (c) {}
    void timerCallback() override { clock.tick(); }
    TickClock& clock;
};

TickClock::TickClock (std::function<void()> callback) : onTick (std::move (callback))
{
#if JUCE_LINUX || JUCE_BSD
    fd = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0)
    {
        link = std::make_shared<Link>();
        link->clock = this;
        juce::LinuxEventLoop::registerFdCallback (
            fd,
            [kept = link] (int)
            {
                // Each tick arms the next: a late one runs once.
                auto* clock = kept->clock;
                // The read clears the expiry, so the loop does not wake for it again. The
                // descriptor is non-blocking: with nothing expired the read fails and no tick
                // runs.
                std::uint64_t expired = 0;
                if (clock != nullptr && ::read (clock->fd, &expired, sizeof (expired)) > 0 && expired > 0)
                    clock->tick();
            });
        return;
    }
#endif
    fallback = std::make_unique<Fallback> (*this);
}

TickClock::~TickClock()
{
    stop();
#if JUCE_LINUX || JUCE_BSD
    if (fd >= 0)
    {
        link->clock = nullptr;
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
    }
#endif
}

void TickClock::start (int intervalMs)
{
    // At least 1 ms, since a zero time would disarm the timerfd.
    interval = std::max (1, intervalMs);
    if (fallback != nullptr)
        fallback->startTimer (interval);
    else
        arm();
}

void TickClock::arm()
{
#if JUCE_LINUX || JUCE_BSD
    // One interval from now, as a Timer counts its next tick from the last.
    const itimerspec spec{ {}, { (time_t)(interval / 1000), (long)(interval % 1000) * 1000000L } };
    timerfd_settime (fd, 0, &spec, nullptr);
#endif
}

void TickClock::stop()
{
    if (interval == 0)
        return;
    interval = 0;
    if (fallback != nullptr)
    {
        fallback->stopTimer();
        return;
    }
#if JUCE_LINUX || JUCE_BSD
    const itimerspec spec{};
    timerfd_settime (fd, 0, &spec, nullptr);
#endif
}

void TickClock::tick()
{
    if (interval <= 0)
        return;
    // Armed before the callback, so that a stop() or start() made inside it has the last word.
    if (fallback == nullptr)
        arm();
    if (onTick)
        onTick();
}
} // namespace corla::ui
