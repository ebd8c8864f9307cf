/*
 * Strokes a line strip by strip, straight into the software renderer's image. When drawsDirectly
 * refuses the context, the whole line goes through PolylineStroke instead. Otherwise each strip
 * collects its share of the clip, outlines the points near it and runs the resulting edge table
 * through a SpanFill, which passes on just the pixels inside those rectangles. The points must
 * come in order of x, because each strip finds its stretch by binary search.
 */
#include "products/brisund/ui/ClipRectangleStroke.h"

#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace mbcui
{
namespace
{
using vantor4::glass::SoftwareRectangleClip;
using vantor4::glass::SoftwareRendererState;

// Strips are cut along device x, so the transform must keep x independent of y and must not mirror
// it. A translation or a positive scale also keeps mat00 above zero for the division in stroke,
// and the clip's type test is what permits the static_cast there.
bool drawsDirectly (const SoftwareRendererState& state)
{
    const auto& t = state.transform;
    const auto format = state.image.getFormat();
    return !t.isRotated &&
           (t.isOnlyTranslated || (t.complexTransform.mat00 > 0.0f && t.complexTransform.mat11 > 0.0f)) &&
           (format == juce::Image::ARGB || format == juce::Image::RGB) && state.fillType.isColour() &&
           dynamic_cast<const SoftwareRectangleClip*> (state.clip.get()) != nullptr;
}

// Passes an edge table's pixels on to JUCE's own solid fill, only where they
// fall within the given rectangles (of one strip, in any order).
template <typename Pixel> struct SpanFill
{
    // The rectangles are held by reference: the list must outlive the fill and stay unchanged
    // while a table is iterated.
    SpanFill (const juce::Image::BitmapData& pixels, juce::PixelARGB colour,
              const std::vector<juce::Rectangle<int>>& rectangles)
        : fill (pixels, colour), rects (rectangles)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        if (y != row)
        {
            row = y;
            if (y >= nextChange || y < lastChange)
                findSpans (y);
            fill.setEdgeTableYPos (y);
        }
        // Each row is walked from its left end again, so this restarts even when the spans carry
        // over from the row before.
        cursor = 0;
    }

    void handleEdgeTablePixel (int x, int alpha) noexcept
    {
        if (contains (x))
            fill.handleEdgeTablePixel (x, alpha);
    }

    void handleEdgeTablePixelFull (int x) noexcept
    {
        if (contains (x))
            fill.handleEdgeTablePixelFull (x);
    }

    // Cuts a run to the spans: 10 to 30 over spans 0 to 12 and 20 to 40 fills 10 to 12 and 20 to
    // 30. The rectangles must not overlap, or shared pixels would be blended twice.
    void handleEdgeTableLine (int x, int width, int alpha) noexcept
    {
        const int end = x + width;
        for (size_t i = cursor; i < spans.size(); ++i)
        {
            const auto [a, b] = spans[i];
            if (a >= end)
                break;
            const int from = std::max (a, x), to = std::min (b, end);
            if (to > from)
                fill.handleEdgeTableLine (from, to - from, alpha);
        }
    }

    void handleEdgeTableLineFull (int x, int width) noexcept { handleEdgeTableLine (x, width, 255); }

private:
    // Spans include their first pixel and exclude their end. The cursor moves only forward, which
    // relies on a row's pixels arriving in rising x.
    bool contains (int x) noexcept
    {
        while (cursor < spans.size() && spans[cursor].second <= x)
            ++cursor;
        return cursor < spans.size() && spans[cursor].first <= x;
    }

    // The row's spans, in x order, and the rows over which they hold.
    void findSpans (int y)
    {
        // With rectangles over rows 0 to 9 and 20 to 29, row 12 finds no spans, lastChange 10 and
        // nextChange 20, so the empty result holds for rows 10 to 19 without another search.
        spans.clear();
        nextChange = std::numeric_limits<int>::max();
        lastChange = std::numeric_limits<int>::min();
        for (const auto& r : rects)
        {
            if (y >= r.getY() && y < r.getBottom())
            {
                spans.emplace_back (r.getX(), r.getRight());
                nextChange = std::min (nextChange, r.getBottom());
                lastChange = std::max (lastChange, r.getY());
            }
            else if (r.getY() > y)
                nextChange = std::min (nextChange, r.getY());
            else
                lastChange = std::max (lastChange, r.getBottom());
        }
        std::sort (spans.begin(), spans.end());
    }

    juce::RenderingHelpers::EdgeTableFillers::SolidColour<Pixel, false> fill;
    const std::vector<juce::Rectangle<int>>& rects;
    std::vector<std::pair<int, int>> spans;
    size_t cursor = 0;
    int row = std::numeric_limits<int>::min();
    // Starting at opposite extremes makes the first row look up its spans, whatever its y.
    int nextChange = std::numeric_limits<int>::min(), lastChange = std::numeric_limits<int>::max();
};
} // namespace

