#pragma once

#include "tests/host/EditorWindow.h"
#include "tests/host/WindowCapture.h"

namespace talvane::test
{
// Waits up to five seconds until the plug-in's own view has followed the
// host's window to the expected size; the size it has then.
juce::Rectangle<int> waitForViewSize (WindowCapture& capture, const EditorWindow& window,
                                      juce::Rectangle<int> expected);

// Parks the pointer, runs the message loop for a while and captures the window.
juce::Image settleAndCapture (WindowCapture& capture, const EditorWindow& window, int milliseconds);

// A rendered product window has backdrops, glows, text and knobs: many
// colours, none covering most of it. Reports a failure otherwise.
void expectRendered (const juce::Image& image, const juce::String& what);
} // namespace talvane::test
