#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

// The built VST3's own window in a host: default size, both limits, and one
// screenshot per compressor mode.
TEST (GendleVst3Editor, OpensInEachModeAndResizesToItsLimits)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    EditorCheckOptions options;
    options.settleMs = 1200; // past the opening reveal and the accent fade
    options.viewFollows = true;
    options.whileOpen = [&] (EditorWindow& window, const EditorShot& shot)
    {
        window.requestSize (1000, 640);
        const char* const modes[] = { "fet", "opto", "tube", "clean" };
        for (int mode = 0; mode < 4; ++mode)
        {
            ASSERT_TRUE (setParameter (*plugin, "Mode", (float)mode / 3.0f));
            shot (modes[mode], 1200);
        }
    };

    checkEditorSizes (*plugin, { 1000, 640 },
                      { { "minimum", 600, 400, 840, 540 }, { "maximum", 2400, 1600, 1600, 980 } },
                      snapshotFolder ("GENDLE_SNAPSHOT_DIR"), "gendle-editor-", options);
    plugin.reset();
    tolerateXErrors();
    pumpMessages (100);
}
