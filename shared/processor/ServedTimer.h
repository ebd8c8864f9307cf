#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

namespace talvane
{
// A periodic callback on the message thread that a caller on the same thread
// may run early (serve), its period then counting from there. An editor's
// frame clock that serves it more often than its period keeps it from waking
// the message thread on its own; without frames it runs on its period, and
// it never runs later than one period after its last run.
//
// Unserved, the period is counted on a thread the timers share; with
// `isPending` (called on that thread: lock-free reads of what another thread
// left) a due period whose work is not pending wakes nothing, so the callback
// then only runs when it has work. Served, a message-thread timer restarted
// by each serve runs it a period after the last serve, and hands the count
// back to the thread.
class ServedTimer : private juce::AsyncUpdater, private juce::Timer
{
public:
    explicit ServedTimer (std::function<void()> callbackToRun, std::function<bool()> isPending = {})
        : callback (std::move (callbackToRun)), pending (std::move (isPending))
    {
    }
    ~ServedTimer() override;

    // Message thread.
    void start (int newPeriodMs);
    void stop();
    bool isRunning() const noexcept { return running; }

    // Runs the callback now and restarts the period; a stopped timer stays
    // stopped and runs nothing.
    void serve()
    {
        if (!running)
            return;
        served = true;
        startTimer (periodMs);
        callback();
    }

private:
    friend class ServedTimerThread;

    void restartPeriod() noexcept;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    std::function<void()> callback;
    std::function<bool()> pending;
    bool running = false;
    int periodMs = 1;
    std::atomic<bool> served{ false }; // the serves' timer counts the period, not the thread
    std::atomic<int64_t> periodNs{ 0 };
    std::atomic<int64_t> dueNs{ 0 };

    JUCE_DECLARE_NON_COPYABLE (ServedTimer)
};
} // namespace talvane
