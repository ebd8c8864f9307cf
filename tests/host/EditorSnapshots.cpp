#include "tests/host/EditorSnapshots.h"

#include <gtest/gtest.h>

namespace talvane::test
{
juce::Rectangle<int> waitForViewSize (WindowCapture& capture, const EditorWindow& window, juce::Rectangle<int> expected)
{
    juce::Rectangle<int> seen;
    for (int waited = 0; waited < 5000; waited += 50)
    {
        pumpMessages (50);
        seen = capture.innermostSize (window.nativeWindow());
        if (seen == expected)
            break;
    }
    return seen;
}

juce::Image settleAndCapture (WindowCapture& capture, const EditorWindow& window, int milliseconds)
{
    capture.movePointerAway();
    pumpMessages (milliseconds);
    return capture.capture (window.nativeWindow());
}

void expectRendered (const juce::Image& image, const juce::String& what)
{
    ASSERT_TRUE (image.isValid()) << what << ": no screenshot";
    const auto stats = measure (image);
    EXPECT_GT (stats.distinctColours, 500) << what;
    EXPECT_LT (stats.dominantShare, 0.5) << what;
}
} // namespace talvane::test
