#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

// The built VST3's own window in a host: its default size, both limits
// (no fixed aspect ratio), a screenshot at each, with sound lighting the
// spectra and the ess strip.
TEST (SibbetVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    const auto folder = snapshotFolder ("SIBBET_SNAPSHOT_DIR");

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    tolerateXErrors();

    {
        EditorWindow window (*plugin);
        ASSERT_TRUE (window.isOpen());
        EXPECT_EQ (window.size(), juce::Rectangle<int> (1100, 680)) << "default size";
        EXPECT_TRUE (capture.redirect (window.nativeWindow())) << "no Composite extension: captures may be clipped";
        window.show();

        // Hiss bursts over a low tone: detections, reduction and spectra.
        plugin->prepareToPlay (48000.0, 512);
        juce::Random noise (3);
        int played = 0;
        const auto play = [&] (int samples)
        {
            EXPECT_TRUE (processAllFinite (*plugin, 2, 512, samples,
                                           [&] (int, int i)
                                           {
                                               const int n = played + i;
                                               const bool burst = (n / 4800) % 3 == 0;
                                               const float hiss = noise.nextFloat() - noise.nextFloat();
                                               return 0.05f * (float)std::sin (0.0288 * n) +
                                                      (burst ? 0.4f * hiss : 0.0f);
                                           }));
            played += samples;
        };

        struct Case
        {
            const char* name;
            int askWidth, askHeight;
            int width, height;
        };
        const Case cases[] = {
            { "default", 0, 0, 1100, 680 },
            { "minimum", 600, 400, 880, 540 },
            { "maximum", 2400, 1600, 1760, 1088 },
            { "between", 1300, 700, 1300, 700 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto taken = c.askWidth > 0 ? window.requestSize (c.askWidth, c.askHeight) : window.size();
            EXPECT_EQ (taken, juce::Rectangle<int> (c.width, c.height));
            EXPECT_EQ (capture.waitForInnermostSize (window.nativeWindow(), taken), taken)
                << "the plug-in's view did not follow";

            play (48000);
            capture.movePointerAway();
            pumpMessages (300);
            const auto shot = capture.capture (window.nativeWindow());
            EXPECT_TRUE (writePng (shot, folder.getChildFile (juce::String ("sibbet-editor-") + c.name + ".png")));
            ASSERT_TRUE (shot.isValid());
            EXPECT_EQ (shot.getBounds(), taken);
            const auto stats = measure (shot);
            EXPECT_GT (stats.distinctColours, 500);
            EXPECT_LT (stats.dominantShare, 0.5);
        }
        plugin->releaseResources();
        tolerateXErrors();
        window.close();
    }

    tolerateXErrors();
    pumpMessages (200);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
