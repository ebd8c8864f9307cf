#include "shared/ui/ColumnTraceParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
 #include <immintrin.h>
#endif

namespace vantor4::glass
{
namespace
{
// The integral of clamp (s, 0, 1) from minus infinity to v.
inline float rampIntegral (float v) noexcept
{
    return v <= 0.0f ? 0.0f : (v < 1.0f ? 0.5f * v * v : v - 0.5f);
}

// The share of row r (device rows r .. r + 1) below a straight piece running
// from ya to yb across `width` of a column.
inline float pieceCoverage (float width, float ya, float yb, float r) noexcept
{
    const float dy = yb - ya;
    if (std::abs (dy) < 1.0e-3f)
        return width * juce::jlimit (0.0f, 1.0f, r + 1.0f - 0.5f * (ya + yb));
    return width * (rampIntegral (r + 1.0f - ya) - rampIntegral (r + 1.0f - yb)) / dy;
}

// Coverage 0 .. 1 as a weight 0 .. 256.
inline int weightOf (float coverage) noexcept
{
    return std::clamp ((int)(coverage * 256.0f + 0.5f), 0, 256);
}
} // namespace

// Rows' values four or eight at a time.
template <int lanes> struct RowLanes;
template <> struct RowLanes<4>
{
    using V = float __attribute__ ((vector_size (16)));
};
template <> struct RowLanes<8>
{
    using V = float __attribute__ ((vector_size (32)));
};

// One column's stretch of a line whose x never falls: the straight pieces
// within it, their rows and the share of the column they span.
struct ColumnTrace::ColumnPieces
{
    float yMin = 0.0f, yMax = 0.0f, width = 0.0f;
    std::vector<std::array<float, 3>> pieces; // width, y at its left, y at its right

    void collect (const std::vector<juce::Point<float>>& points, size_t& first, int column)
    {
        pieces.clear();
        width = 0.0f;
        const float left = (float)column, right = left + 1.0f;
        while (first + 2 < points.size() && points[first + 1].x <= left)
            ++first;
        for (size_t k = first; k + 1 < points.size() && points[k].x < right; ++k)
        {
            const auto a = points[k], b = points[k + 1];
            const float xa = std::max (left, a.x), xb = std::min (right, b.x);
            if (xb <= xa)
                continue;
            const float slope = (b.y - a.y) / (b.x - a.x);
            const float ya = a.y + (xa - a.x) * slope, yb = a.y + (xb - a.x) * slope;
            if (pieces.empty())
                yMin = yMax = ya;
            yMin = std::min (yMin, std::min (ya, yb));
            yMax = std::max (yMax, std::max (ya, yb));
            width += xb - xa;
            pieces.push_back ({ xb - xa, ya, yb });
        }
    }

    // The share of device row r below the stretch.
    float below (int r) const
    {
        const float row = (float)r;
        if (row + 1.0f <= yMin)
            return 0.0f;
        if (row >= yMax)
            return width;
        float sum = 0.0f;
        for (const auto& p : pieces)
            sum += pieceCoverage (p[0], p[1], p[2], row);
        return sum;
    }

    // below (r) for the rows from .. to - 1 into out, four rows at a time
    // (eight with AVX2): each lane takes the same steps as below, so the
    // shares are the same.
    void belowRows (int from, int to, float* out) const
    {
        if (columnTraces::wideRows)
            belowRowsEight (from, to, out);
        else
            belowRowsIn<4> (from, to, out);
    }

