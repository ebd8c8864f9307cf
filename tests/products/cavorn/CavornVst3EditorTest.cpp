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

void writeSnapshot (const juce::Image& shot, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile ("cavorn-editor-" + name + ".png");
    EXPECT_TRUE (writePng (shot, file)) << file.getFullPathName();
}
} // namespace

TEST (CavornVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    const auto folder = snapshotFolder ("CAVORN_SNAPSHOT_DIR");

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundle(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    tolerateXErrors();

    {
        EditorWindow window (*plugin);
        ASSERT_TRUE (window.isOpen());
        EXPECT_EQ (window.size(), juce::Rectangle<int> (1100, 740)) << "default size";

        EXPECT_TRUE (capture.redirect (window.nativeWindow())) << "no Composite extension: captures may be clipped";
        window.show();

        // Sizes a host asks for, and the size the editor must take: the limits
        // hold and the aspect stays 1100 / 740. The minimum limits lie just
        // off that aspect: 922 wide gives 620.25 high, rounded up to 621.
        struct Case
        {
            const char* name;
            int askWidth, askHeight;
            int width, height;
        };
        const Case cases[] = {
            { "default", 0, 0, 1100, 740 },
            { "minimum", 600, 400, 922, 621 },
            { "aspect", 1300, 740, 1100, 740 },
            { "maximum", 2400, 1600, 1650, 1110 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto taken = c.askWidth > 0 ? window.requestSize (c.askWidth, c.askHeight) : window.size();
            EXPECT_EQ (taken, juce::Rectangle<int> (c.width, c.height));

            const auto view = capture.waitForInnermostSize (window.nativeWindow(), taken);
            EXPECT_EQ (view, taken) << "the plug-in's view did not follow the window";

            // Long enough for the opening reveal (about half a second) to end.
            const auto shot = settleAndCapture (capture, window, 1500);
            writeSnapshot (shot, folder, c.name);
            expectRendered (shot, c.name);
            if (shot.isValid())
            {
                EXPECT_EQ (shot.getBounds(), taken);
            }
        }

        // Every space recolours the window and changes captions and the space
        // card: one screenshot each at the default size.
        window.requestSize (1100, 740);
        const char* const spaces[] = {
            "hall", "chamber", "plate", "room", "ambience", "cathedral", "nonlin", "cavorn"
        };
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE (spaces[i]);
            ASSERT_TRUE (setParameter (*plugin, "Space", (float)i / 7.0f));
            // Colours fade over 280 ms once the next frame sees the change.
            const auto shot = settleAndCapture (capture, window, 800);
            writeSnapshot (shot, folder, juce::String ("space-") + spaces[i]);
            expectRendered (shot, spaces[i]);
        }

        // Sound through the plug-in between frames lights the contour view.
        plugin->prepareToPlay (48000.0, 512);
        juce::Random noise (7);
        for (int frame = 0; frame < 60; ++frame)
        {
            const float level = (frame % 20) < 10 ? 0.5f : 0.0f;
            EXPECT_TRUE (processAllFinite (*plugin, 2, 512, 1024,
                                           [&] (int, int) { return level * (noise.nextFloat() * 2.0f - 1.0f); }));
            pumpMessages (20);
        }
        const auto lit = settleAndCapture (capture, window, 50);
        writeSnapshot (lit, folder, "cavorn-with-sound");
        expectRendered (lit, "with sound");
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
