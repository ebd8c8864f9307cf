#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/ViewEvents.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/PixelCount.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace talvane::test;

namespace vesk_host_editor_test
{
// The sizes a host asks for and those the window takes at 1280:860.
const std::vector<EditorSizeCase> sizeCases = { { "default", 0, 0, 1280, 860 },
                                                // 1120 / (1280 / 860) is 752.5: the host's constrainer rounds up.
                                                { "minimum", 800, 500, 1120, 753 },
                                                { "wide-1600", 1600, 1075, 1600, 1075 },
                                                { "maximum", 2400, 1600, 1920, 1290 } };

const char* const pageNames[] = { "play", "voice", "source", "filter", "drive", "effects", "output", "motion" };

// Pixels that differ between two images of one size (all of them when the
// sizes differ).
} // namespace vesk_host_editor_test

using namespace vesk_host_editor_test;

// The built VST3's window: its default size, both limits and 1600 wide, then
// the eight pages by their number keys at 1280 and 1920 wide, screenshots
// written as vesk-editor-<size>.png and vesk-editor-<width>-<page>.png; then
// the library opened by its key (vesk-editor-<width>-library.png), a search
// typed that narrows the list (-library-search) and cleared again (-library-cleared).
TEST (VeskHostEditor, OpensResizesAndWalksThePagesByKey)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 512);

    EditorCheckOptions options;
    options.minColours = 300;
    options.maxDominantShare = 0.6;
    options.viewFollows = true;
    options.whileOpen = [&] (EditorWindow& window, const EditorShot& shot)
    {
        for (const auto& size : { juce::Rectangle<int> (1280, 860), juce::Rectangle<int> (1920, 1290) })
        {
            EXPECT_EQ (window.requestSize (size.getWidth(), size.getHeight()), size);
            // Into the header between the sound title and the tuning tag.
            EXPECT_TRUE (clickInWindows (window.nativeWindow(), size.getWidth() / 2, size.getHeight() / 40));
            for (int page = 0; page < 8; ++page)
            {
                EXPECT_TRUE (typeKeyInWindows (window.nativeWindow(), (unsigned long)('1' + page)));
                shot (juce::String (size.getWidth()) + "-" + juce::String (page + 1) + "-" + pageNames[page], 300);
            }
            EXPECT_TRUE (typeKeyInWindows (window.nativeWindow(), '1'));

            // The library by its header key, a search typed into its field.
            const float scale = (float)size.getWidth() / 1280.0f;
            const auto at = [scale] (int designX) { return (int)std::lround ((float)designX * scale); };
            EXPECT_TRUE (clickInWindows (window.nativeWindow(), at (1047), at (24)));
            pumpMessages (200);
            // The sound list's rows as the screenshot of that name shows them.
            const auto listIn = [&] (const juce::String& name)
            {
                const auto file = snapshotFolder ("VESK_SNAPSHOT_DIR").getChildFile ("vesk-editor-" + name + ".png");
                const auto image = juce::ImageFileFormat::loadFrom (file);
                return image.isValid() ? image.getClippedImage ({ at (232), at (222), at (608), at (280) })
                                       : juce::Image();
            };
            // Shoots again (a loaded machine may be slow to draw) until the list
            // passes the check or about five seconds have gone.
            const auto shootUntil =
                [&] (const juce::String& name, const std::function<bool (const juce::Image&)>& check)
            {
                for (int attempt = 0; attempt < 12; ++attempt)
                {
                    shot (name, 400);
                    if (check (listIn (name)))
                        return true;
                }
                return false;
            };
            const auto width = juce::String (size.getWidth());
            juce::Image all;
            ASSERT_TRUE (shootUntil (width + "-library",
                                     [&] (const juce::Image& list)
                                     {
                                         const bool still = all.isValid() && differingPixels (all, list) == 0;
                                         all = list.createCopy();
                                         return still;
                                     }))
                << "the library's list never settled";
            // Into the search field once the library is surely open.
            EXPECT_TRUE (clickInWindows (window.nativeWindow(), at (448), at (120)));
            pumpMessages (100);
            for (const char c : { 'p', 'a', 'd' })
                EXPECT_TRUE (typeKeyInWindows (window.nativeWindow(), (unsigned long)c));
            EXPECT_TRUE (shootUntil (width + "-library-search",
                                     [&] (const juce::Image& list)
                                     {
                                         if (differingPixels (all, list) > 1000)
                                             return true;
                                         // Focus or keys lost on a loaded display: once more.
                                         clickInWindows (window.nativeWindow(), at (448), at (120));
                                         for (const char c : { 'p', 'a', 'd' })
                                             typeKeyInWindows (window.nativeWindow(), (unsigned long)c);
                                         return false;
                                     }))
                << "the typed search did not narrow the list";
            // The search is cleared again; Escape leaves the field, a second one
            // closes the library.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE (typeKeyInWindows (window.nativeWindow(), 0xff08ul));
            EXPECT_TRUE (shootUntil (width + "-library-cleared",
                                     [&] (const juce::Image& list)
                                     {
                                         if (differingPixels (all, list) == 0)
                                             return true;
                                         // A loaded display can drop one of three quick
                                         // identical keys; another is harmless once empty.
                                         typeKeyInWindows (window.nativeWindow(), 0xff08ul);
                                         return false;
                                     }))
                << "clearing the search did not bring the whole list back";
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE (typeKeyInWindows (window.nativeWindow(), 0xff1bul));
        }
    };
    checkEditorSizes (*plugin, { 1280, 860 }, sizeCases, snapshotFolder ("VESK_SNAPSHOT_DIR"), "vesk-editor-", options);

    plugin->releaseResources();
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
