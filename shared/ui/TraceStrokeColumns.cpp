#include "shared/ui/TraceStrokeParts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

// A prepared line drawn a pixel column at a time: where each segment reaches
// the column and how much of each pixel it covers; the column's pixels are
// blended under every pass in turn (TraceStrokeBlend.cpp).
namespace vantor4::glass
{
namespace traceStrokes
{
bool wideGroups = __builtin_cpu_supports ("avx2") != 0;

// floor (v) without the library call, for rows: held within +-16000, where
// the sum below is exact to 1/512.
inline int floorOf (float v) noexcept
{
    return (int)(std::clamp (v, -16000.0f, 16000.0f) + 16384.0f) - 16384;
}

void Stroker::rowsOf (const Segment& s, float bandHalf, float reach, float cx, int& first, int& end) noexcept
{
    float lo, hi;
    const float u = cx - s.ax;
    if (s.cut)
    {
        // A cut end reaches past the round end's circle at its corners: the
        // segment's stretch within reach of the column, as y, and the reach.
        float y0 = s.ay, y1 = s.ay + s.dy;
        if (!s.steep)
        {
            y0 = s.ay + std::max (u - reach, 0.0f) * s.slope;
            y1 = s.ay + std::min (u + reach, s.dx) * s.slope;
        }
        lo = std::min (y0, y1) - reach;
        hi = std::max (y0, y1) + reach;
    }
    else
    {
        // Where the column's centre line crosses the segment's round-ended
        // band: the squares around the end circles and the band between the
        // ends.
        lo = 1.0e30f;
        hi = -1.0e30f;
        if (std::abs (u) <= reach)
        {
            lo = s.ay - reach;
            hi = s.ay + reach;
        }
        if (std::abs (u - s.dx) <= reach)
        {
            lo = std::min (lo, s.ay + s.dy - reach);
            hi = std::max (hi, s.ay + s.dy + reach);
        }
        if (s.steep)
        {
            if (std::abs (u) <= reach)
            {
                lo = std::min (lo, std::min (s.ay, s.ay + s.dy));
                hi = std::max (hi, std::max (s.ay, s.ay + s.dy));
            }
        }
        else
        {
            const float mid = s.ay + u * s.slope;
            float bandLo = mid - bandHalf, bandHi = mid + bandHalf;
            // Between the perpendiculars at the ends: 0 <= u dx + v dy <= length^2.
            if (s.dy != 0.0f)
            {
                const float v0 = -u * s.dxOverDy, v1 = v0 + s.length2OverDy;
                bandLo = std::max (bandLo, s.ay + std::min (v0, v1));
                bandHi = std::min (bandHi, s.ay + std::max (v0, v1));
            }
            else if (u < 0.0f || u > s.dx)
                bandHi = bandLo - 1.0f;
            if (bandHi >= bandLo)
            {
                lo = std::min (lo, bandLo);
                hi = std::max (hi, bandHi);
            }
        }
        if (hi < lo)
        {
            first = end = 0;
            return;
        }
    }
    // Rows whose centre (r + 1/2) lies within lo .. hi.
    first = floorOf (lo + 0.5f);
    end = floorOf (hi + 0.5f);
}

// floorOf in eight lanes.
__attribute__ ((target ("avx2"))) inline __m256i floorsOf (__m256 v) noexcept
{
    const __m256 held = _mm256_min_ps (_mm256_max_ps (v, _mm256_set1_ps (-16000.0f)), _mm256_set1_ps (16000.0f));
    return _mm256_sub_epi32 (_mm256_cvttps_epi32 (_mm256_add_ps (held, _mm256_set1_ps (16384.0f))),
                             _mm256_set1_epi32 (16384));
}

// rowsOf for the eight segments from i on in turn, each step as there with
// the branches as lane masks, and the rows held within top .. bottom: no
// rows (end <= first) where a segment reaches none, or lies so far above or
// below them that it is passed over.
__attribute__ ((target ("avx2"))) inline void rowsOfEight (const SegmentFields& f, const float* bandHalf, size_t i,
                                                           float reach, float cx, int top, int bottom, int* first,
                                                           int* end) noexcept
{
#define load(row) _mm256_loadu_ps ((row).data() + i)
#define mask(row) _mm256_castsi256_ps (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> ((row).data() + i)))
#define pick(otherwise, where, m) _mm256_blendv_ps (otherwise, where, m)
    const __m256 r = _mm256_set1_ps (reach), zero = _mm256_setzero_ps();
    const __m256 ay = load (f.ay), dx = load (f.dx), dy = load (f.dy), slope = load (f.slope);
    const __m256 steep = mask (f.steep), cut = mask (f.cut);
    const __m256 u = _mm256_sub_ps (_mm256_set1_ps (cx), load (f.ax));

    // Round ends.
    __m256 lo, hi;
    roundEndSpan (u, ay, dx, dy, slope, _mm256_loadu_ps (bandHalf + i), load (f.dxOverDy), load (f.length2OverDy),
                  steep, r, lo, hi);
    const __m256 none = _mm256_andnot_ps (cut, _mm256_cmp_ps (hi, lo, _CMP_LT_OQ));
    // A cut end (only the line's first and last segments): the stretch
    // within reach of the column, and the reach.
    if (!_mm256_testz_ps (cut, cut))
    {
        const __m256 ayEnd = _mm256_add_ps (ay, dy);
        const __m256 y0 =
            pick (_mm256_add_ps (ay, _mm256_mul_ps (_mm256_max_ps (_mm256_sub_ps (u, r), zero), slope)), ay, steep);
        const __m256 y1 =
            pick (_mm256_add_ps (ay, _mm256_mul_ps (_mm256_min_ps (_mm256_add_ps (u, r), dx), slope)), ayEnd, steep);
        lo = pick (lo, _mm256_sub_ps (_mm256_min_ps (y0, y1), r), cut);
        hi = pick (hi, _mm256_add_ps (_mm256_max_ps (y0, y1), r), cut);
    }

    const __m256 far =
        _mm256_or_ps (_mm256_cmp_ps (_mm256_add_ps (_mm256_add_ps (load (f.yHi), r), _mm256_set1_ps (2.0f)),
                                     _mm256_set1_ps ((float)top), _CMP_LT_OQ),
                      _mm256_cmp_ps (_mm256_sub_ps (_mm256_sub_ps (load (f.yLo), r), _mm256_set1_ps (2.0f)),
                                     _mm256_set1_ps ((float)bottom), _CMP_GT_OQ));
    const __m256 half1 = _mm256_set1_ps (0.5f);
    const __m256i from = _mm256_max_epi32 (floorsOf (_mm256_add_ps (lo, half1)), _mm256_set1_epi32 (top));
    __m256i to = _mm256_min_epi32 (floorsOf (_mm256_add_ps (hi, half1)), _mm256_set1_epi32 (bottom));
    to = _mm256_castps_si256 (
        _mm256_blendv_ps (_mm256_castsi256_ps (to), _mm256_castsi256_ps (from), _mm256_or_ps (none, far)));
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (first), from);
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (end), to);
#undef load
#undef mask
#undef pick
}

