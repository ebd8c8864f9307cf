#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

TEST (CavornVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    EditorCheckOptions options;
    // Long enough for the opening reveal (about half a second) to end.
    options.settleMs = 1500;
    options.minColours = 500;
    options.maxDominantShare = 0.5;
    options.viewFollows = true;
    options.whileOpen = [&] (EditorWindow& window, const EditorShot& shot)
    {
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
            shot (juce::String ("space-") + spaces[i], 800);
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
        shot ("cavorn-with-sound", 50);
        plugin->releaseResources();
    };

    // Sizes a host asks for, and the size the editor must take: the limits
    // hold and the aspect stays 1100 / 740. The minimum limits lie just
    // off that aspect: 922 wide gives 620.25 high, rounded up to 621.
    checkEditorSizes (*plugin, { 1100, 740 },
                      { { "default", 0, 0, 1100, 740 },
                        { "minimum", 600, 400, 922, 621 },
                        { "aspect", 1300, 740, 1100, 740 },
                        { "maximum", 2400, 1600, 1650, 1110 } },
                      snapshotFolder ("CAVORN_SNAPSHOT_DIR"), "cavorn-editor-", options);
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
