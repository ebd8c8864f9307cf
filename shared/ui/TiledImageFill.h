#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// g.fillRect (area) with the context's tiled image fill, the same pixels.
// Where the context is JUCE's software renderer drawing into an ARGB image,
// the tile is ARGB and the fill moves it by whole pixels only, the renderer's
// edge table for the rectangle is walked here and its runs blended as rows of
// the tile; JUCE blends each pixel through a modulo and strided pointers.
// Anything else is g.fillRect's. True when filled here. Message thread (or
// any one thread per context).
bool fillTiledRect (juce::Graphics&, juce::Rectangle<float> area);
} // namespace vantor4::glass
