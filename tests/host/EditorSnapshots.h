#pragma once

#include "tests/host/EditorWindow.h"
#include "tests/host/WindowCapture.h"

namespace talvane::test
{
// Parks the pointer, runs the message loop for a while and captures the window.
juce::Image settleAndCapture (WindowCapture& capture, const EditorWindow& window, int milliseconds);
} // namespace talvane::test
