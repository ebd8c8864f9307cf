#include "shared/ui/editor/FramePacer.h"

#include <algorithm>

namespace vantor4::ui
{
FramePacer::FramePacer (juce::Component& owner)
    : vblank (&owner, [this] { verticalBlank (FrameWatchdog::clockSeconds()); })
{
    watchdog.isActive = [this] { return !isActive || isActive(); };
    watchdog.onFrame = [this] (float intervalMs)
    {
        if (const auto frame = onFrame)
            frame (intervalMs);
    };
}

FramePacer::~FramePacer() = default;

void FramePacer::start()
{
    watchdog.start();
}

void FramePacer::verticalBlank (double now)
{
    watchdog.lastPrimaryFrameSec = now;
    if (lastFrameSeconds >= 0.0 && now - lastFrameSeconds < minimumInterval)
        return;

    const float interval =
        lastFrameSeconds < 0.0 ? 1000.0f / 60.0f : (float)std::clamp ((now - lastFrameSeconds) * 1000.0, 0.0, 100.0);
    lastFrameSeconds = now;
    if (const auto frame = onFrame)
        frame (interval);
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
