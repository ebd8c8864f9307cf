#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::ui::art
{
// An ARGB software image of even width and height at half its size in each
// direction, with the pixels JUCE's renderer gives for
// image.rescaled (w / 2, h / 2, highResamplingQuality): at exactly half the
// size every target pixel is the rounded mean of its 2 x 2 source block (the
// last column, which JUCE covers only partly, as JUCE draws it).
// Null for any other image (the caller rescales it as before).
juce::Image halvedExactly (const juce::Image& image);
} // namespace vesk::ui::art
