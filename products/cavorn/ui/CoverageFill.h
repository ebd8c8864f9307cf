#pragma once

#include "shared/ui/EdgeTableLine.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace cavorn::ui
{
// Fills a path into JUCE's software renderer's image as its fillPath does,
// for shapes filled anew every frame: the renderer's own edge steps and
// levels, but each step kept with its pixel rather than in a table as large
// as the clip and sorted row by row, and the runs between pixels that hold
// steps blended straight through. Only into an ARGB image through a
// rectangle clip, with a colour or a linear gradient level across rows; the
// buffers are kept, so a fill every frame allocates nothing once they have
// grown.
class CoverageFill
{
public:
    // Fills the path in the context's current fill; false (nothing drawn)
    // where the context or its fill does not suit.
    bool fill (juce::Graphics&, const juce::Path&);

private:
    struct Source; // the fill's colour along a row
    // A step's place in its pixel (1/256) and its winding (its height in
    // 1/256 of a row, signed).
    struct Place
    {
        juce::int16 part, winding;
    };
    static Place orNoStep (Place second, bool held) noexcept;

    void addEdges (const juce::Path&, const juce::AffineTransform&);
    void walkRows (juce::Image::BitmapData&, const juce::RectangleList<int>&, const Source&);

    juce::Rectangle<int> bounds; // the edge steps' area: the clip's bounds, as the renderer's table
    // A step of an edge: its pixel's column and its place there.
    struct Step
    {
        int column;
        Place at;
    };
    int top = 0, rows = 0, stride = 0; // the rows the steps lie in from `top`, and their length
    // An edge as its steps cut it: its rows in 1/256 from `top`, where it
    // starts, its direction, the height of its steps and its x along them.
    using Edge = vantor4::glass::EdgeTableLine;
    std::vector<Edge> edges;
    std::vector<Step> steps;                // the steps by row, each row's in the edges' order
    std::vector<int> rowStart;              // where each row's steps start
    std::vector<Step> inPixel;              // one pixel's steps in order, where it holds more than two
    std::vector<int> counts;                // each pixel's count of steps in the row walked
    std::vector<Place> firstTwo;            // and its first two, side by side
    std::vector<juce::uint64> marked;       // the row's pixels holding a step, a bit each
    std::vector<juce::uint32> cells;        // the levels of the row's pixels blended together
    std::vector<juce::Range<int>> spans;    // a row's clip spans
    juce::HeapBlock<juce::PixelARGB> table; // the gradient's lookup table
    std::vector<juce::uint32> gradientRow;  // and its entry for each of the table's columns
    juce::ColourGradient rowGradient;       // what gradientRow was made from
    juce::AffineTransform rowTransform;
    juce::Range<int> rowColumns;
    bool rowMade = false;
};
} // namespace cavorn::ui
