#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace talvane
{
// A periodic callback on the message thread that a caller on the same thread
// may run early (serve), its period then counting from there. An editor's
// frame clock that serves it more often than its period keeps it from waking
// the message thread on its own; without frames it runs on its period, and
// it never runs later than one period after its last run.
class ServedTimer : private juce::Timer
{
public:
    explicit ServedTimer (std::function<void()> callbackToRun) : callback (std::move (callbackToRun)) {}
    ~ServedTimer() override { stopTimer(); }

    void start (int periodMs) { startTimer (periodMs); }
    void stop() { stopTimer(); }
    bool isRunning() const noexcept { return isTimerRunning(); }

    // Runs the callback now and restarts the period; a stopped timer stays
    // stopped and runs nothing.
    void serve()
    {
        if (!isTimerRunning())
            return;
        startTimer (getTimerInterval());
        callback();
    }

private:
    void timerCallback() override { callback(); }

    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (ServedTimer)
};
} // namespace talvane
