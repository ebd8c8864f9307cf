#include "shared/processor/ServedTimer.h"

#include <algorithm>
#include <chrono>
#include <limits>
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

    // A timer came back from its serves.
    static void countAgain()
    {
        const std::lock_guard<std::mutex> made (registry);
        if (instance != nullptr)
            instance->notify();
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
                next = std::numeric_limits<int64_t>::max();
                for (auto* timer : timers)
                {
                    if (timer->served.load())
                        continue;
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
            // Whole milliseconds, rounded up: never early. Every timer served:
            // until one comes back.
            if (next == std::numeric_limits<int64_t>::max())
                wait (-1);
            else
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

void ServedTimer::start (int newPeriodMs)
{
    periodMs = std::max (1, newPeriodMs);
    periodNs = (int64_t)periodMs * 1000000;
    stopTimer();
    served = false;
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
    stopTimer();
    ServedTimerThread::remove (*this);
    served = false;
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

void ServedTimer::timerCallback()
{
    // No serve for a period: the thread counts from here.
    stopTimer();
    restartPeriod();
    served = false;
    ServedTimerThread::countAgain();
    if (!pending || pending())
        callback();
}
} // namespace talvane
