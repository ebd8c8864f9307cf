#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

namespace
{
// The sizes a host asks for and those the window takes: the default, both
// limits and the aspect 1180 / 720. The minimum height 610 would give 999.7
// wide, below the minimum width, so the width decides: 1000 wide gives
// 610.17 high, which the framework's constrainer rounds up to 611.
const std::vector<EditorSizeCase> sizeCases = { { "default", 0, 0, 1180, 720 },
                                                { "minimum", 400, 300, 1000, 611 },
                                                { "aspect", 1500, 720, 1180, 720 },
                                                { "maximum", 2400, 1600, 1770, 1080 } };

// The host's state with the view stored in the parameter tree.
juce::MemoryBlock stateWithView (juce::AudioPluginInstance& plugin, bool design)
{
    const auto host = saveState (plugin);
    auto xml = pluginStateXml (host);
    if (xml == nullptr)
        return {};
    if (auto* tree = xml->getChildByName ("PARAMETERS"))
        tree->setAttribute ("designView", design ? 1 : 0);
    return withPluginState (host, *xml);
}
} // namespace

// Opens the built VST3's editor in PLAY, then (from a session that stored
// DESIGN) in DESIGN: each at its default size, both limits and a size off the
// aspect, screenshots written as daskel-editor-<view>-<size>.png.
TEST (DaskelVst3Editor, OpensInBothViewsResizesToItsLimitsAndClosesCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 512);

    EditorCheckOptions options;
    options.minColours = 500;
    options.maxDominantShare = 0.5;
    options.viewFollows = true;

    const auto folder = snapshotFolder ("DASKEL_SNAPSHOT_DIR");
    checkEditorSizes (*plugin, { 1180, 720 }, sizeCases, folder, "daskel-editor-play-", options);

    const auto design = stateWithView (*plugin, true);
    ASSERT_GT (design.getSize(), 0u);
    restoreState (*plugin, design);
    checkEditorSizes (*plugin, { 1180, 720 }, sizeCases, folder, "daskel-editor-design-", options);

    // The view a window stores stays with the session.
    auto xml = pluginStateXml (saveState (*plugin));
    ASSERT_NE (xml, nullptr);
    const auto* tree = xml->getChildByName ("PARAMETERS");
    ASSERT_NE (tree, nullptr);
    EXPECT_TRUE (tree->getBoolAttribute ("designView"));

    plugin->releaseResources();
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
