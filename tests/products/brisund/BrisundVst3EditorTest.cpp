#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

TEST (BrisundVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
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
    // Sound through the plug-in fills the spectrum and drives the gain bars.
    options.whileOpen = [&] (EditorWindow& window, const EditorShot& shot)
    {
        window.requestSize (1120, 800);
        ASSERT_TRUE (setParameter (*plugin, "Threshold 2", 0.3f));
        ASSERT_TRUE (setParameter (*plugin, "Brisunds In", 0.6f));
        plugin->prepareToPlay (48000.0, 512);
        juce::Random noise (7);
        for (int frame = 0; frame < 60; ++frame)
        {
            EXPECT_TRUE (processAllFinite (*plugin, 2, 512, 1024,
                                           [&] (int, int) { return 0.5f * (noise.nextFloat() * 2.0f - 1.0f); }));
            pumpMessages (20);
        }
        shot ("with-sound", 100);
        plugin->releaseResources();
    };

    // Sizes a host asks for, and the size the editor takes inside its limits.
    checkEditorSizes (
        *plugin, { 1120, 800 },
        { { "default", 0, 0, 1120, 800 }, { "minimum", 600, 400, 924, 660 }, { "maximum", 2400, 1600, 1680, 1200 } },
        snapshotFolder ("BRISUND_SNAPSHOT_DIR"), "brisund-editor-", options);
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
