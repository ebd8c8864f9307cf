#include "tests/host/EditorSizesCheck.h"

#include "tests/host/EditorWindow.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

namespace talvane::test
{
void checkEditorSizes (juce::AudioPluginInstance& plugin, juce::Rectangle<int> defaultSize,
                       const std::vector<EditorSizeCase>& cases, const juce::File& folder, const juce::String& prefix)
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

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto taken = c.askWidth > 0 ? window.requestSize (c.askWidth, c.askHeight) : window.size();
            EXPECT_EQ (taken, juce::Rectangle<int> (c.width, c.height));
            EXPECT_EQ (capture.waitForInnermostSize (window.nativeWindow(), taken), taken)
                << "the plug-in's view did not follow the window";
            capture.movePointerAway();
            pumpMessages (600);
            const auto shot = capture.capture (window.nativeWindow());
            ASSERT_TRUE (shot.isValid());
            EXPECT_TRUE (writePng (shot, folder.getChildFile (prefix + c.name + ".png")));
            const auto stats = measure (shot);
            EXPECT_GT (stats.distinctColours, 300) << c.name;
            EXPECT_LT (stats.dominantShare, 0.6) << c.name;
        }
        tolerateXErrors();
        window.close();
    }
    tolerateXErrors();
    pumpMessages (200);
    EXPECT_EQ (plugin.getActiveEditor(), nullptr);
}
} // namespace talvane::test