    template <int lanes> inline __attribute__ ((always_inline)) void belowRowsIn (int from, int to, float* out) const
    {
        using V = typename RowLanes<lanes>::V;
        const V zero = {}, one = zero + 1.0f, half = zero + 0.5f;
        V steps;
        for (int i = 0; i < lanes; ++i)
            steps[i] = (float)i;
        for (int r = from; r < to; r += lanes)
        {
            const V row = (float)r + steps;
            V sum = zero;
            for (const auto& p : pieces)
            {
                const float dy = p[2] - p[1];
                if (std::abs (dy) < 1.0e-3f)
                {
                    const V level = row + 1.0f - 0.5f * (p[1] + p[2]);
                    sum += p[0] * (level < 0.0f ? zero : (one < level ? one : level));
                }
                else
                {
                    // rampIntegral, lane by lane.
                    const V a = row + 1.0f - p[1], b = row + 1.0f - p[2];
                    const V rampA = a <= 0.0f ? zero : (a < 1.0f ? half * a * a : a - 0.5f);
                    const V rampB = b <= 0.0f ? zero : (b < 1.0f ? half * b * b : b - 0.5f);
                    sum += p[0] * (rampA - rampB) / dy;
                }
            }
            const V share = row + 1.0f <= yMin ? zero : (row >= yMax ? zero + width : sum);
            for (int i = 0; i < lanes && r + i < to; ++i)
                out[r + i - from] = share[i];
        }
    }

