#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cavorn::ui
{
// Window size rules of the reverb editor.
struct EditorSize
{
    static constexpr int defaultWidth = 1100;
    static constexpr int defaultHeight = 740;
    static constexpr int minWidth = 922;
    static constexpr int minHeight = 620;
    static constexpr int maxWidth = 1650;
    static constexpr int maxHeight = 1110;
    static constexpr double aspect = 1100.0 / 740.0;
};

// k = clamp (min (H / 740, W / 1100), 0.72, 1.35).
double editorScale (int width, int height) noexcept;

// n × k rounded to the nearest integer, ties to even.
int scaled (double n, double k) noexcept;

// Display scale of the ten small knobs (and of the large and card knobs).
float knobScaleFor (double k) noexcept;

// Every rectangle the editor's resized() hands out, computed from the window
// size alone. Bar panel children are in bar-panel coordinates.
struct EditorLayout
{
    double k = 1.0;
    float knobScale = 1.0f;

    juce::Rectangle<int> header, footer, knobBand, middle, display, meterStrip;

    // Header row.
    juce::Rectangle<int> brand, spaceTabs, presetBox, slotA, slotB, copy, bypass, freeze;

    // Middle area.
    juce::Rectangle<int> lightField;
    int lightSideReserve = 0;
    int lightBottomReserve = 0;
    juce::Rectangle<int> barPanel, inMeter, outMeter;

    // Inside the bar panel.
    juce::Rectangle<int> spaceCard, labelRow, syncBox;
    juce::Rectangle<int> largeKnobs[4]; // PREDELAY, SIZE, DECAY, BLOOM

    // Knob band: DUCK, ATK, REL, LOW CUT, HIGH CUT, LO TONE, HI TONE.
    juce::Rectangle<int> bandKnobs[7];

    // Footer.
    juce::Rectangle<int> eraTabs, brandMarkSlot, options, output, lock, mix, width;
};

EditorLayout computeEditorLayout (int width, int height);
} // namespace cavorn::ui
