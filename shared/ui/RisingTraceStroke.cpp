#include "shared/ui/RisingTraceStroke.h"

#include "shared/ui/SoftwareRendererState.h"
#include "shared/ui/TraceStrokeParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <vector>

namespace vantor4::glass
{
namespace
{
bool byColumns = __builtin_cpu_supports ("avx2") != 0;

using Point = juce::Point<float>;
constexpr size_t kMostPasses = 2;

// The segments of the line long enough to draw, a field to a row, and per
// segment half the height of the band within `reach` of it on a vertical line.
struct Segments
{
    std::vector<float> ax, ay, dx, dy, inv, slope, dxOverDy, length2OverDy, bandHalf;
    std::vector<int> steepMask; // -1 where steep (a lane mask), else 0
    size_t count = 0;

    // Eight more past the last segment, so that eight are read at once.
    void prepare (const Point* line, size_t n, float reach);
};

// The segments' lengths and ratios eight at a time: each lane's square root
// and division are rounded as the scalar ones are, and the choices are masks.
__attribute__ ((target ("avx2"))) void Segments::prepare (const Point* line, size_t n, float reach)
{
    for (auto* row : { &ax, &ay, &dx, &dy, &inv, &slope, &dxOverDy, &length2OverDy, &bandHalf })
        row->resize (n + 8);
    steepMask.resize (n + 8);
    count = 0;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const auto a = line[i], b = line[i + 1];
        const float x = b.x - a.x, y = b.y - a.y;
        if (!(x * x + y * y > 1.0e-12f))
            continue;
        ax[count] = a.x;
        ay[count] = a.y;
        dx[count] = x;
        dy[count] = y;
        ++count;
    }
    for (auto* row : { &ax, &ay, &dx, &dy })
        std::fill (row->begin() + (std::ptrdiff_t)count, row->end(), 0.0f);
    const __m256 zero = _mm256_setzero_ps(), sign = _mm256_set1_ps (-0.0f), r = _mm256_set1_ps (reach);
    for (size_t i = 0; i < count; i += 8)
    {
        const __m256 x = _mm256_loadu_ps (dx.data() + i), y = _mm256_loadu_ps (dy.data() + i);
        const __m256 length2 = _mm256_add_ps (_mm256_mul_ps (x, x), _mm256_mul_ps (y, y));
        const __m256 steep = _mm256_cmp_ps (_mm256_andnot_ps (sign, x), _mm256_set1_ps (1.0e-4f), _CMP_LT_OQ);
        const __m256 sloped = _mm256_cmp_ps (y, zero, _CMP_NEQ_UQ);
        _mm256_storeu_ps (inv.data() + i, _mm256_div_ps (_mm256_set1_ps (1.0f), length2));
        _mm256_storeu_ps (slope.data() + i, _mm256_andnot_ps (steep, _mm256_div_ps (y, x)));
        _mm256_storeu_ps (dxOverDy.data() + i, _mm256_and_ps (sloped, _mm256_div_ps (x, y)));
        _mm256_storeu_ps (length2OverDy.data() + i, _mm256_and_ps (sloped, _mm256_div_ps (length2, y)));
        _mm256_storeu_ps (bandHalf.data() + i,
                          _mm256_andnot_ps (steep, _mm256_div_ps (_mm256_mul_ps (r, _mm256_sqrt_ps (length2)), x)));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (steepMask.data() + i), _mm256_castps_si256 (steep));
    }
    // The lanes past the last segment reach no row.
    for (auto* row : { &inv, &slope, &dxOverDy, &length2OverDy, &bandHalf })
        std::fill (row->begin() + (std::ptrdiff_t)count, row->end(), 0.0f);
    std::fill (steepMask.begin() + (std::ptrdiff_t)count, steepMask.end(), 0);
}

// One pass: its reach from the line (half the width and half a pixel), its
// largest share of a pixel and its colour.
struct Pass
{
    float reach, cap;
    juce::PixelARGB colour;
};

// A segment that reaches the column, and the rows it may reach there.
struct Reaching
{
    size_t index;
    int first, end;
};

struct Column
{
    std::vector<Reaching> reaching;
    int first = 0, end = 0;
};

// floor (v + 1/2), v held within +-16000.
__attribute__ ((target ("avx2"))) inline __m256i rowOf (__m256 v) noexcept
{
    const __m256 held = _mm256_min_ps (_mm256_max_ps (v, _mm256_set1_ps (-16000.0f)), _mm256_set1_ps (16000.0f));
    return _mm256_cvtps_epi32 (_mm256_floor_ps (_mm256_add_ps (held, _mm256_set1_ps (0.5f))));
}

