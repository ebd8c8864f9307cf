#include "products/trennic/ui/TickClock.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The analyser's clock: ticks from the message loop at its interval while running, none once stopped, and the
// interval kept for a restart.

TEST (TrennicTickClock, TicksAtItsIntervalWhileRunningAndNotOnceStopped)
{
    juce::ScopedJuceInitialiser_GUI gui;
    int ticks = 0;
    corla::ui::TickClock clock ([&] { ++ticks; });
    EXPECT_FALSE (clock.isRunning());
    talvane::test::runMessagesFor (0.06);
    EXPECT_EQ (ticks, 0) << "not started";

    clock.start (16);
    EXPECT_TRUE (clock.isRunning());
    EXPECT_EQ (clock.getInterval(), 16);
    const auto run = talvane::test::runMessagesFor (0.3);
    // About one tick every 16 ms of the run; a loaded machine may run a late
    // tick once for several intervals, never more than one per interval.
    EXPECT_GE (ticks, 4);
    EXPECT_LE (ticks, (int)(run.wallSeconds / 0.016) + 1);

    clock.stop();
    EXPECT_FALSE (clock.isRunning());
    const int stoppedAt = ticks;
    talvane::test::runMessagesFor (0.1);
    EXPECT_EQ (ticks, stoppedAt) << "stopped";

    clock.start (16);
    talvane::test::runMessagesFor (0.15);
    EXPECT_GT (ticks, stoppedAt) << "restarted";
}
