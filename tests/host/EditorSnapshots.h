#pragma once

#include "tests/host/EditorWindow.h"
#include "tests/host/WindowCapture.h"

namespace talvane::test
{
// Parks the pointer, runs the message loop for a while and captures the window.
juce::Image settleAndCapture (WindowCapture& capture, const EditorWindow& window, int milliseconds);

// A rendered product window has backdrops, glows, text and knobs: many
// colours, none covering most of it. Reports a failure otherwise.
void expectRendered (const juce::Image& image, const juce::String& what);
} // namespace talvane::test
