#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// The tiles (tileSize pixels a side) of an image that hold any pixel that is
// not fully transparent, merged, in the image's pixels.
juce::RectangleList<int> litTiles (const juce::Image& image, int tileSize = 8);

// drawImageAtScale limited to the lit tiles of the image: blending a fully
// transparent pixel changes nothing, so a mostly empty overlay (grid lines,
// labels) draws the same picture for a fraction of the work. At scales other
// than 1 it draws the whole image, the same pixels as drawImageAtScale.
void drawLitTilesAtScale (juce::Graphics& g, const juce::Image& image, float scale,
                          const juce::RectangleList<int>& tiles);
} // namespace vantor4::glass
