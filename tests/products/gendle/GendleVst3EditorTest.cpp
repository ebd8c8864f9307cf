/*
 * Loads the built VST3 through a plugin host, opens its editor in a real window and checks the
 * sizes it takes and the pixels it draws. The window is redirected to the capture before it is
 * shown; each mode, then each size limit, is set and handed to snapshot(), which saves a PNG and
 * fails on too uniform a picture. The window is closed and leaves its scope before the plugin is
 * released.
 */
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

namespace
{
juce::File bundle()
{
    return bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

// A failed ASSERT here returns from this helper alone, so the test goes on to its next picture.
void snapshot (WindowCapture& capture, const EditorWindow& window, const juce::File& folder, const juce::String& name)
{
    capture.movePointerAway();
    pumpMessages (1200); // past the opening reveal and the accent fade
    const auto shot = capture.capture (window.nativeWindow());
    ASSERT_TRUE (shot.isValid()) << name;
    EXPECT_TRUE (writePng (shot, folder.getChildFile ("gendle-editor-" + name + ".png")));
    const auto stats = measure (shot);
    // A window of one flat colour would have a share of 1.0 and fail both limits.
    EXPECT_GT (stats.distinctColours, 300) << name;
    EXPECT_LT (stats.dominantShare, 0.6) << name;
}
} // namespace

// The built VST3's own window in a host: default size, both limits, and one
// screenshot per compressor mode.
TEST (GendleVst3Editor, OpensInEachModeAndResizesToItsLimits)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    const auto folder = snapshotFolder ("GENDLE_SNAPSHOT_DIR");

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    tolerateXErrors();

    {
        EditorWindow window (*plugin);
        ASSERT_TRUE (window.isOpen());
        EXPECT_EQ (window.size(), juce::Rectangle<int> (1000, 640));
        capture.redirect (window.nativeWindow());
        window.show();

        const char* const modes[] = { "fet", "opto", "tube", "clean" };
        for (int mode = 0; mode < 4; ++mode)
        {
            // The modes sit in thirds of the 0..1 range: opto is 1 / 3, clean is 3 / 3.
            ASSERT_TRUE (setParameter (*plugin, "Mode", (float)mode / 3.0f));
            snapshot (capture, window, folder, modes[mode]);
        }

        struct Case
        {
            const char* name;
            int askWidth, askHeight, width, height;
        };
        // Both requests lie past a limit: 600 x 400 must grow to 840 x 540, 2400 x 1600 must
        // shrink to 1600 x 980.
        const Case cases[] = { { "minimum", 600, 400, 840, 540 }, { "maximum", 2400, 1600, 1600, 980 } };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto taken = window.requestSize (c.askWidth, c.askHeight);
            EXPECT_EQ (taken, juce::Rectangle<int> (c.width, c.height));
            EXPECT_EQ (capture.waitForInnermostSize (window.nativeWindow(), taken), taken);
            snapshot (capture, window, folder, c.name);
        }
        window.close();
    }
    plugin.reset();
    pumpMessages (100);
}
