#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// A path filled over a clip of far-apart rectangles (a frame's strips) is
// rasterised into an edge table over all rows of the clip's bounds. Painted
// one rectangle at a time, each fill spans only that rectangle's rows; its
// edge table keeps the columns the whole clip's bounds span, as JUCE folds a
// path's edges right of the table into its last column. The same pixels.

// The rectangles the clip is made of, in the context's coordinates, when it
// is JUCE's software renderer moved by whole pixels only with a clip of
// rectangles; else just the clip's bounds.
juce::RectangleList<int> clipRectangles (juce::Graphics&);

// fillPath within the current clip, rasterised across `columns` (in the
// context's coordinates, those of the clip the fill stands in for).
void fillPathAcross (juce::Graphics&, const juce::Path&, juce::Range<int> columns);
} // namespace vantor4::glass