// Per segment of the eight from i on, the rows whose centres lie within
// `reach` of it (with its round ends) on the column's centre line: the
// squares around the end circles, and the band between the ends' perpendiculars
// on the line within reach; held within top .. bottom (none: end <= first).
// Returns the lanes that reach a row, as bits.
__attribute__ ((target ("avx2"))) inline int rowsNearEight (const Segments& s, size_t i, float cx, float reach, int top,
                                                            int bottom, int* first, int* end) noexcept
{
#define load(row) _mm256_loadu_ps (s.row.data() + i)
    const __m256 r = _mm256_set1_ps (reach);
    const __m256 ay = load (ay), dx = load (dx), dy = load (dy);
    const __m256 steep =
        _mm256_castsi256_ps (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (s.steepMask.data() + i)));
    const __m256 u = _mm256_sub_ps (_mm256_set1_ps (cx), load (ax));
    __m256 loAll, hiAll;
    traceStrokes::roundEndSpan (u, ay, dx, dy, load (slope), load (bandHalf), load (dxOverDy), load (length2OverDy),
                                steep, r, loAll, hiAll);
    const __m256 none = _mm256_cmp_ps (hiAll, loAll, _CMP_LT_OQ);
    const __m256i from = _mm256_max_epi32 (rowOf (loAll), _mm256_set1_epi32 (top));
    __m256i to = _mm256_min_epi32 (rowOf (hiAll), _mm256_set1_epi32 (bottom));
    to = _mm256_castps_si256 (_mm256_blendv_ps (_mm256_castsi256_ps (to), _mm256_castsi256_ps (from), none));
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (first), from);
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (end), to);
    return _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpgt_epi32 (to, from)));
#undef load
}

// Up to eight rows of RGB pixels from p under each pass's shares in turn.
inline void blendEightRgb (juce::uint8* p, int lineStride, int m, const float (*shares)[8], const Pass* passes,
                           size_t count) noexcept
{
    for (size_t c = 0; c < count; ++c)
        for (int j = 0; j < m; ++j)
        {
            const int k = std::min ((int)(shares[c][j] * 256.0f + 0.5f), 256);
            if (k > 0)
                reinterpret_cast<juce::PixelRGB*> (p + j * lineStride)->blend (passes[c].colour, (juce::uint32)k);
        }
}

// Eight pixel centres of column cx from a row, from the nearest points of
// segment i: the offsets and their squared lengths (never 0).
__attribute__ ((target ("avx2"), always_inline)) inline void
offsetOf (const Segments& s, size_t i, float cx, __m256 centres, __m256& qx, __m256& qy, __m256& d2) noexcept
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    const __m256 ux = _mm256_set1_ps (cx - s.ax[i]), dx = _mm256_set1_ps (s.dx[i]), dy = _mm256_set1_ps (s.dy[i]);
    const __m256 alongX = _mm256_mul_ps (ux, dx);
    const __m256 uy = _mm256_sub_ps (centres, _mm256_set1_ps (s.ay[i]));
    const __m256 t = _mm256_mul_ps (_mm256_add_ps (alongX, _mm256_mul_ps (uy, dy)), _mm256_set1_ps (s.inv[i]));
    const __m256 near = _mm256_min_ps (_mm256_max_ps (t, zero), one);
    qx = _mm256_sub_ps (ux, _mm256_mul_ps (near, dx));
    qy = _mm256_sub_ps (uy, _mm256_mul_ps (near, dy));
    d2 = _mm256_max_ps (_mm256_add_ps (_mm256_mul_ps (qx, qx), _mm256_mul_ps (qy, qy)), _mm256_set1_ps (1.0e-12f));
}

