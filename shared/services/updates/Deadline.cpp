#include "shared/services/updates/Deadline.h"

#include <chrono>

namespace talvane::detail
{
Deadline::~Deadline()
{
    try
    {
        stop();
    }
    catch (...)
    {
        // Destroyed from within its own action: let the thread finish alone.
        if (thread.joinable())
            thread.detach();
    }
}

void Deadline::start (int timeoutMs, std::function<void()> action)
{
    stop();

    // The new thread's wait takes the mutex first, so it only runs once
    // `thread` holds it: an action that stops the deadline sees its own thread.
    const std::lock_guard<std::mutex> lock (mutex);
    stopped = false;
    thread = std::thread ([this, timeoutMs, action = std::move (action)] { wait (timeoutMs, action); });
}

void Deadline::stop()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopped = true;
    }

    wake.notify_all();

    if (thread.joinable())
        thread.join();
}

void Deadline::wait (int timeoutMs, const std::function<void()>& action)
{
    using Clock = std::chrono::steady_clock;

    std::unique_lock<std::mutex> lock (mutex);
    const auto now = Clock::now();
    const auto span = std::chrono::milliseconds (timeoutMs > 0 ? timeoutMs : 0);
    const bool unbounded =
        span > std::chrono::duration_cast<std::chrono::milliseconds> (Clock::time_point::max() - now);

    bool timedOut = false;
    if (unbounded)
        wake.wait (lock, [this] { return stopped; });
    else
        timedOut = !wake.wait_until (lock, now + span, [this] { return stopped; });

    lock.unlock();

    if (timedOut && action)
        action();
}
} // namespace talvane::detail
