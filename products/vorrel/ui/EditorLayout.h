#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorrel::ui
{
// Where every control of the editor sits at a window width, from the design
// at 720 x 440 scaled by width / 720. Knobs, ring and buttons take the
// smallest integer rectangle that contains their scaled rectangle; the bar,
// value entries and readout round each value to the nearest integer.
struct EditorLayout
{
    static constexpr int designWidth = 720;
    static constexpr int designHeight = 440;
    static constexpr int minWidth = 600, minHeight = 367;
    static constexpr int maxWidth = 1152, maxHeight = 704;

    juce::Rectangle<int> coal, drive, tone, mix, output;
    juce::Rectangle<int> autoButton, powerButton, options;
    juce::Rectangle<int> previous, preset, next;
    juce::Rectangle<int> driveEntry, toneEntry, mixEntry, outputEntry;
    juce::Rectangle<int> readout;
    float scale = 1.0f; // width / 720

    static EditorLayout forWidth (int width);

    // True when a stored editor size lies within the window's limits.
    static bool isStoredSizeUsable (int w, int h);
};
} // namespace vorrel::ui
