#include "tests/host/StandaloneProgram.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

TEST (CavornStandalone, StartsShowsItsWindowAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    // The program keeps its settings in the user's home: give it a fresh one.
    talvane::test::TempFolder home;
    talvane::test::StandaloneProgram program (TALVANE_STANDALONE_PROGRAM, home.get());
    ASSERT_TRUE (program.isStarted());

    const auto window = program.waitForWindow ("Cavorn Reverb", 30000);
    ASSERT_NE (window, 0ul) << "the standalone window never appeared";

    const auto size = program.windowSize (window);
    EXPECT_GT (size.getWidth(), 100);
    EXPECT_GT (size.getHeight(), 100);

    // The opening reveal repaints the whole window for about half a second, so
    // the redirected buffer holds all of it once that is over.
    talvane::test::WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    EXPECT_TRUE (capture.redirect (window));
    capture.movePointerAway();
    usleep (1500 * 1000);
    // A loaded machine may take longer to paint it: look again for a while.
    auto shot = capture.capture (window);
    auto stats = talvane::test::measure (shot);
    for (int waited = 0; waited < 10000 && (stats.distinctColours <= 500 || stats.dominantShare >= 0.5); waited += 250)
    {
        usleep (250 * 1000);
        shot = capture.capture (window);
        stats = talvane::test::measure (shot);
    }
    const auto file = talvane::test::snapshotFolder ("CAVORN_SNAPSHOT_DIR").getChildFile ("cavorn-standalone.png");
    EXPECT_TRUE (talvane::test::writePng (shot, file)) << file.getFullPathName();
    EXPECT_GT (stats.distinctColours, 500);
    EXPECT_LT (stats.dominantShare, 0.5);
    talvane::test::tolerateXErrors();

    const int status = program.closeAndWait (window, 20000);
    ASSERT_NE (status, -1) << "the program did not quit after its window was closed";
    EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0);
}