// Each pass's shares of eight rows from `row` of the column whose centre is
// at cx, every segment in reach taken in order: a segment covers a pixel by
// clamp (reach - d, 0, cap); of two shares the larger counts, and the smaller
// is added as far as they reach the pixel's centre from opposite sides.
__attribute__ ((target ("avx2"), always_inline)) inline void everyShare (const Segments& s, const Column& column,
                                                                         const Pass* passes, size_t count, float cx,
                                                                         int row, __m256* shares) noexcept
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    __m256 towardX[kMostPasses], towardY[kMostPasses], reach[kMostPasses], cap[kMostPasses];
    for (size_t p = 0; p < count; ++p)
    {
        reach[p] = _mm256_set1_ps (passes[p].reach);
        cap[p] = _mm256_set1_ps (passes[p].cap);
        shares[p] = towardX[p] = towardY[p] = zero;
    }
    const __m256 centres = _mm256_add_ps (_mm256_set1_ps ((float)row + 0.5f),
                                          _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    for (const auto& r : column.reaching)
    {
        if (r.end <= row || r.first >= row + 8)
            continue;
        __m256 qx, qy, d2;
        offsetOf (s, r.index, cx, centres, qx, qy, d2);
        const __m256 inverse = _mm256_rsqrt_ps (d2), d = _mm256_mul_ps (d2, inverse);
        const __m256 tx = _mm256_mul_ps (qx, inverse), ty = _mm256_mul_ps (qy, inverse);
        for (size_t p = 0; p < count; ++p)
        {
            const __m256 c = _mm256_min_ps (_mm256_max_ps (_mm256_sub_ps (reach[p], d), zero), cap[p]);
            const __m256 was = shares[p];
            const __m256 apart = _mm256_max_ps (
                zero,
                _mm256_sub_ps (zero, _mm256_add_ps (_mm256_mul_ps (tx, towardX[p]), _mm256_mul_ps (ty, towardY[p]))));
            const __m256 more = _mm256_cmp_ps (c, was, _CMP_GT_OQ);
            const __m256 sum = _mm256_add_ps (_mm256_max_ps (c, was), _mm256_mul_ps (apart, _mm256_min_ps (c, was)));
            shares[p] = _mm256_min_ps (sum, one);
            towardX[p] = _mm256_blendv_ps (towardX[p], tx, more);
            towardY[p] = _mm256_blendv_ps (towardY[p], ty, more);
        }
    }
}

// Each pass's shares of eight rows from `row` as everyShare works them, where
// that is the share of the nearest segment alone: where no segment in reach
// of a pixel reaches it from the side opposite to the nearest one before it,
// nothing is added to the largest share. False (shares not set) where some
// pixel has such a segment.
__attribute__ ((target ("avx2"), always_inline)) inline bool nearestShares (const Segments& s, const Column& column,
                                                                            const Pass* passes, size_t count,
                                                                            float reach, float cx, int row,
                                                                            __m256* shares) noexcept
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 centres = _mm256_add_ps (_mm256_set1_ps ((float)row + 0.5f),
                                          _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    const __m256 reach2 = _mm256_set1_ps (reach * reach);
    __m256 nearest = _mm256_set1_ps (1.0e30f), nearX = zero, nearY = zero, opposite = zero;
    for (const auto& r : column.reaching)
    {
        if (r.end <= row || r.first >= row + 8)
            continue;
        __m256 qx, qy, d2;
        offsetOf (s, r.index, cx, centres, qx, qy, d2);
        const __m256 dot = _mm256_add_ps (_mm256_mul_ps (qx, nearX), _mm256_mul_ps (qy, nearY));
        // Both in reach, from opposite sides.
        const __m256 inReach =
            _mm256_and_ps (_mm256_cmp_ps (d2, reach2, _CMP_LT_OQ), _mm256_cmp_ps (nearest, reach2, _CMP_LT_OQ));
        opposite = _mm256_or_ps (opposite, _mm256_and_ps (_mm256_cmp_ps (dot, zero, _CMP_LT_OQ), inReach));
        const __m256 nearer = _mm256_cmp_ps (d2, nearest, _CMP_LT_OQ);
        nearest = _mm256_min_ps (d2, nearest);
        nearX = _mm256_blendv_ps (nearX, qx, nearer);
        nearY = _mm256_blendv_ps (nearY, qy, nearer);
    }
    if (_mm256_movemask_ps (opposite) != 0)
        return false;
    const __m256 d = _mm256_mul_ps (nearest, _mm256_rsqrt_ps (nearest));
    for (size_t p = 0; p < count; ++p)
        shares[p] = _mm256_min_ps (_mm256_max_ps (_mm256_sub_ps (_mm256_set1_ps (passes[p].reach), d), zero),
                                   _mm256_set1_ps (passes[p].cap));
    return true;
}

