#pragma once

#include "shared/ui/editor/FrameWatchdog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace juce
{
// The window's clock skips its vertical blanks before `ms` from now while the
// caller is its only listener; a repaint or another listener brings the next
// one back. Where the window cannot skip, every vertical blank comes.
void skipVerticalBlanksFor (ComponentPeer& peer, double ms);

// The period of the window's vertical-blank clock in ms; 0 where unknown.
double verticalBlankIntervalMs (ComponentPeer& peer);
} // namespace juce

namespace vantor4::ui
{
class FrameStep;

// The frame clock of an editor: the display's vertical blank drives frames,
// at most one per minimum interval, and a frame watchdog takes over at 30
// frames a second when vertical blanks stop for a quarter second. Both call
// onFrame with the time since the frame before in ms (at most 100; one
// nominal 60 Hz interval for the first vertical-blank frame).
//
// The owner says after each frame whether anything on screen moved
// (frameMoved); after framesBeforeRest still frames in a row the pacer rests:
// it leaves the vertical blank so the window's own clock can stop, and every
// restingInterval the watchdog's timer asks hasNews whether something outside
// the window changed (audio, a parameter, the processor's state). No frame is
// delivered until it has, or until pointer input anywhere in the owner or
// wake() brings the full rate back. An owner without hasNews gets a frame
// every restingInterval instead, to notice by itself that something moves.
// Steps that ride the pacer (FrameStep) run at its vertical blanks before the
// frame, and the window's clock is asked for the blank each deadline needs.
// A frame that only noted motion (frameMoved false after noteMotion) wakes
// the window for no blank of its own: the next comes with the first blank
// that comes anyway (a step's, a repaint's) a minimum interval on, and at
// least every restingInterval.
// Message thread.
class FramePacer
{
public:
    explicit FramePacer (juce::Component& owner);
    ~FramePacer();

    std::function<void (float intervalMs)> onFrame;

    // True while frames should run (the editor is showing); the watchdog
    // delivers nothing otherwise.
    std::function<bool()> isActive;

    // Asked every restingInterval while resting: true wakes the full rate.
    std::function<bool()> hasNews;

    // Told when the pacer starts (true) or stops (false) resting, so that an
    // owner pauses timers of its own with its frames.
    std::function<void (bool resting)> onRestingChanged;

    double minimumInterval = 0.0125; // seconds between vertical-blank frames
    double restingInterval = 0.1;    // seconds between frames (or hasNews checks) while resting
    int framesBeforeRest = 30;       // still frames in a row before the pacer rests
    int framesAfterNews = 3;         // still frames that rest it again after waking for news

    // Starts the watchdog's timer.
    void start();

    // One vertical blank at a clock time in seconds (FrameWatchdog::clockSeconds).
    void verticalBlank (double nowSeconds);

    // One tick of the watchdog's timer at a clock time in seconds.
    void tick (double nowSeconds) { watchdog.tick (nowSeconds); }

    // The owner's account of the frame just delivered: whether anything on
    // screen moved or has yet to (a held peak, a fade under way).
    void frameMoved (bool moved);

    // Something moved outside the frames (a component's own timer): the next
    // frameMoved counts as moving.
    void noteMotion() noexcept { motionNoted = true; }

    // The full frame rate at once, for a while (input, a change the owner
    // was told of).
    void wake();

    // Rests, or returns to the full frame rate at once.
    void setResting (bool shouldRest);
    bool isResting() const noexcept { return resting; }

    // Whether the pacer listens to the window's vertical blanks (it does
    // unless resting).
    bool isOnVerticalBlank() const noexcept { return onVerticalBlank; }

    // The period of the window's vertical blanks as of the last one, in
    // seconds; 0 before one came or where unknown.
    double verticalBlankInterval() const noexcept { return blankInterval; }
    // The period taken for a pacer whose owner has no window (tests).
    void assumeVerticalBlankInterval (double seconds) noexcept { blankInterval = seconds; }

private:
    friend class FrameStep;

    void attachToVerticalBlank (bool attach);

    // The steps riding the blanks; a step's deadline moved.
    void addStep (FrameStep& step);
    void removeStep (FrameStep& step);
    void stepsChanged();

    // Tells the window's clock when the next blank is wanted: the next frame
    // or the first step's deadline, whichever is sooner.
    void skipUntilWanted (double nowSeconds);

    struct InputWake : juce::MouseListener
    {
        explicit InputWake (FramePacer& p) : pacer (p) {}
        void mouseEnter (const juce::MouseEvent&) override { pacer.wake(); }
        void mouseExit (const juce::MouseEvent&) override { pacer.wake(); }
        void mouseMove (const juce::MouseEvent&) override { pacer.wake(); }
        void mouseDown (const juce::MouseEvent&) override { pacer.wake(); }
        void mouseDrag (const juce::MouseEvent&) override { pacer.wake(); }
        void mouseUp (const juce::MouseEvent&) override { pacer.wake(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { pacer.wake(); }
        FramePacer& pacer;
    };

    juce::Component& owner;
    InputWake inputWake{ *this };
    bool listening = false;
    FrameWatchdog watchdog;
    double lastFrameSeconds = -1.0;
    int stillFrames = 0;
    bool started = false, resting = false, motionNoted = false, newsWaiting = false;
    bool inVerticalBlank = false, onVerticalBlank = false;
    bool framesFollow = false; // the last frame moved nothing of its own
    double blankInterval = 0.0;
    std::vector<FrameStep*> steps;
    juce::VBlankAttachment vblank; // last: no vertical blank can follow the pacer's teardown

    JUCE_DECLARE_NON_COPYABLE (FramePacer)
};

// Whether frames should run for an editor: visible, and its parent showing
// (or, as a desktop window of its own, present and not minimised).
bool isShowingOnScreen (const juce::Component& editor);

// Whether an editor shows, asked every frame. Whether its window is minimised
// is a round trip to the display server, so each frame asks only whether the
// editor and its parents are visible, and `ask` (the whole question) at most
// every `interval` seconds of the frame clock.
class ShowingForFrames
{
public:
    static constexpr double interval = 0.25;

    template <typename Ask> bool check (const juce::Component& editor, double nowSeconds, Ask&& ask)
    {
        for (const juce::Component* c = &editor; c != nullptr; c = c->getParentComponent())
            if (!c->isVisible())
            {
                checkedAt = -1.0;
                return false;
            }
        if (checkedAt < 0.0 || nowSeconds < checkedAt || nowSeconds - checkedAt >= interval)
        {
            checkedAt = nowSeconds;
            showing = ask();
        }
        return showing;
    }

    // The whole question again at the next frame (another window).
    void forget() noexcept { checkedAt = -1.0; }

private:
    double checkedAt = -1.0; // frame clock seconds; negative: ask at the next frame
    bool showing = false;
};
} // namespace vantor4::ui
