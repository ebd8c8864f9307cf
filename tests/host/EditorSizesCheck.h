#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace talvane::test
{
// A size a host asks the editor's window for and the size it must take.
struct EditorSizeCase
{
    const char* name;
    int askWidth, askHeight; // 0: the size it opens at
    int width, height;
};

// Opens the plug-in's editor in a host window, checks that it opens at
// defaultSize and takes each case's size, screenshots each (written as
// <prefix><name>.png into the folder; not blank, not one colour), closes it
// and checks the plug-in has no editor left. Adds gtest failures; needs a
// display with a window manager.
void checkEditorSizes (juce::AudioPluginInstance& plugin, juce::Rectangle<int> defaultSize,
                       const std::vector<EditorSizeCase>& cases, const juce::File& folder, const juce::String& prefix);
} // namespace talvane::test
