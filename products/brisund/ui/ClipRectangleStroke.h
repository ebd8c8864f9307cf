#pragma once

#include "shared/ui/PolylineStroke.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace mbcui
{
// A line whose x never falls, stroked with butt ends in the current colour,
// giving exactly the pixels of filling the whole line's outline unclipped
// and keeping those inside the clip. The clip is worked through in vertical
// strips: each strip's edge table is built from only the stretch of line
// that reaches it, over the rows the clip has there and wide enough that no
// edge is moved into its end columns, and its pixels are handed to JUCE's
// solid fill only where they fall inside the clip's rectangles. JUCE instead
// builds the table over the clip's bounds and cuts it to the clip row by row
// for every rectangle the clip lacks, the larger part of a stroke's cost
// when the clip is dozens of small rectangles along a moving spectrum.
// Where the context is not JUCE's software renderer with a colour fill, a
// rectangle clip and an unrotated transform, PolylineStroke draws the line.
class ClipRectangleStroke
{
public:
    static constexpr int stripWidth = 128; // device pixels

    void stroke (juce::Graphics&, const std::vector<juce::Point<float>>& points, float width);

    // Edge tables filled by the last stroke (none when PolylineStroke drew it).
    int tablesFilled() const noexcept { return filled; }

private:
    vantor4::glass::PolylineStroke piece, whole;
    juce::Path outline;
    std::vector<juce::Rectangle<int>> stripRects;
    int filled = 0;
};
} // namespace mbcui
