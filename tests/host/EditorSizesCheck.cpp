/*
 * Drives one plug-in editor through a list of window sizes and records gtest failures on the way.
 * The window is redirected for capture while still hidden, then shown. Each case then requests a
 * size, waits for the embedded view to follow and takes a screenshot. The window closes while the
 * capture is still alive, and the plug-in must then have no active editor.
 */
#include "tests/host/EditorSizesCheck.h"

#include "tests/host/EditorSnapshots.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

namespace talvane::test
{
namespace
{
// Applies the same colour limits as the checks in shoot, but only to decide on another try, so it
// adds no failure itself. Empty bounds accept any size.
bool looksPainted (const juce::Image& shot, const EditorCheckOptions& options, juce::Rectangle<int> bounds)
{
    if (!shot.isValid() || (!bounds.isEmpty() && shot.getBounds() != bounds))
        return false;
    const auto stats = measure (shot);
    return stats.distinctColours > options.minColours && stats.dominantShare < options.maxDominantShare;
}

// Settles for settleMs, then, while the capture is not yet a painted frame of
// the expected bounds (a busy display can lag behind), settles a little
// longer before the checks are made on the last capture.
juce::Image shoot (WindowCapture& capture, const EditorWindow& window, int settleMs, const juce::File& file,
                   const EditorCheckOptions& options, juce::Rectangle<int> bounds = {})
{
    auto shot = settleAndCapture (capture, window, settleMs);
    // With settleMs at 1500, a window that never paints gets 1500 + 8 x 250 = 3500 ms before the
    // checks below fail.
    for (int extra = 0; extra < 8 && !looksPainted (shot, options, bounds); ++extra)
        shot = settleAndCapture (capture, window, 250);
    EXPECT_TRUE (shot.isValid()) << file.getFileName() << ": no screenshot";
    if (!shot.isValid())
        return shot;
    EXPECT_TRUE (writePng (shot, file)) << file.getFullPathName();
    const auto stats = measure (shot);
    EXPECT_GT (stats.distinctColours, options.minColours) << file.getFileName();
    EXPECT_LT (stats.dominantShare, options.maxDominantShare) << file.getFileName();
    return shot;
}
} // namespace

void checkEditorSizes (juce::AudioPluginInstance& plugin, juce::Rectangle<int> defaultSize,
                       const std::vector<EditorSizeCase>& cases, const juce::File& folder, const juce::String& prefix,
                       const EditorCheckOptions& options)
{
    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());
    tolerateXErrors();
    {
        EditorWindow window (plugin);
        ASSERT_TRUE (window.isOpen());
        EXPECT_EQ (window.size(), defaultSize) << "default size";
        EXPECT_TRUE (capture.redirect (window.nativeWindow())) << "no Composite extension: captures may be clipped";
        window.show();
        EXPECT_TRUE (capture.waitForViewable (window.nativeWindow())) << "the window was not shown";

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // With askWidth 0 nothing is requested and the current size is checked, so a case
            // meant for the opening size must come before those that resize.
            const auto taken = c.askWidth > 0 ? window.requestSize (c.askWidth, c.askHeight) : window.size();
            EXPECT_EQ (taken, juce::Rectangle<int> (c.width, c.height));
            EXPECT_EQ (capture.waitForInnermostSize (window.nativeWindow(), taken), taken)
                << "the plug-in's view did not follow the window";
            if (options.beforeShot)
                options.beforeShot();
            // The first case is recognised by its address, which works because c is a reference
            // into cases; a copy would never match. A settleMs of 400 becomes 1500 for the first
            // case and stays 400 for the rest.
            const auto shot = shoot (capture, window,
                                     // The first capture also waits out an opening reveal, which under Xvfb runs on the
                                     // frame watchdog.
                                     &c == &cases.front() ? std::max (options.settleMs, 1500) : options.settleMs,
                                     folder.getChildFile (prefix + c.name + ".png"), options,
                                     options.viewFollows ? taken : juce::Rectangle<int>());
            if (options.viewFollows && shot.isValid())
            {
                EXPECT_EQ (shot.getBounds(), taken);
            }
        }
        // Runs while the window is still open. The function handed over takes further screenshots
        // under the same prefix, with no expected size.
        if (options.whileOpen)
            options.whileOpen (
                window, [&] (const juce::String& name, int settleMs)
                { shoot (capture, window, settleMs, folder.getChildFile (prefix + name + ".png"), options); });
        tolerateXErrors();
        window.close();
    }
    tolerateXErrors();
    pumpMessages (200);
    EXPECT_EQ (plugin.getActiveEditor(), nullptr);
}
} // namespace talvane::test
