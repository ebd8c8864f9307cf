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

void FrameWatchdog::tick (double now)
{
    const int frameMs = 1000 / std::max (fallbackFps, 1);
    const int waitMs = std::max (frameMs, (int)(takeoverDelaySec * 1000.0));
    // Vertical blanks arriving: nothing to deliver, and no need to ask
    // isActive (for an editor, a round trip to the display server); the
    // timer looks again only when a take-over could be due.
    if (lastPrimaryFrameSec >= 0.0 && now - lastPrimaryFrameSec < takeoverDelaySec)
    {
        if (startedSec < 0.0)
            startedSec = now;
        lastFrameSec = -1.0;
        if (isTimerRunning() && getTimerInterval() == frameMs)
            startTimer (waitMs);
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