// Column x of a stretch the rectangles in active lie over, rows top to bottom.
__attribute__ ((target ("avx2"), always_inline)) inline void
drawColumn (const Segments& s, const Pass* passes, size_t count, const __m256i* channels, float reach,
            const juce::Image::BitmapData& pixels, int x, int top, int bottom, const juce::Rectangle<int>* active,
            const juce::Rectangle<int>* activeEnd, size_t& firstSegment, Column& column)
{
    const bool argb = pixels.pixelFormat == juce::Image::ARGB;
    const float cx = (float)x + 0.5f;
    while (firstSegment < s.count && s.ax[firstSegment] + s.dx[firstSegment] + reach < cx)
        ++firstSegment;
    column.reaching.clear();
    int columnFirst = bottom, columnEnd = top;
    alignas (32) int firsts[8], ends[8];
    const __m256 reachLanes = _mm256_set1_ps (reach), centre = _mm256_set1_ps (cx);
    for (size_t i = firstSegment; i < s.count && s.ax[i] - reach < cx; i += 8)
    {
        const int reaches = rowsNearEight (s, i, cx, reach, top, bottom, firsts, ends);
        // The lanes up to the first past the last segment or starting beyond
        // reach, and of those the ones that reach a row.
        const int lanes = (int)std::min<size_t> (8, s.count - i);
        const int starts = _mm256_movemask_ps (_mm256_cmp_ps (
                               _mm256_sub_ps (_mm256_loadu_ps (s.ax.data() + i), reachLanes), centre, _CMP_LT_OQ)) &
                           ((1 << lanes) - 1);
        const int run = __builtin_ctz (~(unsigned)starts);
        for (unsigned bits = (unsigned)reaches & ((1u << run) - 1u); bits != 0; bits &= bits - 1)
        {
            const int j = __builtin_ctz (bits);
            column.reaching.push_back ({ i + (size_t)j, firsts[j], ends[j] });
            columnFirst = std::min (columnFirst, firsts[j]);
            columnEnd = std::max (columnEnd, ends[j]);
        }
    }
    column.first = columnFirst;
    column.end = columnEnd;
    if (column.end <= column.first)
        return;
    for (const auto* r = active; r != activeEnd; ++r)
    {
        const int y0 = std::max (column.first, r->getY()), y1 = std::min (column.end, r->getBottom());
        for (int row = y0; row < y1; row += 8)
        {
            __m256 shares[kMostPasses];
            if (!nearestShares (s, column, passes, count, reach, cx, row, shares))
                everyShare (s, column, passes, count, cx, row, shares);
            const int m = std::min (8, y1 - row);
            if (argb)
            {
                traceStrokes::blendEightRows (pixels.getPixelPointer (x, row), pixels.lineStride, m, shares, channels,
                                              count);
                continue;
            }
            alignas (32) float kept[kMostPasses][8];
            for (size_t p = 0; p < count; ++p)
                _mm256_store_ps (kept[p], shares[p]);
            blendEightRgb (pixels.getPixelPointer (x, row), pixels.lineStride, m, kept, passes, count);
        }
    }
}

// The passes over every pixel of the clip, a column at a time.
__attribute__ ((target ("avx2"))) void draw (const Segments& s, const Pass* passes, size_t count,
                                             const juce::Image::BitmapData& pixels,
                                             const juce::RectangleList<int>& clip)
{
    if (s.count == 0)
        return;
    float reach = 0.0f;
    for (size_t p = 0; p < count; ++p)
        reach = std::max (reach, passes[p].reach);
    const float xFirst = s.ax[0], xLast = s.ax[s.count - 1] + s.dx[s.count - 1];
    const int left = (int)std::floor (xFirst - reach), right = (int)std::ceil (xLast + reach) + 1;
    const juce::Rectangle<int> box (left, 0, right - left, pixels.height);
    static std::vector<juce::Rectangle<int>> rects, active; // message thread only
    static std::vector<int> edges;
    static std::vector<traceStrokes::Stretch> stretches;
    static Column column;
    if (!traceStrokes::clipWithin (clip, box, pixels.width, pixels.height, rects))
        return;
    __m256i channels[kMostPasses];
    for (size_t p = 0; p < count; ++p)
        channels[p] = traceStrokes::blendChannels (passes[p].colour);
    traceStrokes::stretchesOf (rects, pixels.height, edges, stretches, active);
    size_t firstSegment = 0;
    for (const auto& stretch : stretches)
        for (int x = stretch.from; x < stretch.to; ++x)
            drawColumn (s, passes, count, channels, reach, pixels, x, stretch.top, stretch.bottom,
                        active.data() + stretch.first, active.data() + stretch.end, firstSegment, column);
}

