#include "tests/host/EditorSnapshots.h"

namespace talvane::test
{
juce::Image settleAndCapture (WindowCapture& capture, const EditorWindow& window, int milliseconds)
{
    capture.movePointerAway();
    pumpMessages (milliseconds);
    return capture.capture (window.nativeWindow());
}
} // namespace talvane::test
