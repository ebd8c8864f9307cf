#pragma once

#include "shared/ui/editor/FrameWatchdog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vantor4::ui
{
// The frame clock of an editor: the display's vertical blank drives frames,
// at most one per minimum interval, and a frame watchdog takes over at 30
// frames a second when vertical blanks stop for a quarter second. Both call
// onFrame with the time since the frame before in ms (at most 100; one
// nominal 60 Hz interval for the first vertical-blank frame). Message thread.
class FramePacer
{
public:
    explicit FramePacer (juce::Component& owner);
    ~FramePacer();

    std::function<void (float intervalMs)> onFrame;

    // True while frames should run (the editor is showing); the watchdog
    // delivers nothing otherwise.
    std::function<bool()> isActive;

    double minimumInterval = 0.0125; // seconds between vertical-blank frames

    // Starts the watchdog's timer.
    void start();

    // One vertical blank at a clock time in seconds (FrameWatchdog::clockSeconds).
    void verticalBlank (double nowSeconds);

private:
    FrameWatchdog watchdog;
    double lastFrameSeconds = -1.0;
    juce::VBlankAttachment vblank; // last: no vertical blank can follow the pacer's teardown

    JUCE_DECLARE_NON_COPYABLE (FramePacer)
};

// Whether frames should run for an editor: visible, and its parent showing
// (or, as a desktop window of its own, present and not minimised).
bool isShowingOnScreen (const juce::Component& editor);
} // namespace vantor4::ui