inline __m128 clamp01 (__m128 v) noexcept
{
    return _mm_min_ps (_mm_max_ps (v, _mm_setzero_ps()), _mm_set1_ps (1.0f));
}

// A segment's per-lane constants in a column, four lanes.
struct Lanes
{
    __m128 ux, dx, dy, inv, length, lowT, highT, startOffset, endOffset, reach, cap, alongX;
};

inline Lanes lanesOf (const Segment& s, float reach, float cap, float cx) noexcept
{
    Lanes k;
    k.ux = _mm_set1_ps (cx - s.ax);
    k.dx = _mm_set1_ps (s.dx);
    k.dy = _mm_set1_ps (s.dy);
    k.inv = _mm_set1_ps (s.invLength2);
    k.length = _mm_set1_ps (s.length);
    k.lowT = _mm_set1_ps (s.startOffset == 0.0f ? -kUncut : 0.0f);
    k.highT = _mm_set1_ps (s.endOffset == 0.0f ? kUncut : 1.0f);
    k.startOffset = _mm_set1_ps (s.startOffset + 0.5f);
    k.endOffset = _mm_set1_ps (s.endOffset + 0.5f);
    k.reach = _mm_set1_ps (reach);
    k.cap = _mm_set1_ps (cap);
    k.alongX = _mm_mul_ps (k.ux, k.dx);
    return k;
}

