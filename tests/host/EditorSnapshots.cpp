/*
 * Takes a window's picture after a pause, and fails the test when a picture looks blank.
 */
#include "tests/host/EditorSnapshots.h"

#include <gtest/gtest.h>

namespace talvane::test
{
juce::Image settleAndCapture (WindowCapture& capture, const EditorWindow& window, int milliseconds)
{
    capture.movePointerAway();
    pumpMessages (milliseconds);
    return capture.capture (window.nativeWindow());
}

void expectRendered (const juce::Image& image, const juce::String& what)
{
    // A failed assertion returns from this function only: the invalid image is not measured, but
    // the caller carries on.
    ASSERT_TRUE (image.isValid()) << what << ": no screenshot";
    const auto stats = measure (image);
    EXPECT_GT (stats.distinctColours, 500) << what;
    EXPECT_LT (stats.dominantShare, 0.5) << what;
}
} // namespace talvane::test
