#pragma once

#include "shared/ui/EdgeTableLine.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace cavorn::ui
{
// Fills paths into JUCE's software renderer's image as its fillPath does,
// for shapes filled anew every frame: the renderer's own edge steps and
// levels, but each step kept with its pixel rather than in a table as large
// as the clip and sorted row by row, and the runs between pixels that hold
// steps blended straight through. Only into an ARGB image through a
// rectangle clip, with a colour or a linear gradient level across rows; the
// buffers are kept, so a fill every frame allocates nothing once they have
// grown. Paths laid one over another can be added as layers and blended
// together row by row, each row's pixels through every layer while at hand.
class CoverageFill
{
public:
    // Fills the path in the context's current fill; false (nothing drawn)
    // where the context or its fill does not suit.
    bool fill (juce::Graphics&, const juce::Path&);

    // Adds the path, in the context's current fill, as a layer over those
    // added before; false (nothing added) where the context or its fill does
    // not suit. The layers are blended, in the order added, by finish(),
    // which must come before the context's clip or target changes.
    bool add (juce::Graphics&, const juce::Path&);
    void finish();

private:
    struct Source; // the fill's colour along a row
    // A step's place in its pixel (1/256) and its winding (its height in
    // 1/256 of a row, signed).
    struct Place
    {
        juce::int16 part, winding;
    };
    static Place orNoStep (Place second, bool held) noexcept;
    // A step of an edge: its pixel's column and its place there.
    struct Step
    {
        int column;
        Place at;
    };
    // A path's steps by row, each row's in the edges' order, and its fill.
    struct Layer
    {
        int top = 0, rows = 0;     // the rows the steps lie in from `top`
        std::vector<Step> steps;   // grown, not shrunk: only rowStart's last entry counts
        std::vector<int> rowStart; // where each row's steps start
        bool gradient = false;     // the fill is the gradient's row, else `colour`
        juce::uint32 colour = 0;
    };
    static constexpr int kMostLayers = 4;

    void addEdges (Layer&, const juce::Path&, const juce::AffineTransform&);
    void walkRow (const Layer&, int r, juce::uint32* line, bool open);

    juce::Rectangle<int> bounds; // the edge steps' area: the clip's bounds, as the renderer's table
    int stride = 0;              // the length of the steps' rows
    // An edge as its steps cut it: its rows in 1/256 from `top`, where it
    // starts, its direction, the height of its steps and its x along them.
    using Edge = vantor4::glass::EdgeTableLine;
    std::vector<Edge> edges;
    std::array<Layer, kMostLayers> layers;
    int layerCount = 0;
    // What the layers are blended into, while they wait.
    juce::Image target;
    const juce::RectangleList<int>* clipRects = nullptr;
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
