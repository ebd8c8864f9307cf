#include "tests/host/WindowCapture.h"

#include "tests/host/StandaloneProgram.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <unistd.h>

TEST (CavornStandalone, StartsShowsItsWindowAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    const auto run = talvane::test::runStandalone (
        TALVANE_STANDALONE_PROGRAM, "Cavorn Reverb",
        [] (Display* display, unsigned long window)
        {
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
            const auto file =
                talvane::test::snapshotFolder ("CAVORN_SNAPSHOT_DIR").getChildFile ("cavorn-standalone.png");
            EXPECT_TRUE (talvane::test::writePng (shot, file)) << file.getFullPathName();
            const auto stats = talvane::test::measure (shot);
            EXPECT_GT (stats.distinctColours, 500);
            EXPECT_LT (stats.dominantShare, 0.5);
        });

    ASSERT_TRUE (run.windowAppeared) << "the standalone window never appeared";
    ASSERT_TRUE (run.quitAfterClose) << "the program did not quit after its window was closed";
    EXPECT_TRUE (run.exitedNormally()) << "wait status " << run.status;
}
