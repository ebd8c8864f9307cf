#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace vantor4::ui
{
// Keeps an editor's animation clock running when display-synchronised frames
// stop arriving: after a quarter second of silence its own 30 Hz timer
// delivers frames, each with the time since the previous one.
class FrameWatchdog : public juce::Timer
{
public:
    FrameWatchdog() = default;
    ~FrameWatchdog() override;

    std::function<void (float frameMs)> onFrame;
    std::function<bool()> isActive;
    double takeoverDelaySec = 0.25;
    int fallbackFps = 30;
    double lastPrimaryFrameSec = -1.0; // written by the owner on every vertical-blank frame
    double startedSec = -1.0;
    double lastFrameSec = -1.0;

    void start();

    // One tick at the given clock time; the timer calls it with clockSeconds().
    void tick (double nowSec);

    // A vertical-blank frame at a clock time (sets lastPrimaryFrameSec). The
    // timer standing by for a take-over restarts from a blank (at most twice
    // a takeover delay), so that it does not fire while the blanks come.
    void primaryFrame (double nowSec);

    // The one clock of all watchdog times. JUCE 7's vertical-blank callback
    // carries no timestamp, so owners read this inside it.
    static double clockSeconds();

    void timerCallback() override;

private:
    int frameIntervalMs() const noexcept;
    int standbyMs() const noexcept;

    double standbySetSec = -1.0; // when the standing-by timer was last started

    JUCE_DECLARE_NON_COPYABLE (FrameWatchdog)
};
} // namespace vantor4::ui
