#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace talvane::detail
{
// A one-shot timer thread: runs the action once when the time-out passes
// before stop() is called.
class Deadline
{
public:
    Deadline() = default;
    ~Deadline();

    void start (int timeoutMs, std::function<void()> action);

    // Wakes and joins the thread; the action has run or never will when this
    // returns. Calling it from the deadline's own thread throws std::system_error.
    void stop();

private:
    void wait (int timeoutMs, const std::function<void()>& action);

    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    std::thread thread;

    Deadline (const Deadline&) = delete;
    Deadline& operator= (const Deadline&) = delete;
};
} // namespace talvane::detail
