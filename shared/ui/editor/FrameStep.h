#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace vantor4::ui
{
class FramePacer;

// A periodic step on the message thread (an analyser's, a meter's) that can
// ride an editor's frame clock. Riding, it runs at the first vertical blank at
// or after each deadline, before that blank's frame and paints: what it
// repaints is painted at the very tick that a timer of its own, due at the
// deadline, would have had it painted, and the message thread is not woken
// for it apart. Its deadlines stay one period apart; a step that comes later
// than a period counts the next from then, as a Timer does. It rides only
// where the blanks come at least once a period (a 100 Hz clock and a 16 ms
// step); otherwise, and without blanks (the pacer rests, or the step rides
// none), its own timer runs it at each deadline. Riding, the timer stands by
// a grace after the deadline, for blanks that stop. Message thread.
class FrameStep : private juce::Timer
{
public:
    explicit FrameStep (std::function<void()> stepToRun);
    ~FrameStep() override;

    // Rides the pacer's vertical blanks, or none (nullptr). Either of the two
    // may be destroyed first.
    void ride (FramePacer* pacer);

    // The first deadline one period from now; a running step restarts.
    void start (int periodMs);
    void stop();
    bool isRunning() const noexcept { return periodSeconds > 0.0; }

    // The next deadline, in FrameWatchdog::clockSeconds().
    double deadline() const noexcept { return dueSeconds; }

    // The pacer's side: a vertical blank at a clock time runs the step if it
    // is due; the pacer's blanks stopping puts the step back on its timer.
    void verticalBlank (double nowSeconds);
    void verticalBlanksStopped();

    // Whether vertical blanks run it: they come, and at least one each period.
    bool isRiding() const noexcept;

    // How long the timer stands by after a deadline while blanks come.
    static constexpr double graceSeconds = 0.03;

private:
    friend class FramePacer;

    void timerCallback() override;
    void run (double nowSeconds);
    void arm (double nowSeconds);

    std::function<void()> step;
    FramePacer* pacer = nullptr;
    double periodSeconds = 0.0, dueSeconds = 0.0;
    bool onBlanks = false; // a vertical blank came since the pacer last joined them

    JUCE_DECLARE_NON_COPYABLE (FrameStep)
};
} // namespace vantor4::ui
