#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace marrish::ui
{
// Where every child of the Marrish window goes: the design rectangles of the
// 1160 x 640 faceplate scaled by width / 1160 and rounded.
struct EditorLayout
{
    static constexpr int designWidth = 1160, designHeight = 640;
    static constexpr int minWidth = 1000, minHeight = 552, maxWidth = 1740, maxHeight = 960;
    static constexpr double aspect = 1160.0 / 640.0;

    float scale = 1.0f;
    juce::Rectangle<int> screen, chips, solo, presets, options, vu, engage, power, jewel;
    // BLEND, RESONANCE, DETECT, OVERRIDE, OUTPUT, CLIP.
    std::array<juce::Rectangle<int>, 6> knobs;
    // Inside the screen: BLEND, RESONANCE, DETECT, OVERRIDE, CLIP, OUTPUT.
    std::array<juce::Rectangle<int>, 6> valueBoxes;
    // The value boxes' display scale: never below 0.95.
    float valueBoxScale = 1.0f;

    static EditorLayout forWidth (int width);
    // A design rectangle scaled by s, each coordinate rounded.
    static juce::Rectangle<int> scaled (float x, float y, float w, float h, float s);
};
} // namespace marrish::ui
