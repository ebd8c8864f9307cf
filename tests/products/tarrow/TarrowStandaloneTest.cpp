
/*
 * Runs the built standalone program on a real X display, checks through Xlib that its window is
 * more than 100 pixels each way, and then that closing the window ends the process normally.
 * Without DISPLAY the test is skipped.
 */
#include "tests/host/StandaloneProgram.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

TEST (TarrowStandalone, StartsShowsItsWindowAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    const auto run = talvane::test::runStandalone (TALVANE_STANDALONE_PROGRAM, "Tarrow Delay",
                                                   [] (Display* display, unsigned long window)
                                                   {
                                                       XWindowAttributes attributes{};
                                                       XGetWindowAttributes (display, window, &attributes);
                                                       EXPECT_GT (attributes.width, 100);
                                                       EXPECT_GT (attributes.height, 100);
                                                   });

    // These two stop the test on failure: without a window and a quit, the wait status below would
    // tell nothing.
    ASSERT_TRUE (run.windowAppeared) << "the standalone window never appeared";
    ASSERT_TRUE (run.quitAfterClose) << "the program did not quit after its window was closed";
    EXPECT_TRUE (run.exitedNormally()) << "wait status " << run.status;
}
