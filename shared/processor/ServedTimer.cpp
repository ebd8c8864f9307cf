#include "shared/processor/ServedTimer.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace talvane
{
namespace
{
int64_t nowNs() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Counts the running timers' periods and posts each due one whose work is
// pending; started with the first running timer and stopped with the last.
// The audio thread never takes either lock.
class ServedTimerThread : private juce::Thread
{
public:
    static void add (ServedTimer& timer)
    {
        const std::lock_guard<std::mutex> made (registry);
        if (instance == nullptr)
        {
            instance = new ServedTimerThread();
            instance->startThread();
        }
        {
            const std::lock_guard<std::mutex> sl (instance->lock);
            instance->timers.push_back (&timer);
        }
        instance->notify();
    }

    // Once this returns the thread posts nothing for `timer`.
    static void remove (ServedTimer& timer)
    {
        const std::lock_guard<std::mutex> made (registry);
        if (instance == nullptr)
            return;
        bool empty = false;
        {
            const std::lock_guard<std::mutex> sl (instance->lock);
            auto& t = instance->timers;
            t.erase (std::remove (t.begin(), t.end(), &timer), t.end());
            empty = t.empty();
        }
        if (empty)
        {
            instance->signalThreadShouldExit();
            instance->notify();
            instance->stopThread (-1);
            delete instance;
            instance = nullptr;
        }
    }

private:
    ServedTimerThread() : juce::Thread ("Served timers") {}

    void run() override
    {
        while (!threadShouldExit())
        {
            int64_t next = 0;
            {
                const std::lock_guard<std::mutex> sl (lock);
                const auto now = nowNs();
                next = now + 1000000000;
                for (auto* timer : timers)
                {
                    auto due = timer->dueNs.load();
                    if (due <= now)
                    {
                        // A serve since the load counts the period from there instead.
                        const auto nextDue = now + timer->periodNs.load();
                        if (timer->dueNs.compare_exchange_strong (due, nextDue))
                        {
                            due = nextDue;
                            if (!timer->pending || timer->pending())
                                timer->triggerAsyncUpdate();
                        }
                    }
                    next = std::min (next, due);
                }
            }
            // Whole milliseconds, rounded up: never early.
            wait ((int)std::max<int64_t> (1, (next - nowNs() + 999999) / 1000000));
        }
    }

    std::mutex lock;
    std::vector<ServedTimer*> timers;

    static inline std::mutex registry; // guards instance, which the thread never reads
    static inline ServedTimerThread* instance = nullptr;
};

ServedTimer::~ServedTimer()
{
    stop();
}

void ServedTimer::start (int periodMs)
{
    periodNs = (int64_t)std::max (1, periodMs) * 1000000;
    restartPeriod();
    if (!running)
    {
        running = true;
        ServedTimerThread::add (*this);
    }
}

void ServedTimer::stop()
{
    if (!running)
        return;
    running = false;
    ServedTimerThread::remove (*this);
    cancelPendingUpdate();
}

void ServedTimer::restartPeriod() noexcept
{
    dueNs = nowNs() + periodNs.load();
}

void ServedTimer::handleAsyncUpdate()
{
    if (!running)
        return;
    restartPeriod();
    callback();
}
} // namespace talvane
