/*
 * Loads the built VST3 bundle in a test host, opens its editor in a real window and captures
 * pictures of it at several sizes and with sound playing. The window is closed before the plug-in
 * is released, and messages are pumped after both steps so that late events still get handled.
 * Without a display the test skips.
 */
#include "tests/host/EditorSnapshots.h"
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

namespace
{
juce::File bundle()
{
    return bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
}

// A failed write is reported with its path, but the test goes on.
void writeSnapshot (const juce::Image& shot, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile ("brisund-editor-" + name + ".png");
    EXPECT_TRUE (writePng (shot, file)) << file.getFullPathName();
}
} // namespace

TEST (BrisundVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    const auto folder = snapshotFolder ("BRISUND_SNAPSHOT_DIR");

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    tolerateXErrors();

    {
        // The inner scope ends the window's life before plugin.reset() below: an editor must be
        // gone before its processor is deleted.
        EditorWindow window (*plugin);
        ASSERT_TRUE (window.isOpen());
        EXPECT_EQ (window.size(), juce::Rectangle<int> (1120, 800)) << "default size";
        EXPECT_TRUE (capture.redirect (window.nativeWindow())) << "no Composite extension: captures may be clipped";
        window.show();

        // Sizes a host asks for, and the size the editor takes inside its limits.
        struct Case
        {
            const char* name;
            int askWidth, askHeight;
            int width, height;
        };
        // Zeros mean that no size is requested. The three results share the shape 7:5, so asking
        // for 600 x 400, which is 3:2, gives 924 x 660.
        const Case cases[] = {
            { "default", 0, 0, 1120, 800 },
            { "minimum", 600, 400, 924, 660 },
            { "maximum", 2400, 1600, 1680, 1200 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto taken = c.askWidth > 0 ? window.requestSize (c.askWidth, c.askHeight) : window.size();
            EXPECT_EQ (taken, juce::Rectangle<int> (c.width, c.height));
            // The host window and the plug-in's own view inside it are separate windows, so the
            // inner one is waited for on its own.
            EXPECT_EQ (capture.waitForInnermostSize (window.nativeWindow(), taken), taken)
                << "the plug-in's view did not follow";

            // Long enough for the opening reveal (about half a second) to end.
            const auto shot = settleAndCapture (capture, window, 1500);
            writeSnapshot (shot, folder, c.name);
            expectRendered (shot, c.name);
            if (shot.isValid())
            {
                EXPECT_EQ (shot.getBounds(), taken);
            }
        }

        // Sound through the plug-in fills the spectrum and drives the gain bars.
        window.requestSize (1120, 800);
        ASSERT_TRUE (setParameter (*plugin, "Threshold 2", 0.3f));
        ASSERT_TRUE (setParameter (*plugin, "Brisunds In", 0.6f));
        plugin->prepareToPlay (48000.0, 512);
        // A fixed seed gives the same noise on every run, scaled below to between -0.5 and 0.5.
        juce::Random noise (7);
        for (int frame = 0; frame < 60; ++frame)
        {
            EXPECT_TRUE (processAllFinite (*plugin, 2, 512, 1024,
                                           [&] (int, int) { return 0.5f * (noise.nextFloat() * 2.0f - 1.0f); }));
            // The editor's timers and repaints need the message loop, which cannot run while this
            // thread is processing.
            pumpMessages (20);
        }
        // A short wait is enough here, as the opening reveal ended long ago.
        const auto lit = settleAndCapture (capture, window, 100);
        writeSnapshot (lit, folder, "with-sound");
        expectRendered (lit, "with sound");
        plugin->releaseResources();

        tolerateXErrors();
        window.close();
    }

    tolerateXErrors();
    pumpMessages (200);
    // Checked while the plug-in still exists: closing the window must have removed the editor.
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
