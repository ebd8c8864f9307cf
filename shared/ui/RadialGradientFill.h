#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// g.fillRect (area) with the context's fill, the same pixels. Where the
// context is JUCE's software renderer drawing into an ARGB or RGB image, moved
// by whole pixels only, and the fill is a radial gradient with no transform
// beyond a move, the rectangle is filled here: the renderer's edge table and
// lookup table, each pixel's distance and rounding worked out four at a time,
// whole runs blended as rows, and where the gradient's last colour is clear
// the rows and columns outside its circle left alone (they would blend to
// what they hold). Anything else is g.fillRect's. True when filled here.
// Message thread (or any one thread per context).
bool fillRadialRect (juce::Graphics&, juce::Rectangle<float> area);

// g.fillPath (path) the same way, under the same conditions: the renderer's
// edge table of the path, its pixels worked out here. True when filled here.
bool fillRadialPath (juce::Graphics&, const juce::Path& path);
} // namespace vantor4::glass
