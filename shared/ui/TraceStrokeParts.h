#pragma once

// The trace stroker's working parts, shared by its files: the segments
// and passes of a prepared line and the stroker that covers and blends a
// column at a time. Message thread.

#include "shared/ui/SoftwareRendererState.h"
#include "shared/ui/TraceStroke.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <utility>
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

// A stretch of columns [from, to) that the same clip rectangles lie over:
// active[first .. end) of stretchesOf's rectangles, spanning rows top to bottom.
struct Stretch
{
    int from, to, top, bottom;
    size_t first, end;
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
    std::vector<Stretch> stretches;
    Stretch stretch{}; // the one being drawn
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

// Whether a trace can go straight into this renderer state's image: no
// rotation, equal scales, an RGB or ARGB image, a colour and a clip of rectangles.
bool drawsDirectly (const SoftwareRendererState&);

// Whether no point of the line lies left of the one before.
bool xNeverFalls (const std::vector<Point>& line) noexcept;

// The points [from, to) of a line whose x never falls that segments reaching
// between left and right (device pixels) need: one past each side. Fewer
// than two where no segment does.
template <typename ToDevice>
std::pair<size_t, size_t> pointsBetween (const std::vector<Point>& line, const ToDevice& toDevice, float left,
                                         float right)
{
    const size_t n = line.size();
    size_t from = 0;
    while (from < n && !(toDevice (line[from]).x >= left))
        ++from;
    from = from > 0 ? from - 1 : 0;
    size_t to = n;
    while (to > from && !(toDevice (line[to - 1]).x <= right))
        --to;
    return { from, std::min (to + 1, n) };
}

// The clip's rectangles within box and a picture of width x height, into
// rects; false where none is.
inline bool clipWithin (const juce::RectangleList<int>& clip, juce::Rectangle<int> box, int width, int height,
                        std::vector<juce::Rectangle<int>>& rects)
{
    rects.clear();
    for (const auto& r : clip)
        if (const auto shown = r.getIntersection (box).getIntersection ({ 0, 0, width, height }); !shown.isEmpty())
            rects.push_back (shown);
    return !rects.empty();
}

// The stretches of columns over which the same rectangles lie, left to right.
inline void stretchesOf (const std::vector<juce::Rectangle<int>>& rects, int height, std::vector<int>& edges,
                         std::vector<Stretch>& stretches, std::vector<juce::Rectangle<int>>& active)
{
    edges.clear();
    for (const auto& r : rects)
    {
        edges.push_back (r.getX());
        edges.push_back (r.getRight());
    }
    std::sort (edges.begin(), edges.end());
    edges.erase (std::unique (edges.begin(), edges.end()), edges.end());
    stretches.clear();
    active.clear();
    for (size_t e = 0; e + 1 < edges.size(); ++e)
    {
        Stretch stretch{ edges[e], edges[e + 1], height, 0, active.size(), active.size() };
        for (const auto& r : rects)
            if (r.getX() <= stretch.from && r.getRight() >= stretch.to)
            {
                active.push_back (r);
                stretch.top = std::min (stretch.top, r.getY());
                stretch.bottom = std::max (stretch.bottom, r.getBottom());
            }
        stretch.end = active.size();
        if (stretch.end > stretch.first)
            stretches.push_back (stretch);
    }
}

// A colour's channels as blendEightRows takes them: 16-bit lanes, the pixel
// in each 64-bit quarter.
__attribute__ ((target ("avx2"))) inline __m256i blendChannels (juce::PixelARGB colour) noexcept
{
    return _mm256_broadcastsi128_si256 (
        _mm_unpacklo_epi8 (_mm_set1_epi32 ((int)colour.getNativeARGB()), _mm_setzero_si128()));
}

// Four pixels' channels (16-bit lanes, two pixels to a 128-bit half) under a
// colour at their shares k (each k in four lanes), as the renderer blends a
// colour at a share: per channel c k / 256 plus the pixel's own
// d (256 - a k / 256) / 256, to a byte, with every product under 2^16.
__attribute__ ((target ("avx2"))) inline __m256i blendPairs (__m256i colour, __m256i pixels, __m256i k) noexcept
{
    const __m256i own = _mm256_srli_epi16 (_mm256_mullo_epi16 (colour, k), 8);
    const __m256i alpha = _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (own, 0xff), 0xff);
    const __m256i kept =
        _mm256_srli_epi16 (_mm256_mullo_epi16 (pixels, _mm256_sub_epi16 (_mm256_set1_epi16 (256), alpha)), 8);
    return _mm256_and_si256 (_mm256_add_epi16 (own, kept), _mm256_set1_epi16 (0x00ff));
}

