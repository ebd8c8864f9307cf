#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace talvane::test
{
class EditorWindow;

// A size a host asks the editor's window for and the size it must take.
struct EditorSizeCase
{
    const char* name;
    int askWidth, askHeight; // 0: the size it opens at
    int width, height;
};

// Settles the open editor for the given time, screenshots it as
// <prefix><name>.png and checks it rendered.
using EditorShot = std::function<void (const juce::String& name, int settleMs)>;

// How closely a product's editor is checked, and its own steps.
struct EditorCheckOptions
{
    int settleMs = 600;
    int minColours = 300;
    double maxDominantShare = 0.6;
    // Checks each screenshot has the size asked for (the check always waits
    // for the plug-in's view to take it).
    bool viewFollows = false;
    // Runs before each size's screenshot (e.g. sound through the plug-in).
    std::function<void()> beforeShot;
    // Runs after the size cases, before the editor closes (extra screenshots).
    std::function<void (EditorWindow&, const EditorShot&)> whileOpen;
};

// Opens the plug-in's editor in a host window, checks that it opens at
// defaultSize and takes each case's size, screenshots each (written as
// <prefix><name>.png into the folder; not blank, not one colour), closes it
// and checks the plug-in has no editor left. Adds gtest failures; needs a
// display with a window manager.
void checkEditorSizes (juce::AudioPluginInstance& plugin, juce::Rectangle<int> defaultSize,
                       const std::vector<EditorSizeCase>& cases, const juce::File& folder, const juce::String& prefix,
                       const EditorCheckOptions& options = {});
} // namespace talvane::test