void ClipRectangleStroke::stroke (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width)
{
    // Reset before any return, so a stroke that builds no table reports none.
    filled = 0;
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), false);
    if (state == nullptr || !drawsDirectly (*state) || points.size() < 2)
    {
        whole.setPolyline (points.data(), (int)points.size());
        whole.stroke (g, width, vantor4::glass::PolylineStroke::Ends::butt);
        return;
    }

    const auto t = state->transform.getTransform();
    const auto colour = state->fillType.colour.getPixelARGB();
    if (colour.getAlpha() == 0)
        return;
    const auto& clip = static_cast<const SoftwareRectangleClip&> (*state->clip).clip;
    const auto clipBounds = clip.getBounds();
    if (clipBounds.isEmpty())
        return;

    // No corner of the outline lies further from its point than four half
    // widths (an inner mitre at its sharpest): a stretch of line reaching
    // that far past a strip on either side, and a point more, has the whole
    // line's outline wherever it crosses the strip.
    const float margin = 2.0f * width + 2.0f;
    const auto byX = [] (const juce::Point<float>& p, float x) { return p.x < x; };
    const juce::Image::BitmapData pixels (state->image, juce::Image::BitmapData::readWrite);

    for (int x0 = clipBounds.getX(); x0 < clipBounds.getRight(); x0 += stripWidth)
    {
        const int x1 = std::min (x0 + stripWidth, clipBounds.getRight());
        stripRects.clear();
        int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
        for (const auto& r : clip)
        {
            const auto part = r.getIntersection ({ x0, r.getY(), x1 - x0, r.getHeight() });
            if (part.isEmpty())
                continue;
            // Cut at the strip's edges, so neighbouring strips share no pixel; their tables may
            // overlap, yet each pixel is blended for one strip only.
            stripRects.push_back (part);
            top = std::min (top, part.getY());
            bottom = std::max (bottom, part.getBottom());
        }
        if (stripRects.empty())
            continue;

        // Back to the points' own units, where the margin is measured. At scale 2 with no offset
        // and width 2, the strip 128 to 256 gives 64 - 6 = 58 and 128 + 6 = 134.
        const float left = ((float)x0 - t.mat02) / t.mat00 - margin;
        const float right = ((float)x1 - t.mat02) / t.mat00 + margin;
        if (right <= points.front().x || left >= points.back().x)
            continue;
        auto first = std::lower_bound (points.begin(), points.end(), left, byX);
        // With points every 10 units and the range 58 to 134, the search stops at 60 and steps
        // back to 40; end stops at 140 and moves to 160, making 150 the last point used. The
        // minimums keep both iterators inside the vector.
        first -= std::min<std::ptrdiff_t> (first - points.begin(), 2);
        auto end = std::lower_bound (first, points.end(), right, byX);
        end += std::min<std::ptrdiff_t> (points.end() - end, 2);
        if (end - first < 2)
            continue;

        piece.setPolyline (&*first, (int)(end - first));
        piece.outline (width, vantor4::glass::PolylineStroke::Ends::butt, outline);
        if (outline.isEmpty())
            continue;
        const auto box = outline.getBoundsTransformed (t).getSmallestIntegerContainer();
        // A spare row above and below the outline, but no row outside the clip's share of this
        // strip.
        const int rowTop = std::max (top, box.getY() - 1), rowBottom = std::min (bottom, box.getBottom() + 1);
        if (rowBottom <= rowTop || box.getRight() < x0 || box.getX() >= x1)
            continue;

        // Every edge inside the table, so none is moved into its end columns.
        const auto bounds =
            juce::Rectangle<int>::leftTopRightBottom (box.getX() - 1, rowTop, box.getRight() + 2, rowBottom);
        const juce::EdgeTable table (bounds, outline, t);
        if (pixels.pixelFormat == juce::Image::ARGB)
        {
            SpanFill<juce::PixelARGB> fill (pixels, colour, stripRects);
            table.iterate (fill);
        }
        else
        {
            SpanFill<juce::PixelRGB> fill (pixels, colour, stripRects);
            table.iterate (fill);
        }
        ++filled;
    }
}
} // namespace mbcui
