// The window's vertical-blank clock and the frame pacer on a real window: an
// idle window lets the message thread sleep, and repaints, vertical-blank
// listeners and a waking pacer still get their frames. Needs a display.

#include "shared/ui/editor/FramePacer.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using talvane::test::runMessagesFor;

namespace
{
struct CountingWindow : juce::Component
{
    CountingWindow()
    {
        setOpaque (true);
        setSize (400, 300);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }
    int paints = 0;
};

// Heartbeats and the odd X event only: a clock running at the display's rate
// would add 60 to 100 wake-ups a second.
constexpr int quietDispatchesPerSecond = 25;
} // namespace

TEST (WindowClock, AnIdleWindowSleepsUntilARepaintOrAVerticalBlankListener)
{
    CountingWindow window;
    runMessagesFor (1.5); // mapped and painted
    ASSERT_GT (window.paints, 0);
    EXPECT_LT (runMessagesFor (1.0).dispatches, quietDispatchesPerSecond);

    const int paintsBefore = window.paints;
    window.repaint();
    runMessagesFor (0.3);
    EXPECT_GT (window.paints, paintsBefore);

    int blanks = 0;
    {
        juce::VBlankAttachment attachment (&window, [&blanks] { ++blanks; });
        runMessagesFor (0.5);
    }
    EXPECT_GE (blanks, 15);

    runMessagesFor (0.3);
    EXPECT_LT (runMessagesFor (1.0).dispatches, quietDispatchesPerSecond);
}

TEST (FramePacer, ARestingPacerLeavesTheVerticalBlankAndWakingJoinsItAgain)
{
    CountingWindow window;
    vantor4::ui::FramePacer pacer (window);
    int frames = 0;
    pacer.onFrame = [&frames] (float) { ++frames; };
    pacer.start();
    runMessagesFor (1.0);

    frames = 0;
    runMessagesFor (0.5);
    EXPECT_GE (frames, 15); // display-rate frames, at most one per 12.5 ms

    pacer.setResting (true);
    runMessagesFor (0.5);
    frames = 0;
    const auto resting = runMessagesFor (1.0);
    EXPECT_GE (frames, 7); // the watchdog's resting frames, 10 a second
    EXPECT_LE (frames, 12);
    EXPECT_LT (resting.dispatches, quietDispatchesPerSecond + 12);

    pacer.setResting (false);
    frames = 0;
    runMessagesFor (0.5);
    EXPECT_GE (frames, 15);
}