// The rows' first vertical offsets from the segment's start, four lanes; each
// next four rows' are these plus 4, in turn.
inline __m128 firstOffsets (const Segment& s, int first) noexcept
{
    return _mm_add_ps (_mm_set1_ps ((float)first + 0.5f - s.ay), _mm_setr_ps (0.0f, 1.0f, 2.0f, 3.0f));
}

// Four rows, uy below the segment's start, of the column: each row's share
// and direction taken into the column's.
template <bool cut> inline void coverFour (const Lanes& k, __m128 uy, float* o, float* ox, float* oy) noexcept
{
    const __m128 t = _mm_mul_ps (_mm_add_ps (k.alongX, _mm_mul_ps (uy, k.dy)), k.inv);
    const __m128 near = _mm_min_ps (_mm_max_ps (t, k.lowT), k.highT);
    const __m128 qx = _mm_sub_ps (k.ux, _mm_mul_ps (near, k.dx)), qy = _mm_sub_ps (uy, _mm_mul_ps (near, k.dy));
    const __m128 d2 = _mm_max_ps (_mm_add_ps (_mm_mul_ps (qx, qx), _mm_mul_ps (qy, qy)), _mm_set1_ps (1.0e-12f));
    const __m128 inverse = _mm_rsqrt_ps (d2), d = _mm_mul_ps (d2, inverse);
    __m128 c = _mm_min_ps (_mm_max_ps (_mm_sub_ps (k.reach, d), _mm_setzero_ps()), k.cap);
    if constexpr (cut)
    {
        // The share of the pixel on the segment's side of its cut.
        const __m128 along = _mm_mul_ps (t, k.length);
        c = _mm_mul_ps (c, clamp01 (_mm_add_ps (along, k.startOffset)));
        c = _mm_mul_ps (c, clamp01 (_mm_add_ps (_mm_sub_ps (k.length, along), k.endOffset)));
    }
    // Shares reached from opposite sides (the two arms of a narrow
    // peak) lie apart and add; from the same side they overlap.
    const __m128 tx = _mm_mul_ps (qx, inverse), ty = _mm_mul_ps (qy, inverse);
    const __m128 was = _mm_loadu_ps (o), wasX = _mm_loadu_ps (ox), wasY = _mm_loadu_ps (oy);
    const __m128 apart = _mm_max_ps (
        _mm_setzero_ps(), _mm_sub_ps (_mm_setzero_ps(), _mm_add_ps (_mm_mul_ps (tx, wasX), _mm_mul_ps (ty, wasY))));
    const __m128 more = _mm_cmpgt_ps (c, was);
    const __m128 sum = _mm_add_ps (_mm_max_ps (c, was), _mm_mul_ps (apart, _mm_min_ps (c, was)));
    _mm_storeu_ps (o, _mm_min_ps (sum, _mm_set1_ps (1.0f)));
    _mm_storeu_ps (ox, _mm_or_ps (_mm_and_ps (more, tx), _mm_andnot_ps (more, wasX)));
    _mm_storeu_ps (oy, _mm_or_ps (_mm_and_ps (more, ty), _mm_andnot_ps (more, wasY)));
}

