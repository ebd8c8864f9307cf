#pragma once

#include <juce_graphics/juce_graphics.h>

// The saturator's interface colours.
namespace vorrel::ui::palette
{
inline const juce::Colour dark{ 0xff101114 };  // disabled veil, panel base
inline const juce::Colour cream{ 0xffe8e4da }; // text, focus rings, dots
inline const juce::Colour grey{ 0xff8e8a82 };  // tick marks, maker name
inline const juce::Colour red{ 0xffff1e2d };   // title, output at 0 dBFS and up, value-entry accent
inline const juce::Colour white{ 0xffffffff }; // hover glows

inline const juce::Colour windowFill{ 0xff06080a };
inline const juce::Colour windowRim{ 0xff3b3d40 };
inline const juce::Colour windowSeparator{ 0xff17191c };

inline const juce::Colour entryBackground{ 0xff0c0e11 };

inline const juce::Colour consolePressed{ 0xff080a0d };
inline const juce::Colour consoleHighlighted{ 0xff25282c };
inline const juce::Colour consoleBody{ 0xff17191d };
inline const juce::Colour consoleBorder{ 0xff46484b };
} // namespace vorrel::ui::palette
