#pragma once

#include "tests/host/EditorWindow.h"
#include "tests/host/WindowCapture.h"

namespace talvane::test
{
// Parks the pointer, runs the message loop for a while and captures the window.
juce::Image settleAndCapture (WindowCapture& capture, const EditorWindow& window, int milliseconds);

// Fails unless the screenshot shows a painted window: many colours, none covering half of it.
void expectRendered (const juce::Image& image, const juce::String& what);
} // namespace talvane::test
