#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace talvane::test
{
// A loaded plug-in's editor in a desktop window of its own, the way a host
// shows it. Needs a display with a window manager; message thread only.
class EditorWindow
{
public:
    // Opens the editor; isOpen() is false when the plug-in gives none.
    explicit EditorWindow (juce::AudioPluginInstance& plugin);
    ~EditorWindow();

    bool isOpen() const noexcept { return editor != nullptr; }

    // The X window the editor lives in (0 when closed).
    unsigned long nativeWindow() const;

    // Maps the window; the plug-in's view is attached then.
    void show();

    // Asks for a size as a host's window frame would and returns the size the
    // host's view of the editor took after the plug-in constrained it.
    juce::Rectangle<int> requestSize (int width, int height);
    juce::Rectangle<int> size() const;

    // Closes the editor as a host does when its window is closed.
    void close();

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Runs the message loop for a while so windows map, resize and paint.
void pumpMessages (int milliseconds);
} // namespace talvane::test
