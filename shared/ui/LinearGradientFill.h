#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// g.fillRect (area) with the context's fill, the same pixels. Where the
// context is JUCE's software renderer drawing into an ARGB or RGB image, not
// rotated, and the fill is a linear gradient, the rectangle is filled here:
// the renderer's edge table, lookup table and pixel iterator, a gradient down
// the rows one colour a row, whole runs blended as rows (an opaque colour set).
// Anything else is g.fillRect's. True when filled here.
// Message thread (or any one thread per context).
bool fillLinearRect (juce::Graphics&, juce::Rectangle<float> area);

// g.fillRect (area) for whole-pixel coordinates, the same pixels: the
// renderer takes such a rectangle (scaled, to its whole device pixels) as a
// list of rectangles, not as an edge table, so at fractional scales its edges
// differ from the float rectangle's.
bool fillLinearPixelRect (juce::Graphics&, juce::Rectangle<int> area);

// g.fillAll() the same way.
bool fillLinearAll (juce::Graphics&);

// g.fillPath (path) the same way, under the same conditions (any transform).
bool fillLinearPath (juce::Graphics&, const juce::Path& path);
} // namespace vantor4::glass
