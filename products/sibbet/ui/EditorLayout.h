#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sibbet::ui
{
// Design size of the window, its limits and its scale rule.
struct EditorSize
{
    static constexpr int defaultWidth = 1100, defaultHeight = 680;
    static constexpr int minWidth = 880, minHeight = 540;
    static constexpr int maxWidth = 1760, maxHeight = 1088;
};

// s = clamp (W / 1100, 1, 1.35): the window never lays out below its design
// scale and grows to at most 1.35 times it.
double editorScale (int width);

// v x s rounded to the nearest integer.
int scaled (double s, double v);

// Every rectangle of the window for one size; resized() only applies it.
struct EditorLayout
{
    double s = 1.0;
    juce::Rectangle<int> header;
    juce::Rectangle<int> presetChip, slotA, slotB, copySlot;
    juce::Rectangle<int> analyzer, strip;
    juce::Rectangle<int> controls; // the bottom strip of controls
    juce::Rectangle<int> learn, drawerChip, bypass, options;
    juce::Rectangle<int> amount, range, style, speed, listen, output;
    juce::Rectangle<int> drawer, card;
};

EditorLayout computeEditorLayout (int width, int height);

// The drawer's rows at a panel size: each row holds a selector and two knobs.
struct DrawerLayout
{
    float x = 1.0f; // the panel's own scale, W / 500
    juce::Rectangle<int> selectors[3];
    juce::Rectangle<int> firstKnobs[3], secondKnobs[3];
};

DrawerLayout computeDrawerLayout (int width, int height);

// A knob's parts: dial, caption and value box.
struct KnobLayout
{
    juce::Rectangle<int> dial, caption, entry;
};

KnobLayout computeKnobLayout (int width, int height, float scale, bool compact);
} // namespace sibbet::ui