// Up to eight rows (m) of ARGB pixels from p under each of `count` colours
// (blendChannels) at its shares in turn, every pixel loaded and stored once;
// a share of 0 leaves a pixel as it was. Past the m-th row the last row is
// read again, and only the m rows are stored.
__attribute__ ((target ("avx2"))) inline void blendEightRows (juce::uint8* p, int lineStride, int m,
                                                              const __m256* shares, const __m256i* channels,
                                                              size_t count) noexcept
{
    const auto at = [p, lineStride, m] (int j) noexcept
    {
        int v;
        std::memcpy (&v, p + std::min (j, m - 1) * lineStride, 4);
        return v;
    };
    const auto four = [&at] (int j) noexcept
    {
        return _mm_unpacklo_epi64 (_mm_unpacklo_epi32 (_mm_cvtsi32_si128 (at (j)), _mm_cvtsi32_si128 (at (j + 1))),
                                   _mm_unpacklo_epi32 (_mm_cvtsi32_si128 (at (j + 2)), _mm_cvtsi32_si128 (at (j + 3))));
    };
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pixels = _mm256_set_m128i (four (4), four (0));
    // Per 128-bit half: rows 0, 1 | 4, 5 and 2, 3 | 6, 7.
    __m256i first = _mm256_unpacklo_epi8 (pixels, zero), second = _mm256_unpackhi_epi8 (pixels, zero);
    for (size_t c = 0; c < count; ++c)
    {
        const __m256i k =
            _mm256_min_epi32 (_mm256_cvttps_epi32 (_mm256_add_ps (_mm256_mul_ps (shares[c], _mm256_set1_ps (256.0f)),
                                                                  _mm256_set1_ps (0.5f))),
                              _mm256_set1_epi32 (256));
        const __m256i k16 = _mm256_packs_epi32 (k, k), pairs = _mm256_unpacklo_epi16 (k16, k16);
        first = blendPairs (channels[c], first, _mm256_unpacklo_epi32 (pairs, pairs));
        second = blendPairs (channels[c], second, _mm256_unpackhi_epi32 (pairs, pairs));
    }
    alignas (32) int blended[8];
    _mm256_store_si256 (reinterpret_cast<__m256i*> (blended), _mm256_packus_epi16 (first, second));
    for (int j = 0; j < m; ++j)
        std::memcpy (p + j * lineStride, blended + j, 4);
}
// Where eight segments with round ends reach on the centre line of a column
// u to the right of their starts, as rows lo .. hi (not yet rounded; hi < lo
// where they reach none): the squares around the end circles within reach,
// and the band between the ends' perpendiculars, or the whole end-to-end
// span of a steep segment.
__attribute__ ((target ("avx2"), always_inline)) inline void roundEndSpan (__m256 u, __m256 ay, __m256 dx, __m256 dy,
                                                                           __m256 slope, __m256 half, __m256 dxOverDy,
                                                                           __m256 length2OverDy, __m256 steep, __m256 r,
                                                                           __m256& loOut, __m256& hiOut) noexcept
{
    const __m256 zero = _mm256_setzero_ps(), sign = _mm256_set1_ps (-0.0f);
    const __m256 ayEnd = _mm256_add_ps (ay, dy);
    const __m256 nearStart = _mm256_cmp_ps (_mm256_andnot_ps (sign, u), r, _CMP_LE_OQ);
    const __m256 nearEnd = _mm256_cmp_ps (_mm256_andnot_ps (sign, _mm256_sub_ps (u, dx)), r, _CMP_LE_OQ);
    __m256 lo = _mm256_blendv_ps (_mm256_set1_ps (1.0e30f), _mm256_sub_ps (ay, r), nearStart);
    __m256 hi = _mm256_blendv_ps (_mm256_set1_ps (-1.0e30f), _mm256_add_ps (ay, r), nearStart);
    lo = _mm256_blendv_ps (lo, _mm256_min_ps (lo, _mm256_sub_ps (ayEnd, r)), nearEnd);
    hi = _mm256_blendv_ps (hi, _mm256_max_ps (hi, _mm256_add_ps (ayEnd, r)), nearEnd);
    const __m256 loSteep = _mm256_blendv_ps (lo, _mm256_min_ps (lo, _mm256_min_ps (ay, ayEnd)), nearStart);
    const __m256 hiSteep = _mm256_blendv_ps (hi, _mm256_max_ps (hi, _mm256_max_ps (ay, ayEnd)), nearStart);
    const __m256 mid = _mm256_add_ps (ay, _mm256_mul_ps (u, slope));
    const __m256 bandLo = _mm256_sub_ps (mid, half), bandHi = _mm256_add_ps (mid, half);
    const __m256 v0 = _mm256_mul_ps (_mm256_xor_ps (u, sign), dxOverDy);
    const __m256 v1 = _mm256_add_ps (v0, length2OverDy);
    const __m256 sloped = _mm256_cmp_ps (dy, zero, _CMP_NEQ_UQ);
    const __m256 outside = _mm256_or_ps (_mm256_cmp_ps (u, zero, _CMP_LT_OQ), _mm256_cmp_ps (u, dx, _CMP_GT_OQ));
    const __m256 bandFrom =
        _mm256_blendv_ps (bandLo, _mm256_max_ps (bandLo, _mm256_add_ps (ay, _mm256_min_ps (v0, v1))), sloped);
    const __m256 bandTo =
        _mm256_blendv_ps (_mm256_blendv_ps (bandHi, _mm256_sub_ps (bandLo, _mm256_set1_ps (1.0f)), outside),
                          _mm256_min_ps (bandHi, _mm256_add_ps (ay, _mm256_max_ps (v0, v1))), sloped);
    const __m256 inBand = _mm256_cmp_ps (bandTo, bandFrom, _CMP_GE_OQ);
    loOut = _mm256_blendv_ps (_mm256_blendv_ps (lo, _mm256_min_ps (lo, bandFrom), inBand), loSteep, steep);
    hiOut = _mm256_blendv_ps (_mm256_blendv_ps (hi, _mm256_max_ps (hi, bandTo), inBand), hiSteep, steep);
}
} // namespace vantor4::glass::traceStrokes
