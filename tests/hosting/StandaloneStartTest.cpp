#include "tests/host/StandaloneProgram.h"
#include "tests/host/WindowCapture.h"
#include "tests/hosting/HostedProduct.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace talvane::test
{
// The standalone program starts, shows its rendered window under its
// product's name, and quits with status 0 when the window is closed.
TEST_P (HostedProduct, StandaloneStartsShowsItsWindowAndQuitsCleanly)
{
    if (!row().hasStandalone)
        GTEST_SKIP() << "no standalone program";
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";
    ASSERT_TRUE (product().standaloneProgram.existsAsFile()) << product().standaloneProgram.getFullPathName();

    StandaloneProgram program (product().standaloneProgram);
    ASSERT_TRUE (program.isRunning());
    const auto window = program.waitForWindow (product().name.toRawUTF8(), 30000);
    ASSERT_NE (window, 0u) << "the standalone window never appeared";

    // An opening animation repaints the whole window for about half a second
    // (longer on a busy machine); the redirected buffer holds all of it once
    // that is over.
    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    EXPECT_TRUE (capture.redirect (window));
    capture.movePointerAway();
    // The product's own window is rich in colour; JUCE's generic editor is
    // a flat panel with text.
    const int minColours = row().genericEditor ? 20 : 500;
    const double maxShare = row().genericEditor ? 0.98 : 0.5;
    const auto rendered = [=] (const ImageStats& s)
    { return s.distinctColours > minColours && s.dominantShare < maxShare; };
    juce::Image shot;
    ImageStats stats;
    usleep (1000 * 1000);
    for (int waited = 0; waited < 15000 && !rendered (stats); waited += 500)
    {
        usleep (500 * 1000);
        shot = capture.capture (window);
        stats = measure (shot);
    }
    ASSERT_TRUE (shot.isValid());
    EXPECT_GT (shot.getWidth(), 100);
    EXPECT_GT (shot.getHeight(), 100);

    const auto name = juce::String (product().testName()).toLowerCase() + "-standalone.png";
    const auto file = snapshotFolder ("TALVANE_SNAPSHOT_DIR").getChildFile (name);
    EXPECT_TRUE (writePng (shot, file)) << file.getFullPathName();
    EXPECT_GT (stats.distinctColours, minColours);
    EXPECT_LT (stats.dominantShare, maxShare);
    tolerateXErrors();

    const int status = program.closeAndWait (window, 20000);
    ASSERT_NE (status, -1) << "the program did not quit after its window was closed";
    EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0);
}
} // namespace talvane::test