template <bool cut>
void Stroker::coverRows (const Segment& s, float reach, float cap, float cx, int first, int end, float* out,
                         float* outX, float* outY) noexcept
{
    const auto k = lanesOf (s, reach, cap, cx);
    __m128 uy = firstOffsets (s, first);
    const __m128 four = _mm_set1_ps (4.0f);
    for (int r = first; r < end; r += 4, uy = _mm_add_ps (uy, four))
        coverFour<cut> (k, uy, out + (r - first), outX + (r - first), outY + (r - first));
}

__attribute__ ((target ("avx2"))) inline __m256 wide (__m128 v) noexcept
{
    return _mm256_set_m128 (v, v);
}

// As coverRows, two groups of four rows at a time: each lane works as the
// four-row one does (no fused multiply-adds), so the shares are the same.
template <bool cut>
__attribute__ ((target ("avx2"))) void coverRowsWide (const Segment& s, float reach, float cap, float cx, int first,
                                                      int end, float* out, float* outX, float* outY) noexcept
{
    const auto k = lanesOf (s, reach, cap, cx);
    if (end - first <= 4)
    {
        coverFour<cut> (k, firstOffsets (s, first), out, outX, outY);
        return;
    }
    const __m256 ux = wide (k.ux), dx = wide (k.dx), dy = wide (k.dy), inv = wide (k.inv);
    const __m256 length = wide (k.length), lowT = wide (k.lowT), highT = wide (k.highT);
    const __m256 startOffset = wide (k.startOffset), endOffset = wide (k.endOffset);
    const __m256 reachV = wide (k.reach), capV = wide (k.cap), alongX = wide (k.alongX);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    const __m128 four = _mm_set1_ps (4.0f);
    __m128 lower = firstOffsets (s, first), upper = _mm_add_ps (lower, four);
    int r = first;
    for (; r + 4 < end; r += 8)
    {
        const __m256 uy = _mm256_set_m128 (upper, lower);
        const __m256 t = _mm256_mul_ps (_mm256_add_ps (alongX, _mm256_mul_ps (uy, dy)), inv);
        const __m256 near = _mm256_min_ps (_mm256_max_ps (t, lowT), highT);
        const __m256 qx = _mm256_sub_ps (ux, _mm256_mul_ps (near, dx)),
                     qy = _mm256_sub_ps (uy, _mm256_mul_ps (near, dy));
        const __m256 d2 =
            _mm256_max_ps (_mm256_add_ps (_mm256_mul_ps (qx, qx), _mm256_mul_ps (qy, qy)), _mm256_set1_ps (1.0e-12f));
        const __m256 inverse = _mm256_rsqrt_ps (d2), d = _mm256_mul_ps (d2, inverse);
        __m256 c = _mm256_min_ps (_mm256_max_ps (_mm256_sub_ps (reachV, d), zero), capV);
        if constexpr (cut)
        {
            const __m256 along = _mm256_mul_ps (t, length);
            c = _mm256_mul_ps (c, _mm256_min_ps (_mm256_max_ps (_mm256_add_ps (along, startOffset), zero), one));
            c = _mm256_mul_ps (
                c, _mm256_min_ps (_mm256_max_ps (_mm256_add_ps (_mm256_sub_ps (length, along), endOffset), zero), one));
        }
        const __m256 tx = _mm256_mul_ps (qx, inverse), ty = _mm256_mul_ps (qy, inverse);
        float* o = out + (r - first);
        float* ox = outX + (r - first);
        float* oy = outY + (r - first);
        const __m256 was = _mm256_loadu_ps (o), wasX = _mm256_loadu_ps (ox), wasY = _mm256_loadu_ps (oy);
        const __m256 apart = _mm256_max_ps (
            zero, _mm256_sub_ps (zero, _mm256_add_ps (_mm256_mul_ps (tx, wasX), _mm256_mul_ps (ty, wasY))));
        const __m256 more = _mm256_cmp_ps (c, was, _CMP_GT_OQ);
        const __m256 sum = _mm256_add_ps (_mm256_max_ps (c, was), _mm256_mul_ps (apart, _mm256_min_ps (c, was)));
        _mm256_storeu_ps (o, _mm256_min_ps (sum, one));
        _mm256_storeu_ps (ox, _mm256_or_ps (_mm256_and_ps (more, tx), _mm256_andnot_ps (more, wasX)));
        _mm256_storeu_ps (oy, _mm256_or_ps (_mm256_and_ps (more, ty), _mm256_andnot_ps (more, wasY)));
        lower = _mm_add_ps (upper, four);
        upper = _mm_add_ps (lower, four);
    }
    if (r < end)
        coverFour<cut> (k, lower, out + (r - first), outX + (r - first), outY + (r - first));
}

