#pragma once

// The trace stroker's working parts, shared by its files: the segments
// and passes of a prepared line and the stroker that covers and blends a
// column at a time. Message thread.

#include "shared/ui/TraceStroke.h"

#include <vector>

namespace vantor4::glass::traceStrokes
{
using Point = juce::Point<float>;

// Whether a column's rows are worked eight at a time (AVX2).
extern bool wideGroups;

// Past this, a segment end is not cut (its along-share stays 1).
constexpr float kUncut = 1.0e9f;

// A segment from a to a + d (dx >= 0). A butt end at a or at a + d is cut
// square across the segment there (its start or end offset is 0); any other
// end is round.
struct Segment
{
    float ax, ay, dx, dy, invLength2, length, startOffset, endOffset, slope;
    // The ends, on a vertical line, of the band within reach of the segment
    // per unit of x, and apart.
    float dxOverDy, length2OverDy;
    // The segment's lowest and highest y.
    float yLo, yHi;
    bool steep, cut;
};

// One width and colour the line is drawn in: its reach from the line (half
// the width and half a pixel), its largest share of a pixel and, per
// segment, half the height of the band within reach on a vertical line.
struct Pass
{
    float halfWidth = 0.0f, reach = 0.0f, cap = 1.0f;
    juce::PixelARGB colour;
    std::vector<float> bandHalf;
    size_t firstSegment = 0;
    // Per pixel row of the column being drawn, the share covered (kept 0
    // from one column to the next outside the rows lo .. hi it reaches).
    std::vector<float> cover;
    int lo = 0, hi = 0;
};

// The segments' fields that find their rows in a column, each in a row of
// its own and padded past the last segment, so that eight segments' rows are
// found at once.
struct SegmentFields
{
    std::vector<float> ax, ay, dx, dy, slope, dxOverDy, length2OverDy, yLo, yHi, invLength2, length;
    std::vector<int> steep, cut; // -1 where so (a lane mask), else 0
};

struct Stroker
{
    std::vector<Segment> segments;
    SegmentFields fields;
    // Per pixel row of the column being drawn, the direction from the
    // nearest segment to the pixel's centre for the largest share so far
    // (kept 0 from one pass and column to the next).
    std::vector<float> towardX, towardY;
    std::vector<size_t> drawn;
    std::vector<juce::Rectangle<int>> rects, active;
    std::vector<int> edges;
    std::vector<Pass> passes;
    size_t passCount = 0;
    float xFirst = 0.0f, xLast = 0.0f;

    // The segments between line[0] and line[n - 1], cut square at the first
    // one's start and at the last one's end where asked.
    void prepare (const Point* line, size_t n, bool cutStart, bool cutEnd);
    // The widths and colours to draw the prepared line in, in turn.
    void setPasses (const float* widths, const juce::PixelARGB* colours, size_t count);
    // Each pass in turn over every pixel: a column is worked for all passes
    // before the next, which leaves every pixel as passes drawn one by one.
    template <typename Pixel> void draw (const juce::Image::BitmapData&, const juce::RectangleList<int>& clip);

private:
    struct ColumnWork;
    // A pass's shares of column x within the rows top .. bottom.
    void coverColumn (Pass&, int x, int top, int bottom);
    // The column's pixels under every pass's shares, in turn.
    template <typename Pixel> void blendColumn (const juce::Image::BitmapData&, int x);
    // The pixel rows (first, end) a segment's pixels reach in the column whose
    // centre is at cx.
    static void rowsOf (const Segment&, float bandHalf, float reach, float cx, int& first, int& end) noexcept;
    template <bool cut>
    static void coverRows (const Segment&, float reach, float cap, float cx, int first, int end, float* out,
                           float* outX, float* outY) noexcept;
};

// The one stroker the kit's traces share (message thread only).
Stroker& stroker();
} // namespace vantor4::glass::traceStrokes