    __attribute__ ((target ("avx2"))) void belowRowsEight (int from, int to, float* out) const
    {
        belowRowsIn<8> (from, to, out);
    }
};

namespace
{
// Where ColumnPieces::collect's walk from the first point stands at a column:
// before the first later point right of its left edge (x never falls), found
// by halving rather than walked to from the start for each clip rectangle.
size_t walkStart (const std::vector<juce::Point<float>>& points, int column)
{
    if (points.size() < 3)
        return 0;
    const float left = (float)column;
    const auto right = std::upper_bound (points.begin() + 1, points.end() - 1, left,
                                         [] (float x, const juce::Point<float>& p) { return x < p.x; });
    return (size_t)(right - points.begin()) - 1;
}
} // namespace

ColumnTrace::ColumnTrace()
    : upperColumn (std::make_unique<ColumnPieces>()), lowerColumn (std::make_unique<ColumnPieces>())
{
}

ColumnTrace::~ColumnTrace() = default;

void ColumnTrace::toDevice (const Surface& s, Line line, std::vector<juce::Point<float>>& out) const
{
    out.resize ((size_t)std::max (0, line.count));
    for (int i = 0; i < line.count; ++i)
        out[(size_t)i] = { s.scaleX * line.points[i].x + s.offsetX, s.scaleY * line.points[i].y + s.offsetY };
}

void ColumnTrace::fillColumns (const Surface& s, juce::Rectangle<int> rect, int rowEnd, int from, int to,
                               const juce::PixelARGB* colours)
{
    // Row by row: each pixel's weight changes only on its column's partly
    // covered rows and on the first row below them (kept from there down),
    // so the weights of a row are those of the row above with that row's
    // changes laid over them.
    const int rows = rowEnd - rect.getY(), columns = to - from;
    if (rows <= 0 || columns <= 0)
        return;
    rowStart.assign ((size_t)rows + 1, 0);
    const auto* const firstPartial = partials.data();
    const auto* const lastPartial = firstPartial + partialCount;
    for (const auto* e = firstPartial; e != lastPartial; ++e)
        if (e->row < rowEnd)
            ++rowStart[(size_t)(e->row - rect.getY()) + 1];
    for (int r = 0; r < rows; ++r)
        rowStart[(size_t)r + 1] += rowStart[(size_t)r];
    sortedPartials.resize ((size_t)rowStart[(size_t)rows]);
    rowFill.assign (rowStart.begin(), rowStart.end() - 1);
    for (const auto* e = firstPartial; e != lastPartial; ++e)
        if (e->row < rowEnd)
            sortedPartials[(size_t)rowFill[(size_t)(e->row - rect.getY())]++] = *e;

    rowWeights.assign ((size_t)columns, 0);
    int* weights = rowWeights.data();
    int left = columns, right = 0; // the columns any weight has reached
    for (int r = 0; r < rows; ++r)
    {
        for (int i = rowStart[(size_t)r]; i < rowStart[(size_t)r + 1]; ++i)
        {
            const auto& e = sortedPartials[(size_t)i];
            weights[e.column] = weightOf (e.cover);
            left = std::min (left, e.column);
            right = std::max (right, e.column + 1);
        }
        if (right <= left)
            continue;
        blendRow (s, rect.getY() + r, from, left, right, colours[r], weights);
    }
}

void ColumnTrace::fillUnder (const Surface& s, const std::function<juce::PixelARGB (int)>& colourOf)
{
    // The rows' colours and each column's stretch of the trace are worked
    // once over the clip's bounds, then shared by every rectangle.
    const auto bounds = s.clip.getBounds();
    const int rowEndAll = std::min (bounds.getBottom(), (int)std::ceil (fillBottom));
    const int fromAll = std::max (bounds.getX(), (int)std::floor (upperPoints.front().x));
    const int toAll = std::min (bounds.getRight(), (int)std::ceil (upperPoints.back().x));
    if (rowEndAll <= bounds.getY() || toAll <= fromAll)
        return;

    rowColours.resize ((size_t)(rowEndAll - bounds.getY()));
    for (int y = bounds.getY(); y < rowEndAll; ++y)
        rowColours[(size_t)(y - bounds.getY())] = colourOf (y);

    // Only the columns some rectangle fills.
    constexpr int unused = -2, empty = -1;
    spans.assign ((size_t)(toAll - fromAll), ColumnSpan{ 0, 0, 0, unused, 0.0f });
    for (const auto& rect : s.clip)
        if (std::min (rect.getBottom(), rowEndAll) > rect.getY())
            for (int x = std::max (rect.getX(), fromAll); x < std::min (rect.getRight(), toAll); ++x)
                spans[(size_t)(x - fromAll)].first = empty;
    // The shares are written whole by belowRows: the buffer only grows, and
    // `used` counts what this paint holds in it.
    size_t used = 0;
    auto& column = *upperColumn;
    size_t first = 0;
    for (int x = fromAll; x < toAll; ++x)
    {
        auto& span = spans[(size_t)(x - fromAll)];
        if (span.first == unused)
            continue;
        if (x == fromAll || spans[(size_t)(x - 1 - fromAll)].first == unused)
            first = walkStart (upperPoints, x);
        column.collect (upperPoints, first, x);
        if (column.pieces.empty())
            continue;
        span.floorMin = (int)std::floor (column.yMin);
        span.ceilMax = (int)std::ceil (column.yMax);
        span.width = column.width;
        span.coverTop = std::max (bounds.getY(), span.floorMin);
        span.first = (int)used;
        const int end = std::max (span.coverTop, std::min (rowEndAll, span.ceilMax));
        const size_t rows = (size_t)(end - span.coverTop);
        if (covers.size() < used + rows)
            covers.resize (std::max (used + rows, 2 * covers.size()));
        column.belowRows (span.coverTop, end, covers.data() + used);
        used += rows;
    }
    // The shares as weights, once for every rectangle.
    if (coverWeights.size() < used)
        coverWeights.resize (covers.size());
    for (size_t i = 0; i < used; ++i)
        coverWeights[i] = weightOf (covers[i]);

    for (const auto& rect : s.clip)
    {
        const int rowEnd = std::min (rect.getBottom(), rowEndAll);
        const int from = std::max (rect.getX(), fromAll);
        const int to = std::min (rect.getRight(), toAll);
        if (rowEnd <= rect.getY() || to <= from)
            continue;

        // The columns bucketed by the first row they change: a column takes
        // its partly covered rows y0 .. y1 - 1, then at y1 the share every row
        // below keeps.
        const int rows = rowEnd - rect.getY(), columns = to - from;
        rowStart.assign ((size_t)rows + 1, 0);
        for (int x = from; x < to; ++x)
            if (const auto& span = spans[(size_t)(x - fromAll)]; span.first >= 0)
                if (const int y0 = std::max (rect.getY(), span.floorMin); y0 < rowEnd)
                    ++rowStart[(size_t)(y0 - rect.getY()) + 1];
        for (int r = 0; r < rows; ++r)
            rowStart[(size_t)r + 1] += rowStart[(size_t)r];
        startingColumns.resize ((size_t)rowStart[(size_t)rows]);
        activeColumns.resize (startingColumns.size());
        rowFill.assign (rowStart.begin(), rowStart.end() - 1);
        for (int x = from; x < to; ++x)
        {
            const auto& span = spans[(size_t)(x - fromAll)];
            if (span.first < 0)
                continue;
            const int y0 = std::max (rect.getY(), span.floorMin);
            if (y0 >= rowEnd)
                continue;
            const int y1 = std::max (y0, std::min (rowEnd, span.ceilMax));
            startingColumns[(size_t)rowFill[(size_t)(y0 - rect.getY())]++] = { x - from, y1,
                                                                                span.first - span.coverTop,
                                                                                weightOf (span.width) };
        }

        // Row by row, the weights of a row those of the row above with the
        // changes of the columns crossing it laid over them.
        rowWeights.assign ((size_t)columns, 0);
        int* weights = rowWeights.data();
        const int* coverWeight = coverWeights.data();
        auto* active = activeColumns.data();
        int activeCount = 0;
        int left = columns, right = 0; // the columns any weight has reached
        const auto* colours = rowColours.data() + (rect.getY() - bounds.getY());
        for (int r = 0; r < rows; ++r)
        {
            const int y = rect.getY() + r;
            for (int i = rowStart[(size_t)r]; i < rowStart[(size_t)r + 1]; ++i)
            {
                const auto& a = startingColumns[(size_t)i];
                active[activeCount++] = a;
                left = std::min (left, a.column);
                right = std::max (right, a.column + 1);
            }
            for (int i = 0; i < activeCount;)
            {
                const auto& a = active[i];
                if (y < a.end)
                {
                    weights[a.column] = coverWeight[a.cover + y];
                    ++i;
                }
                else
                {
                    weights[a.column] = a.below;
                    active[i] = active[--activeCount];
                }
            }
            if (right <= left)
                continue;
            blendRow (s, y, from, left, right, colours[r], weights);
        }
    }
}

void ColumnTrace::blendRow (const Surface& s, int y, int from, int left, int right, juce::PixelARGB colour,
                            int* weights)
{
    if (const float bottomShare = fillBottom - (float)y; bottomShare < 1.0f)
    {
        // Only the last row: the weights need not be kept.
        const int k = weightOf (bottomShare);
        for (int c = left; c < right; ++c)
            weights[c] = (weights[c] * k) >> 8;
    }
    auto* line = s.pixels->getPixelPointer (from + left - s.pixelsOrigin.x, y - s.pixelsOrigin.y);
    columnTraces::blend (*s.pixels, line, s.pixels->pixelStride, right - left, colour, weights + left);
}

namespace
{
// A vertical fill's colour on device row y, its ends at device rows top and top + span.
juce::PixelARGB rowColour (juce::PixelARGB topColour, juce::PixelARGB bottomColour, float top, float span, int y)
{
    const float at = span != 0.0f ? juce::jlimit (0.0f, 1.0f, ((float)y - top) / span) : 0.0f;
    auto c = topColour;
    c.tween (bottomColour, (juce::uint32)juce::roundToInt (at * 256.0f));
    return c;
}
} // namespace

void ColumnTrace::fillBelow (juce::Graphics& g, juce::Rectangle<float> area, Line line, float bottom,
                             const VerticalFill& fill)
{
    if (line.count < 2)
        return;
    drawInto (g, area,
              [&] (const Surface& s)
              {
                  toDevice (s, line, upperPoints);
                  fillBottom = s.scaleY * bottom + s.offsetY;
                  const float top = s.scaleY * fill.topY + s.offsetY, span = s.scaleY * (fill.bottomY - fill.topY);
                  const auto topColour = fill.top.getPixelARGB(), bottomColour = fill.bottom.getPixelARGB();
                  fillUnder (s, [&] (int y) { return rowColour (topColour, bottomColour, top, span, y); });
              });
}

void ColumnTrace::fillBelow (juce::Graphics& g, float width, Line line, float bottom, const VerticalFill* fills,
                             const float* tops, int count)
{
    if (line.count < 2 || count < 1)
        return;
    // Stretches that share a device row fill it each in turn.
    const auto t = directTransform (g);
    bool whole = t.has_value();
    for (int i = 0; whole && i < count; ++i)
        for (const float y : { tops[i], i == 0 ? bottom : tops[i - 1] })
            whole = std::floor (t->mat11 * y + t->mat12) == t->mat11 * y + t->mat12;
    if (!whole)
    {
        for (int i = 0; i < count; ++i)
        {
            const float end = i == 0 ? bottom : std::min (bottom, tops[i - 1]);
            if (end > tops[i])
                fillBelow (g, { 0.0f, tops[i], width, end - tops[i] }, line, bottom, fills[i]);
        }
        return;
    }
    const float top = tops[count - 1];
    if (bottom <= top)
        return;
    drawInto (g, { 0.0f, top, width, bottom - top },
              [&] (const Surface& s)
              {
                  toDevice (s, line, upperPoints);
                  fillBottom = s.scaleY * bottom + s.offsetY;
                  // Each stretch's device rows, top down, and its colours.
                  struct Stretch
                  {
                      int from;
                      juce::PixelARGB topColour, bottomColour;
                      float top, span;
                  };
                  std::array<Stretch, 8> stretches{};
                  const int n = std::min (count, (int)stretches.size());
                  for (int i = 0; i < n; ++i)
                  {
                      const auto& f = fills[i];
                      stretches[(size_t)i] = { (int)(s.scaleY * tops[i] + s.offsetY), f.top.getPixelARGB(),
                                               f.bottom.getPixelARGB(), s.scaleY * f.topY + s.offsetY,
                                               s.scaleY * (f.bottomY - f.topY) };
                  }
                  fillUnder (s,
                             [&] (int y)
                             {
                                 int i = 0;
                                 while (i + 1 < n && y < stretches[(size_t)i].from)
                                     ++i;
                                 const auto& k = stretches[(size_t)i];
                                 return rowColour (k.topColour, k.bottomColour, k.top, k.span, y);
                             });
              });
}

void ColumnTrace::fillBetween (juce::Graphics& g, juce::Rectangle<float> area, Line upper, Line lower,
                               juce::Colour colour)
{
    if (upper.count < 2 || lower.count < 2)
        return;
    drawInto (
        g, area,
        [&] (const Surface& s)
        {
            toDevice (s, upper, upperPoints);
            toDevice (s, lower, lowerPoints);
            fillBottom = 1.0e9f;
            auto &a = *upperColumn, &b = *lowerColumn;
            for (const auto& rect : s.clip)
            {
                const int from =
                    std::max (rect.getX(), (int)std::floor (std::min (upperPoints.front().x, lowerPoints.front().x)));
                const int to =
                    std::min (rect.getRight(), (int)std::ceil (std::max (upperPoints.back().x, lowerPoints.back().x)));
                if (to <= from)
                    continue;
                partialCount = 0;
                const auto add = [this] (int row, int column, float cover)
                {
                    if (partialCount == partials.size())
                        partials.resize (std::max<size_t> (256, 2 * partials.size()));
                    auto& e = partials[partialCount++];
                    e.row = row;
                    e.column = column;
                    e.cover = cover;
                };
                size_t firstA = walkStart (upperPoints, from), firstB = walkStart (lowerPoints, from);
                int rowEnd = rect.getY();
                for (int x = from; x < to; ++x)
                {
                    a.collect (upperPoints, firstA, x);
                    b.collect (lowerPoints, firstB, x);
                    if (a.pieces.empty() || b.pieces.empty())
                        continue;
                    const int y0 = std::max (rect.getY(), (int)std::floor (std::min (a.yMin, b.yMin)));
                    const int y1 =
                        std::max (y0, std::min (rect.getBottom(), (int)std::ceil (std::max (a.yMax, b.yMax))));
                    add (y1, x - from, 0.0f); // nothing below
                    for (int y = y0; y < y1; ++y)
                        add (y, x - from, juce::jlimit (0.0f, 1.0f, a.below (y) - b.below (y)));
                    rowEnd = std::max (rowEnd, y1);
                }
                rowColours.assign ((size_t)std::max (0, rowEnd - rect.getY()), colour.getPixelARGB());
                fillColumns (s, rect, rowEnd, from, to, rowColours.data());
            }
        });
}

} // namespace vantor4::glass
