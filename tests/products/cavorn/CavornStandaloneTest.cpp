#include "tests/host/StandaloneProgram.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

TEST (CavornStandalone, StartsShowsItsWindowAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    talvane::test::tolerateXErrors();

    // The program keeps its settings in the user's home: give it a fresh one.
    talvane::test::TempFolder home;
    talvane::test::StandaloneProgram program (TALVANE_STANDALONE_PROGRAM, home.get());
    ASSERT_TRUE (program.started());
    const auto window = program.waitForWindow (display, "Cavorn Reverb", 30000);
    if (window == 0)
    {
        XCloseDisplay (display);
        FAIL() << "the standalone window never appeared";
    }

    XWindowAttributes attributes{};
    XGetWindowAttributes (display, window, &attributes);
    EXPECT_GT (attributes.width, 100);
    EXPECT_GT (attributes.height, 100);

    // The opening reveal repaints the whole window for about half a second, so
    // the redirected buffer holds all of it once that is over.
    talvane::test::WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    EXPECT_TRUE (capture.redirect (window));
    capture.movePointerAway();
    usleep (1500 * 1000);
    const auto shot = capture.capture (window);
    const auto file = talvane::test::snapshotFolder ("CAVORN_SNAPSHOT_DIR").getChildFile ("cavorn-standalone.png");
    EXPECT_TRUE (talvane::test::writePng (shot, file)) << file.getFullPathName();
    const auto stats = talvane::test::measure (shot);
    EXPECT_GT (stats.distinctColours, 500);
    EXPECT_LT (stats.dominantShare, 0.5);
    talvane::test::tolerateXErrors();

    talvane::test::StandaloneProgram::requestClose (display, window);
    const int status = program.waitForExit (20000);
    if (status == -1)
    {
        ADD_FAILURE() << "the program did not quit after its window was closed";
    }
    else
    {
        EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
        EXPECT_EQ (WEXITSTATUS (status), 0);
    }

    XCloseDisplay (display);
}
