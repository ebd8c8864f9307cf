#include "shared/ui/editor/FramePacer.h"

#include "shared/ui/editor/FrameStep.h"

#include <algorithm>
#include <utility>

namespace juce
{
// The build's copy of JUCE's Linux windowing defines it; with any other JUCE
// every vertical blank comes.
[[gnu::weak]] void skipVerticalBlanksFor (ComponentPeer&, double /*ms*/) {}
[[gnu::weak]] double verticalBlankIntervalMs (ComponentPeer&)
{
    return 0.0;
}
} // namespace juce

namespace vantor4::ui
{
FramePacer::FramePacer (juce::Component& ownerToPace) : owner (ownerToPace)
{
    attachToVerticalBlank (true);
    // Resting with news to ask for, the news comes first: asking whether the
    // owner shows costs a round trip to the display server.
    watchdog.isActive = [this] { return (resting && hasNews) || !isActive || isActive(); };
    watchdog.onFrame = [this] (float intervalMs)
    {
        // A resting owner with news to ask for gets no frame until there is
        // some; news that came while it was not showing waits for it to show.
        if (resting && hasNews)
        {
            if (!newsWaiting && !hasNews())
                return;
            newsWaiting = isActive && !isActive();
            if (newsWaiting)
                return;
            // News need not move anything on screen (a level under a meter's
            // floor): then a couple of still frames rest the clock again.
            wake();
            stillFrames = std::max (0, framesBeforeRest - framesAfterNews);
        }
        if (const auto frame = onFrame)
            frame (intervalMs);
    };
}

FramePacer::~FramePacer()
{
    // Its steps go back to their own timers.
    while (!steps.empty())
        steps.back()->ride (nullptr);
    if (listening)
        owner.removeMouseListener (&inputWake);
}

void FramePacer::start()
{
    started = true;
    if (resting)
        watchdog.startTimer (std::max (1, (int)(restingInterval * 1000.0)));
    else
        watchdog.start();
}

void FramePacer::frameMoved (bool moved)
{
    const bool noted = std::exchange (motionNoted, false);
    // Kept awake only by motion outside the frames, the next frame asks for
    // no tick of its own: it runs at a tick that comes anyway.
    framesFollow = noted && !moved;
    moved = noted || moved;
    stillFrames = moved ? 0 : std::min (stillFrames + 1, framesBeforeRest);
    if (stillFrames >= framesBeforeRest)
        setResting (true);
    else if (moved && resting)
        setResting (false); // a resting frame that moved something brings the full rate back
}

void FramePacer::wake()
{
    stillFrames = 0;
    setResting (false);
    if (std::exchange (framesFollow, false) && !inVerticalBlank)
        skipUntilWanted (FrameWatchdog::clockSeconds());
}

void FramePacer::setResting (bool shouldRest)
{
    if (!shouldRest)
        stillFrames = 0;
    if (shouldRest == resting)
        return;
    resting = shouldRest;
    if (resting && !listening)
    {
        owner.addMouseListener (&inputWake, true);
        listening = true;
    }
    // A resting owner leaves the vertical blank: with no listener the
    // window's clock can stop, and the watchdog's slow timer brings frames.
    attachToVerticalBlank (!resting);
    if (started)
        start();
    if (const auto told = onRestingChanged)
        told (resting);
}

void FramePacer::attachToVerticalBlank (bool attach)
{
    if (attach == !vblank.isEmpty())
        return;
    onVerticalBlank = attach;
    if (attach)
        vblank = juce::VBlankAttachment (&owner, [this] { verticalBlank (FrameWatchdog::clockSeconds()); });
    else
    {
        vblank = juce::VBlankAttachment();
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i]->verticalBlanksStopped();
    }
}

void FramePacer::addStep (FrameStep& step)
{
    steps.push_back (&step);
}

void FramePacer::removeStep (FrameStep& step)
{
    steps.erase (std::remove (steps.begin(), steps.end(), &step), steps.end());
}

void FramePacer::stepsChanged()
{
    // Inside a blank the skip is worked out once, after the frame.
    if (!inVerticalBlank)
        skipUntilWanted (FrameWatchdog::clockSeconds());
}

void FramePacer::skipUntilWanted (double now)
{
    auto* peer = owner.getPeer();
    if (peer == nullptr || vblank.isEmpty())
        return;
    // A frame that follows the other ticks still comes at the resting rate
    // where no other tick does.
    double wanted = lastFrameSeconds + (resting || framesFollow ? restingInterval : minimumInterval);
    // A step's blank is asked for a little early: the clock's tick on the
    // deadline itself must not be skipped for rounding.
    constexpr double early = 0.0001;
    for (const auto* step : steps)
        if (step->isRunning() && step->isRiding())
            wanted = std::min (wanted, step->deadline() - early);
    juce::skipVerticalBlanksFor (*peer, (wanted - now) * 1000.0);
}

void FramePacer::verticalBlank (double now)
{
    watchdog.primaryFrame (now);
    if (auto* peer = owner.getPeer())
        blankInterval = juce::verticalBlankIntervalMs (*peer) * 0.001;
    // Steps first: what they repaint is painted with this blank.
    inVerticalBlank = true;
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->verticalBlank (now);
    const double wait = resting ? restingInterval : minimumInterval;
    if (lastFrameSeconds < 0.0 || now - lastFrameSeconds >= wait)
    {
        const float interval = lastFrameSeconds < 0.0
                                   ? 1000.0f / 60.0f
                                   : (float)std::clamp ((now - lastFrameSeconds) * 1000.0, 0.0, 100.0);
        lastFrameSeconds = now;
        if (const auto frame = onFrame)
            frame (interval);
    }
    // The ticks before the next frame or step is due would be turned away:
    // the window need not wake for them (a repaint meanwhile still gets its
    // tick).
    inVerticalBlank = false;
    skipUntilWanted (FrameWatchdog::clockSeconds());
}

bool isShowingOnScreen (const juce::Component& editor)
{
    if (!editor.isVisible())
        return false;
    if (auto* parent = editor.getParentComponent())
        return parent->isShowing();
    auto* peer = editor.getPeer();
    return peer != nullptr && !peer->isMinimised();
}
} // namespace vantor4::ui
