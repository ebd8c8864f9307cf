#include "shared/ui/editor/FrameWatchdog.h"

#include <algorithm>

namespace vantor4::ui
{
FrameWatchdog::~FrameWatchdog()
{
    onFrame = nullptr;
    isActive = nullptr;
    stopTimer();
}

void FrameWatchdog::start()
{
    if (fallbackFps < 1)
        stopTimer();
    else
        startTimer (1000 / fallbackFps);
}

double FrameWatchdog::clockSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void FrameWatchdog::timerCallback()
{
    tick (clockSeconds());
}

int FrameWatchdog::frameIntervalMs() const noexcept
{
    return 1000 / std::max (fallbackFps, 1);
}

int FrameWatchdog::standbyMs() const noexcept
{
    return std::max (frameIntervalMs(), (int)(takeoverDelaySec * 1000.0));
}

void FrameWatchdog::primaryFrame (double now)
{
    lastPrimaryFrameSec = now;
    // Restarted at most twice a takeover delay: the timer then fires no
    // sooner than half a delay after the last blank, and a take-over comes
    // as late as before.
    if (!isTimerRunning() || getTimerInterval() != standbyMs())
        return;
    if (standbySetSec >= 0.0 && now >= standbySetSec && now - standbySetSec < takeoverDelaySec * 0.5)
        return;
    standbySetSec = now;
    startTimer (standbyMs());
}

void FrameWatchdog::tick (double now)
{
    const int frameMs = frameIntervalMs();
    const int waitMs = standbyMs();
    // Vertical blanks arriving: nothing to deliver, and no need to ask
    // isActive (for an editor, a round trip to the display server); the
    // timer looks again only when a take-over could be due.
    if (lastPrimaryFrameSec >= 0.0 && now - lastPrimaryFrameSec < takeoverDelaySec)
    {
        if (startedSec < 0.0)
            startedSec = now;
        lastFrameSec = -1.0;
        if (isTimerRunning() && getTimerInterval() == frameMs)
        {
            standbySetSec = now;
            startTimer (waitMs);
        }
        return;
    }
    if (isTimerRunning() && getTimerInterval() == waitMs)
        startTimer (frameMs);
    if (isActive && !isActive())
    {
        startedSec = -1.0;
        lastFrameSec = -1.0;
        return;
    }

    if (startedSec < 0.0)
        startedSec = now;

    if (now - std::max (lastPrimaryFrameSec, startedSec) < takeoverDelaySec)
    {
        lastFrameSec = -1.0;
        return;
    }

    // The first frame of a take-over reports one nominal interval; a stalled
    // message thread never reports more than 100 ms.
    float interval;
    if (lastFrameSec >= 0.0)
        interval = (float)std::clamp ((now - lastFrameSec) * 1000.0, 0.0, 100.0);
    else
        interval = 1000.0f / (float)std::max (fallbackFps, 1);

    lastFrameSec = now;
    if (onFrame)
        onFrame (interval);
}
} // namespace vantor4::ui