// Whether the trace's passes can be drawn by columns in this context.
bool columnsApply (juce::Graphics& g, const PolylineStroke& trace, std::initializer_list<TracePass> passes)
{
    auto& context = g.getInternalContext();
    const auto* state = softwareRendererState (context, false);
    return byColumns && passes.size() <= kMostPasses && !context.isClipEmpty() && trace.line().size() >= 2 &&
           state != nullptr && traceStrokes::drawsDirectly (*state) && traceStrokes::xNeverFalls (trace.line());
}

// The passes by columns, round ends (columnsApply holds).
void strokeByColumns (juce::Graphics& g, PolylineStroke& trace, std::initializer_list<TracePass> passes)
{
    auto* state = softwareRendererState (g.getInternalContext(), false);
    const auto& line = trace.line();
    const auto t = state->transform.getTransform();
    const auto toDevice = [&t] (Point p) { return Point (t.mat00 * p.x + t.mat02, t.mat11 * p.y + t.mat12); };
    std::array<Pass, kMostPasses> drawn;
    size_t count = 0;
    float widest = 0.0f;
    for (const auto& pass : passes)
        if (pass.width > 0.0f)
        {
            const float width = pass.width * t.mat00;
            drawn[count++] = { 0.5f * width + 0.5f, std::min (1.0f, width), pass.colour.getPixelARGB() };
            widest = std::max (widest, width);
        }
    g.setColour ((passes.end() - 1)->colour);
    if (count == 0)
        return;
    // Only the points of segments that may reach the clip's columns.
    const auto& clip = rectangleClipOf (state)->clip;
    const auto bounds = clip.getBounds();
    const float margin = 0.5f * widest + 4.0f;
    const float leftmost = (float)bounds.getX() - margin, rightmost = (float)bounds.getRight() + margin;
    const auto [from, to] = traceStrokes::pointsBetween (line, toDevice, leftmost, rightmost);
    if (to < from + 2)
        return;
    static std::vector<Point> device; // message thread only
    static Segments segments;
    device.resize (to - from);
    std::transform (line.begin() + (std::ptrdiff_t)from, line.begin() + (std::ptrdiff_t)to, device.begin(), toDevice);
    float reach = 0.0f;
    for (size_t p = 0; p < count; ++p)
        reach = std::max (reach, drawn[p].reach);
    segments.prepare (device.data(), device.size(), reach);
    const juce::Image::BitmapData pixels (state->image, juce::Image::BitmapData::readWrite);
    draw (segments, drawn.data(), count, pixels, clip);
}
} // namespace

void setRisingTraceColumns (bool on)
{
    byColumns = on && __builtin_cpu_supports ("avx2") != 0;
}

void strokeRisingTrace (juce::Graphics& g, PolylineStroke& trace, std::initializer_list<TracePass> passes,
                        PolylineStroke::Ends ends, int stripWidth)
{
    if (passes.size() == 0)
        return;
    g.setColour (passes.begin()->colour);
    if (!columnsApply (g, trace, passes))
    {
        strokeTrace (g, trace, passes, ends, stripWidth);
        return;
    }
    if (ends == PolylineStroke::Ends::rounded)
    {
        strokeByColumns (g, trace, passes);
        return;
    }
    // Butt ends differ from round ones only within reach of the end points:
    // the columns there are the kit's per-segment strokes, the others by columns.
    float widest = 0.0f;
    for (const auto& pass : passes)
        widest = std::max (widest, pass.width);
    const float margin = 0.5f * widest + 4.0f;
    const auto clipBounds = g.getClipBounds();
    const auto around = [&] (float x)
    {
        return juce::Rectangle<int>::leftTopRightBottom ((int)std::floor (x - margin), clipBounds.getY(),
                                                         (int)std::ceil (x + margin), clipBounds.getBottom());
    };
    const auto& line = trace.line();
    const auto start = around (line.front().x), end = around (line.back().x);
    const auto last = (passes.end() - 1)->colour;
    if (start.intersects (end) || std::abs (g.getInternalContext().getPhysicalPixelScaleFactor()) < 1.0f)
    {
        strokeTrace (g, trace, passes, ends, stripWidth);
        return;
    }
    for (const auto& band : { start, end })
        if (g.clipRegionIntersects (band))
        {
            const juce::Graphics::ScopedSaveState kept (g);
            g.reduceClipRegion (band);
            strokeTrace (g, trace, passes, ends, stripWidth);
        }
    {
        const juce::Graphics::ScopedSaveState kept (g);
        g.excludeClipRegion (start);
        g.excludeClipRegion (end);
        if (columnsApply (g, trace, passes))
            strokeByColumns (g, trace, passes);
    }
    g.setColour (last);
}
} // namespace vantor4::glass
