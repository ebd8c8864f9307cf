/*
 * Opens the built plugin's editor as a channel and as a bus, resizes it to its default size and
 * past both limits, and takes screenshots on the way. Four instances are loaded in one host so
 * that the bus has channels to show. Names and mode are set by editing saved state, which has to
 * happen before the editors open.
 */
#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

// The built VST3's editor in a host's window, on a channel and on a bus (the
// mode from a restored session), with peers loaded: sizes, limits, screenshots.
namespace
{
// Records a test failure and returns null when loading fails, so the caller must check the pointer
// before using it.
std::unique_ptr<juce::AudioPluginInstance> loadForEditor (PluginHost& host)
{
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
        plugin->prepareToPlay (48000.0, 512);
    return plugin;
}

// Takes the plugin's own XML out of the state the host saved, changes the mode and puts it back in
// the same wrapping. An ASSERT here leaves only this function, not the test that called it.
void makeBus (juce::AudioPluginInstance& plugin)
{
    const auto saved = saveState (plugin);
    auto state = pluginStateXml (saved);
    ASSERT_NE (state, nullptr);
    state->setAttribute ("mode", "bus");
    restoreState (plugin, withPluginState (saved, *state));
}

void rename (juce::AudioPluginInstance& plugin, const juce::String& label)
{
    const auto saved = saveState (plugin);
    auto state = pluginStateXml (saved);
    ASSERT_NE (state, nullptr);
    state->setAttribute ("label", label);
    restoreState (plugin, withPluginState (saved, *state));
}
} // namespace

TEST (FennockVst3Editor, ChannelAndBusOpenResizeToTheirLimitsAndClose)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    const auto folder = snapshotFolder ("FENNOCK_SNAPSHOT_DIR");

    PluginHost host;
    auto bus = loadForEditor (host);
    auto kick = loadForEditor (host);
    auto snare = loadForEditor (host);
    auto keys = loadForEditor (host);
    ASSERT_TRUE (bus != nullptr && kick != nullptr && snare != nullptr && keys != nullptr);
    makeBus (*bus);
    rename (*kick, "Kick In");
    rename (*snare, "Snare Top");
    ASSERT_TRUE (setParameter (*kick, "Tone", 0.9f));
    ASSERT_TRUE (setParameter (*snare, "Mute", 1.0f));
    tolerateXErrors();

    struct Page
    {
        const char* name;
        juce::AudioPluginInstance* plugin;
        int width, height, minWidth, minHeight, maxWidth, maxHeight;
    };
    const Page pages[] = { { "channel", kick.get(), 540, 430, 440, 350, 900, 720 },
                           { "bus", bus.get(), 940, 700, 900, 660, 1700, 1240 } };

    EditorCheckOptions options;
    options.maxDominantShare = 0.8;
    options.viewFollows = true;
    // Sound on every instance between frames lights the meters and lanes.
    options.beforeShot = [&]
    {
        // The bus runs after the channels in each frame, and messages are pumped between frames so
        // that the editor can repaint with the new levels.
        for (int frame = 0; frame < 30; ++frame)
        {
            for (auto* p : { kick.get(), snare.get(), keys.get(), bus.get() })
                processAllFinite (*p, 2, 512, 512,
                                  [] (int c, int i) { return 0.4f * std::sin (0.02f * (float)(i + c)); });
            pumpMessages (20);
        }
    };

    for (const auto& page : pages)
    {
        SCOPED_TRACE (page.name);
        // Each entry gives the size asked for, then the size expected. For the channel page, 100
        // by 100 must end at 440 by 350, and 4000 by 4000 at 900 by 720.
        checkEditorSizes (*page.plugin, { page.width, page.height },
                          { { "default", page.width, page.height, page.width, page.height },
                            { "minimum", 100, 100, page.minWidth, page.minHeight },
                            { "maximum", 4000, 4000, page.maxWidth, page.maxHeight } },
                          folder, juce::String ("fennock-") + page.name + "-", options);
    }
}
