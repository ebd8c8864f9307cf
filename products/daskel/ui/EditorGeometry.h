#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's canvas: every control sits on a 1180 x 720 canvas scaled as
// a whole to the window. Rectangles in canvas units.
namespace daskel::ui::geometry
{
inline constexpr int designWidth = 1180, designHeight = 720;
inline constexpr int minWidth = 1000, minHeight = 610;
inline constexpr int maxWidth = 1770, maxHeight = 1080;

// The canvas scale for a window: the smaller of its two ratios.
float canvasScale (int width, int height);

// The smallest legible text height on the canvas at a scale: 9.5 units at
// full size and above, growing as the window shrinks, the scale taken as at
// least 0.75.
float legibleTextHeight (float scale);

inline const juce::Rectangle<int> header{ 26, 0, 1128, 48 };
inline const juce::Rectangle<int> modeSwitch{ 383, 9, 192, 30 };
inline const juce::Rectangle<int> viewSwitch{ 605, 9, 192, 30 };
inline const juce::Rectangle<int> presetsButton{ 888, 10, 108, 28 };
inline const juce::Rectangle<int> optionsButton{ 1006, 12, 26, 24 };
inline const juce::Rectangle<int> screenFrame{ 44, 52, 1092, 449 };
inline const juce::Rectangle<int> screen{ 48, 56, 1084, 441 };
inline const juce::Rectangle<int> deck{ 44, 511, 1092, 177 };
inline const juce::Rectangle<int> dock{ 888, 537, 226, 124 };
inline const juce::Rectangle<int> latencyReadout{ 998, 9, 130, 30 };

// The light spill: 2 below the screen frame, 6 in from each side.
juce::Rectangle<int> spill();

// BYPASS, and MATCH A/B below it at the deck's middle.
juce::Rectangle<int> bypassButton();
juce::Rectangle<int> matchButton();

// Deck knob i (0 .. 5) and the value well under it.
juce::Rectangle<int> deckKnob (int slot);
juce::Rectangle<int> deckWell (int slot);
} // namespace daskel::ui::geometry
