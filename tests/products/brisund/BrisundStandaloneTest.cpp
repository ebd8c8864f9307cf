/*
 * Starts the built standalone program with a temporary folder, waits for its window by title, then
 * closes it and expects a normal exit with status 0. Without a display the test skips.
 */
#include "tests/host/StandaloneProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

TEST (BrisundStandalone, StartsShowsItsWindowAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    // Declared before the program, so it is destroyed after it and the folder outlasts the process
    // using it.
    talvane::test::TempFolder home;
    talvane::test::StandaloneProgram program (TALVANE_STANDALONE_PROGRAM, home.get());
    ASSERT_TRUE (program.isStarted());

    const auto window = program.waitForWindow ("Brisund Multiband Compressor", 30000);
    ASSERT_NE (window, 0ul) << "the standalone window never appeared";
    const auto size = program.windowSize (window);
    EXPECT_GT (size.getWidth(), 100);
    EXPECT_GT (size.getHeight(), 100);

    const int status = program.closeAndWait (window, 20000);
    ASSERT_NE (status, -1) << "the program did not quit after its window was closed";
    EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0);
}