namespace
{
// A pass's segments within reach of the column whose centre is at cx, each
// over the rows it reaches in order, four rows at a time; the rows
// any reaches (lo .. hi). x never falls: a segment runs from ax to ax + dx.
template <typename Work>
inline void coverSegments (const std::vector<Segment>& segments, Pass& pass, float* towardX, float* towardY, float cx,
                           int top, int bottom, int& lo, int& hi, Work&& work) noexcept
{
    const float reach = pass.reach;
    auto& firstSegment = pass.firstSegment;
    while (firstSegment < segments.size() && segments[firstSegment].ax + segments[firstSegment].dx + reach < cx)
        ++firstSegment;
    auto* cover = pass.cover.data();
    for (size_t i = firstSegment; i < segments.size() && segments[i].ax - reach < cx; ++i)
    {
        const auto& segment = segments[i];
        // Its rows lie within reach of its own, give or take rounding: a
        // segment far above or below the clip's rows here reaches none.
        if (segment.yHi + reach + 2.0f < (float)top || segment.yLo - reach - 2.0f > (float)bottom)
            continue;
        int first = 0, end = 0;
        work (segment, pass.bandHalf[i], reach, cx, first, end);
        first = std::max (first, top);
        end = std::min (end, bottom);
        if (end <= first)
            continue;
        lo = std::min (lo, first);
        hi = std::max (hi, end);
        const auto o = (size_t)first;
        work.cover (segment, reach, pass.cap, cx, first, end, cover + o, towardX + o, towardY + o);
    }
}
} // namespace

// As coverSegments eight rows at a time, each eight segments' rows found at
// once.
__attribute__ ((target ("avx2"))) inline void coverSegmentsWide (const std::vector<Segment>& segments,
                                                                 const SegmentFields& fields, Pass& pass,
                                                                 float* towardX, float* towardY, float cx, int top,
                                                                 int bottom, int& lo, int& hi) noexcept
{
    const float reach = pass.reach;
    auto& firstSegment = pass.firstSegment;
    while (firstSegment < segments.size() && segments[firstSegment].ax + segments[firstSegment].dx + reach < cx)
        ++firstSegment;
    auto* cover = pass.cover.data();
    alignas (32) int firsts[8], ends[8];
    for (size_t i = firstSegment; i < segments.size() && segments[i].ax - reach < cx; i += 8)
    {
        rowsOfEight (fields, pass.bandHalf.data(), i, reach, cx, top, bottom, firsts, ends);
        for (size_t j = 0; j < 8; ++j)
        {
            const size_t k = i + j;
            if (k >= segments.size() || !(segments[k].ax - reach < cx))
                return;
            const int first = firsts[j], end = ends[j];
            if (end <= first)
                continue;
            const auto& segment = segments[k];
            lo = std::min (lo, first);
            hi = std::max (hi, end);
            const auto o = (size_t)first;
            if (segment.cut)
                coverRowsWide<true> (segment, reach, pass.cap, cx, first, end, cover + o, towardX + o, towardY + o);
            else
                coverRowsWide<false> (segment, reach, pass.cap, cx, first, end, cover + o, towardX + o, towardY + o);
        }
    }
}

