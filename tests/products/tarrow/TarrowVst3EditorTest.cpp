/*
 * Loads the built VST3 bundle as a host would, opens its editor in a real window and checks sizes,
 * drawing and closing. The window is asked for sizes beyond its limits, captured at the size it
 * takes, then captured again after noise has run through the plug-in. The order of teardown
 * matters: the window closes first, then the plug-in goes, with messages pumped after both steps.
 */
#include "tests/host/EditorSnapshots.h"
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

namespace
{
juce::File editorTestBundle()
{
    return bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

// The name becomes part of the file name, so it must be valid there. A failed write is reported
// but does not stop the test.
void writeSnapshot (const juce::Image& shot, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile ("tarrow-editor-" + name + ".png");
    EXPECT_TRUE (writePng (shot, file)) << file.getFullPathName();
}

constexpr double aspect = 1240.0 / 840.0;
} // namespace

TEST (TarrowVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    // Must come before anything that opens a window, so that a machine without a display skips the
    // test instead of failing it.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    const auto folder = snapshotFolder ("TARROW_SNAPSHOT_DIR");

    PluginHost host;
    juce::String error;
    auto plugin = host.load (editorTestBundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    tolerateXErrors();

    {
        // The window lives in an inner scope so that it is gone before the plug-in is checked and
        // released below.
        EditorWindow window (*plugin);
        ASSERT_TRUE (window.isOpen());
        EXPECT_EQ (window.size(), juce::Rectangle<int> (1240, 840)) << "default size";
        EXPECT_TRUE (capture.redirect (window.nativeWindow())) << "no Composite extension: captures may be clipped";
        window.show();
        EXPECT_TRUE (capture.waitForViewable (window.nativeWindow())) << "the window was not shown";

        struct Case
        {
            const char* name;
            int askWidth, askHeight;
        };
        // Zero means keep the opening size. The other two requests lie outside the limits and have
        // a ratio of 1.5, not 1.476, so the editor has to correct both size and shape. The upper
        // limit fits exactly: 1860 / 1260 is 1240 / 840.
        const Case cases[] = { { "default", 0, 0 }, { "minimum", 600, 400 }, { "maximum", 2400, 1600 } };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto taken = c.askWidth > 0 ? window.requestSize (c.askWidth, c.askHeight) : window.size();
            EXPECT_GE (taken.getWidth(), 1000);
            EXPECT_LE (taken.getWidth(), 1860);
            EXPECT_GE (taken.getHeight(), 680);
            EXPECT_LE (taken.getHeight(), 1260);
            EXPECT_NEAR ((double)taken.getWidth() / taken.getHeight(), aspect, 0.01);
            // The plug-in's own view may follow the outer window late, so the capture waits until
            // it has the new size.
            EXPECT_EQ (capture.waitForInnermostSize (window.nativeWindow(), taken), taken)
                << "the plug-in's view did not follow";

            const auto shot = settleAndCapture (capture, window, 1500);
            writeSnapshot (shot, folder, c.name);
            expectRendered (shot, c.name);
            if (shot.isValid())
                EXPECT_EQ (shot.getBounds(), taken);
        }

        // Sound through the plug-in lights the lanes and the input meter.
        window.requestSize (1240, 840);
        ASSERT_TRUE (setParameter (*plugin, "A Feedback", 0.7f));
        plugin->prepareToPlay (48000.0, 512);
        juce::Random noise (7);
        // Sixty rounds of two 512-sample blocks make 1.28 s of sound. Messages are pumped between
        // rounds because the editor can repaint only when the message loop runs.
        for (int frame = 0; frame < 60; ++frame)
        {
            EXPECT_TRUE (processAllFinite (*plugin, 2, 512, 1024,
                                           [&] (int, int) { return 0.5f * (noise.nextFloat() * 2.0f - 1.0f); }));
            pumpMessages (20);
        }
        const auto lit = settleAndCapture (capture, window, 100);
        writeSnapshot (lit, folder, "with-sound");
        expectRendered (lit, "with sound");
        plugin->releaseResources();

        tolerateXErrors();
        window.close();
    }

    tolerateXErrors();
    pumpMessages (200);
    // Checked only after pumping messages, so that work left over from closing has had a chance to
    // run.
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    // Released by hand while the host still exists, so that the last pump runs after the plug-in
    // has gone.
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
