/*
 * Launches the standalone program in a temporary home folder, waits for its window on the X
 * display, checks its size, asks it to close and reads the exit status. Without DISPLAY the test
 * is skipped before anything is started.
 */
#include "tests/host/StandaloneProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <sys/wait.h>

TEST (SibbetStandalone, StartsShowsItsWindowAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    talvane::test::tolerateXErrors();

    talvane::test::TempFolder home;
    talvane::test::StandaloneProgram program (TALVANE_STANDALONE_PROGRAM, home.get());
    ASSERT_TRUE (program.started());

    const auto window = program.waitForWindow (display, "Sibbet De-Esser", 30000);
    ASSERT_NE (window, 0u) << "the standalone window never appeared";

    XWindowAttributes attributes{};
    XGetWindowAttributes (display, window, &attributes);
    EXPECT_GT (attributes.width, 100);
    EXPECT_GT (attributes.height, 100);

    talvane::test::StandaloneProgram::requestClose (display, window);
    const int status = program.waitForExit (20000);
    ASSERT_NE (status, -1) << "the program did not quit after its window was closed";
    // The status is a raw wait status, so -1 has to be ruled out first, and the exit code means
    // something only if the program exited rather than died by a signal.
    EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0);
    XCloseDisplay (display);
}
