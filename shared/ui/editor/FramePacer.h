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
// nominal 60 Hz interval for the first vertical-blank frame). An owner whose
// frames have stopped moving anything lets the pacer rest: frames then come
// only every restingInterval from the watchdog's timer, enough to notice that
// something starts to move, and the pacer leaves the vertical blank so the
// window's own clock can stop. Pointer input anywhere in the owner brings the
// full rate back at once. Message thread.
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
    double restingInterval = 0.1;    // seconds between frames while resting

    // Starts the watchdog's timer.
    void start();

    // One vertical blank at a clock time in seconds (FrameWatchdog::clockSeconds).
    void verticalBlank (double nowSeconds);

    // Rests, or returns to the full frame rate at once (for instance on input).
    void setResting (bool shouldRest);
    bool isResting() const noexcept { return resting; }

private:
    void attachToVerticalBlank (bool attach);

    struct InputWake : juce::MouseListener
    {
        explicit InputWake (FramePacer& p) : pacer (p) {}
        void mouseEnter (const juce::MouseEvent&) override { pacer.setResting (false); }
        void mouseMove (const juce::MouseEvent&) override { pacer.setResting (false); }
        void mouseDown (const juce::MouseEvent&) override { pacer.setResting (false); }
        void mouseDrag (const juce::MouseEvent&) override { pacer.setResting (false); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override
        {
            pacer.setResting (false);
        }
        FramePacer& pacer;
    };

    juce::Component& owner;
    InputWake inputWake{ *this };
    bool listening = false;
    FrameWatchdog watchdog;
    double lastFrameSeconds = -1.0;
    bool started = false, resting = false;
    juce::VBlankAttachment vblank; // last: no vertical blank can follow the pacer's teardown

    JUCE_DECLARE_NON_COPYABLE (FramePacer)
};

// Whether frames should run for an editor: visible, and its parent showing
// (or, as a desktop window of its own, present and not minimised).
bool isShowingOnScreen (const juce::Component& editor);
} // namespace vantor4::ui