// A segment's rows, and its shares four rows at a time, for coverSegments;
// the eight-row path is one function with every call in it inlined.
struct Stroker::ColumnWork
{
    void operator() (const Segment& s, float bandHalf, float reach, float cx, int& first, int& end) const noexcept
    {
        rowsOf (s, bandHalf, reach, cx, first, end);
    }
    void cover (const Segment& s, float reach, float cap, float cx, int first, int end, float* out, float* outX,
                float* outY) const noexcept
    {
        (s.cut ? coverRows<true> : coverRows<false>)(s, reach, cap, cx, first, end, out, outX, outY);
    }

    // The eight-row stroker's segments of a column, calls and all inlined.
    __attribute__ ((target ("avx2"), flatten)) static void wide (const std::vector<Segment>& segments,
                                                                 const SegmentFields& fields, Pass& pass,
                                                                 float* towardX, float* towardY, float cx, int top,
                                                                 int bottom, int& lo, int& hi) noexcept
    {
        coverSegmentsWide (segments, fields, pass, towardX, towardY, cx, top, bottom, lo, hi);
    }
};

void Stroker::coverColumn (Pass& pass, int x, int top, int bottom)
{
    const float cx = (float)x + 0.5f;
    int lo = bottom, hi = top;
    if (wideGroups)
        ColumnWork::wide (segments, fields, pass, towardX.data(), towardY.data(), cx, top, bottom, lo, hi);
    else
        coverSegments (segments, pass, towardX.data(), towardY.data(), cx, top, bottom, lo, hi, ColumnWork{});
    auto* cover = pass.cover.data();
    pass.lo = lo;
    pass.hi = hi;
    if (hi <= lo)
        return;
    // Four rows at a time from a segment's first reach three past the last:
    // the shares there are dropped, and the directions.
    std::fill (cover + hi, cover + hi + 3, 0.0f);
    std::fill (towardX.begin() + lo, towardX.begin() + hi + 3, 0.0f);
    std::fill (towardY.begin() + lo, towardY.begin() + hi + 3, 0.0f);
}

template <typename Pixel>
void Stroker::draw (const juce::Image::BitmapData& pixels, const juce::RectangleList<int>& clip)
{
    if (segments.empty() || passCount == 0)
        return;
    float reach = 0.0f;
    for (size_t k = 0; k < passCount; ++k)
    {
        reach = std::max (reach, passes[k].reach);
        passes[k].firstSegment = 0;
    }
    const int left = (int)std::floor (xFirst - reach), right = (int)std::ceil (xLast + reach) + 1;
    const juce::Rectangle<int> box (left, 0, right - left, pixels.height);
    if (!clipWithin (clip, box, pixels.width, pixels.height, rects))
        return;
    // A column's rows, three more that four-row groups may reach and four
    // past those that eight-row blends read.
    const auto rows = (size_t)pixels.height + 8;
    if (towardX.size() < rows)
    {
        towardX.resize (rows);
        towardY.resize (rows);
    }
    for (size_t k = 0; k < passCount; ++k)
        if (passes[k].cover.size() < rows)
            passes[k].cover.resize (rows);
    drawn.resize (passCount);
    // Stretches of columns with the same clip rectangles over them.
    stretchesOf (rects, pixels.height, edges, stretches, active);
    for (const auto& each : stretches)
    {
        stretch = each;
        for (int x = stretch.from; x < stretch.to; ++x)
        {
            for (size_t k = 0; k < passCount; ++k)
                coverColumn (passes[k], x, stretch.top, stretch.bottom);
            blendColumn<Pixel> (pixels, x);
        }
    }
}

template void Stroker::draw<juce::PixelARGB> (const juce::Image::BitmapData&, const juce::RectangleList<int>&);
template void Stroker::draw<juce::PixelRGB> (const juce::Image::BitmapData&, const juce::RectangleList<int>&);
} // namespace traceStrokes

void setTraceStrokeWideRows (bool wide)
{
    traceStrokes::wideGroups = wide && __builtin_cpu_supports ("avx2") != 0;
}
} // namespace vantor4::glass
