#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace skerrowui
{
// Where every part of the delay window goes, from the window size alone.
struct EditorLayout
{
    enum StripKnob
    {
        swing,
        nudge,
        amount,
        attack,
        release,
        mix,
        width,
        output,
        numStripKnobs
    };

    juce::Rectangle<int> header, strip, engineArea;
    int controlHeight = 0;
    juce::Rectangle<int> routing, presetBox, previous, next, slotA, slotB, copy, undo, redo, bypass, options;
    bool stepButtonsVisible = true;
    juce::Rectangle<float> title;
    float titleFontHeight = 11.0f, titleKerning = 0.24f;

    std::array<juce::Rectangle<int>, numStripKnobs> knobs;
    juce::Rectangle<int> freeze, killDry, lock;
    std::array<juce::Rectangle<int>, 4> sections; // GROOVE, DUCK, MIX, OUT title rows
    std::array<int, 3> separators{};

    juce::Rectangle<int> stage;
    int stageBottomInset = 0;
    juce::Rectangle<int> floatingBar;
    std::array<juce::Rectangle<int>, 2> columns; // in the floating bar's coordinates

    static constexpr int defaultWidth = 1240, defaultHeight = 840;
    static constexpr int minWidth = 1000, minHeight = 680, maxWidth = 1860, maxHeight = 1260;

    // textWidth gives the width of "TARROW" in the bold kit font of a height
    // and extra kerning; brandMark says whether the brand mark image exists.
    static EditorLayout compute (int width, int height, bool brandMark,
                                 const std::function<float (float height, float kerning)>& titleWidth);

    static int stripHeight (int height, int headerHeight);
    static int barHeight (int engineAreaHeight);
};
} // namespace skerrowui
