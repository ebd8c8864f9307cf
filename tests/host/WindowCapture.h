#pragma once

#include "tests/support/XErrors.h"

#include <juce_graphics/juce_graphics.h>

namespace talvane::test
{
// Screenshots of X windows through a display connection of its own. A
// redirected window keeps its whole content off screen, so windows larger
// than the screen, or covered by other tests' windows, are captured whole.
class WindowCapture
{
public:
    WindowCapture();
    ~WindowCapture();

    bool isOpen() const noexcept { return display != nullptr; }

    // From now on the window (and everything in it) renders into a buffer of
    // its own; false without the Composite extension.
    bool redirect (unsigned long window);

    // The window's content, or a null image when it is not viewable.
    juce::Image capture (unsigned long window);

    // Parks the pointer in the screen's bottom-right corner so hover looks and
    // tooltips stay out of screenshots (as far as the window leaves it free).
    void movePointerAway();

    // Size of the innermost window inside `window` (following first
    // children down): for an embedded plug-in view, the view's own window.
    juce::Rectangle<int> innermostSize (unsigned long window);

    // Pumps the message loop until the window is viewable or the time runs
    // out; whether it is. Under a window manager a shown window is mapped
    // once the manager has taken it on, and a size asked for before that can
    // be lost: the manager gives the window the size it had when mapped.
    bool waitForViewable (unsigned long window, int timeoutMs = 5000);

    // Pumps the message loop until the innermost size equals `expected` (a
    // plug-in view following its host's window) or the time runs out; the
    // size last seen.
    juce::Rectangle<int> waitForInnermostSize (unsigned long window, juce::Rectangle<int> expected,
                                               int timeoutMs = 5000);

private:
    void* display = nullptr;
};

// How varied an image is: a blank or flat-filled window has one or two colours
// and one of them covers nearly every pixel.
struct ImageStats
{
    int distinctColours = 0;
    double dominantShare = 1.0;
};

ImageStats measure (const juce::Image& image);

// The folder named by the environment variable, created if needed, else a
// folder under the system temp folder that is kept after the test.
juce::File snapshotFolder (const char* environmentVariable);

bool writePng (const juce::Image& image, const juce::File& file);
} // namespace talvane::test
