#include "shared/ui/editor/FrameStep.h"

#include "shared/ui/editor/FramePacer.h"

#include <cmath>
#include <utility>

namespace vantor4::ui
{
FrameStep::FrameStep (std::function<void()> stepToRun) : step (std::move (stepToRun)) {}

FrameStep::~FrameStep()
{
    stopTimer();
    ride (nullptr);
}

void FrameStep::ride (FramePacer* newPacer)
{
    if (newPacer == pacer)
        return;
    if (pacer != nullptr)
        pacer->removeStep (*this);
    pacer = newPacer;
    onBlanks = false;
    if (pacer != nullptr)
        pacer->addStep (*this);
    if (isRunning())
        arm (FrameWatchdog::clockSeconds());
}

void FrameStep::start (int periodMs)
{
    const double now = FrameWatchdog::clockSeconds();
    periodSeconds = std::max (1, periodMs) * 0.001;
    dueSeconds = now + periodSeconds;
    arm (now);
}

void FrameStep::stop()
{
    periodSeconds = 0.0;
    stopTimer();
}

void FrameStep::verticalBlank (double now)
{
    const bool wasRiding = isRiding();
    onBlanks = true;
    if (!isRiding())
        return; // blanks too far apart for the period: its timer runs it
    if (isRunning() && now >= dueSeconds)
        run (now);
    else if (!wasRiding)
        arm (now); // the timer stands by from now on
}

void FrameStep::verticalBlanksStopped()
{
    onBlanks = false;
    if (isRunning())
        arm (FrameWatchdog::clockSeconds());
}

void FrameStep::timerCallback()
{
    // Standing by, the timer fires only when the blanks have stopped coming.
    if (isRiding())
        onBlanks = false;
    run (FrameWatchdog::clockSeconds());
}

bool FrameStep::isRiding() const noexcept
{
    // Each period must hold a blank, with room for a late one: then no blank
    // comes after two deadlines.
    return onBlanks && pacer != nullptr && pacer->isOnVerticalBlank() && pacer->verticalBlankInterval() > 0.0 &&
           pacer->verticalBlankInterval() <= periodSeconds * 0.75;
}

void FrameStep::run (double now)
{
    dueSeconds += periodSeconds;
    if (dueSeconds <= now)
        dueSeconds = now + periodSeconds;
    arm (now);
    if (const auto s = step)
        s();
}

void FrameStep::arm (double now)
{
    if (!isRunning())
        return;
    const bool riding = isRiding();
    const double wait = dueSeconds + (riding ? graceSeconds : 0.0) - now;
    const int ms = std::max (1, (int)std::ceil (wait * 1000.0));
    if (!isTimerRunning() || getTimerInterval() != ms || riding)
        startTimer (ms);
    if (riding)
        pacer->stepsChanged();
}
} // namespace vantor4::ui
