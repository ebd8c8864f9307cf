#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/ViewEvents.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cmath>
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

// A sung line: 220 Hz with a slow vibrato and a little breath, phrases of
// 0.8 s with 0.2 s rests.
float sungSample (int n)
{
    const double t = n / 48000.0;
    const bool rest = std::fmod (t, 1.0) > 0.8;
    const double f = 220.0 * std::pow (2.0, 0.3 / 12.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.0 * t));
    static double phase = 0.0;
    phase += 2.0 * juce::MathConstants<double>::pi * f / 48000.0;
    return rest ? 0.0f : (float)(0.3 * std::sin (phase) + 0.08 * std::sin (3.0 * phase));
}

bool differsIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++changed;
    return changed > 50;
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

// With sound running, DESIGN steps through its eight stations by clicks on
// the stage rail; each station screenshotted as daskel-walk-station-<n>.png
// shows its own soft rail, then the window takes both limits.
TEST (DaskelVst3Editor, DesignWalksTheStationsWithSoundRunning)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 512);
    const auto design = stateWithView (*plugin, true);
    ASSERT_GT (design.getSize(), 0u);
    restoreState (*plugin, design);

    int played = 0;
    const auto sing = [&] (int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            EXPECT_TRUE (processAllFinite (*plugin, 2, 512, 1024,
                                           [&] (int channel, int i)
                                           { return channel == 0 ? sungSample (played + i) : 0.0f; }));
            // Both channels carry the same line.
            played += 1024;
            pumpMessages (15);
        }
    };

    const auto folder = snapshotFolder ("DASKEL_SNAPSHOT_DIR");
    EditorCheckOptions options;
    options.minColours = 500;
    options.maxDominantShare = 0.5;
    options.viewFollows = true;
    options.beforeShot = [&] { sing (20); };
    options.whileOpen = [&] (EditorWindow& window, const EditorShot& shot)
    {
        window.requestSize (1180, 720);
        pumpMessages (300);
        juce::Image before;
        for (int stage = 0; stage < 8; ++stage)
        {
            SCOPED_TRACE (stage);
            // The rail's tiles: canvas x 88 + 125.5 n, 119.5 wide; y 463 .. 495.
            const int x = (int)std::lround (88.0 + 125.5 * stage + 60.0);
            // A busy machine may take a while to take the click and show the
            // new station: shoot again until the soft rail has changed,
            // clicking the tile again now and then, or give up after 3 s.
            const auto name = "station-" + juce::String (stage + 1);
            const auto file = folder.getChildFile ("daskel-editor-walk-" + name + ".png");
            juce::Image image;
            for (int attempt = 0; attempt < 10; ++attempt)
            {
                if (attempt % 3 == 0)
                {
                    ASSERT_TRUE (pressInView (window.nativeWindow(), x, 479, true));
                    pumpMessages (60);
                    ASSERT_TRUE (pressInView (window.nativeWindow(), x, 479, false));
                }
                sing (30);
                shot (name, 300);
                image = juce::ImageFileFormat::loadFrom (file);
                if (!before.isValid() || !image.isValid() || differsIn (before, image, { 64, 345, 1052, 110 }))
                    break;
            }
            before = image;
        }
    };
    checkEditorSizes (*plugin, { 1180, 720 }, sizeCases, folder, "daskel-editor-walk-", options);

    // Each station's soft rail (canvas y 345 .. 455, above the rail) differs from the one before it.
    juce::Image previous;
    for (int stage = 1; stage <= 8; ++stage)
    {
        const auto image = juce::ImageFileFormat::loadFrom (
            folder.getChildFile ("daskel-editor-walk-station-" + juce::String (stage) + ".png"));
        ASSERT_TRUE (image.isValid()) << stage;
        if (previous.isValid())
            EXPECT_TRUE (differsIn (previous, image, { 64, 345, 1052, 110 })) << "station " << stage;
        previous = image;
    }

    plugin->releaseResources();
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
