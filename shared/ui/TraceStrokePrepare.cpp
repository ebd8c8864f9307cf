/*
 * Turns a polyline into arrays of segment fields and, for each pass, the heights of its bands,
 * ready for the column drawing. prepare must run before setPasses, which takes the segment count
 * and the steep, length and dx arrays from it. Both step four lanes at a time and lean on eight
 * spare entries past the last segment, so a last group that runs over stays inside the arrays. The
 * vectors are reused between lines, which is why the spare entries are reset each time.
 */
#include "shared/ui/TraceStrokeParts.h"

#include <algorithm>
#include <immintrin.h>

// A line's segments and the passes' bands worked out once before drawing.
namespace vantor4::glass::traceStrokes
{
void Stroker::prepare (const Point* line, size_t n, bool cutStart, bool cutEnd)
{
    auto& f = fields;
    // Past the last segment, eight that reach no row.
    const size_t most = (n > 0 ? n - 1 : 0) + 8;
    for (auto* row : { &f.ax, &f.ay, &f.dx, &f.dy, &f.slope, &f.dxOverDy, &f.length2OverDy, &f.yLo, &f.yHi,
                       &f.invLength2, &f.length })
        row->resize (most);
    f.steep.resize (most);
    f.cut.resize (most);
    // The segments long enough to draw, in order.
    size_t m = 0;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const auto a = line[i], b = line[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        // Written with ! so that a NaN length is skipped too. Points closer than about 1e-6 make
        // no segment, which keeps the divisions by length2 below away from zero.
        if (!(length2 > 1.0e-12f))
            continue;
        f.ax[m] = a.x;
        f.ay[m] = a.y;
        f.dx[m] = dx;
        f.dy[m] = dy;
        f.yLo[m] = std::min (a.y, b.y);
        f.yHi[m] = std::max (a.y, b.y);
        ++m;
    }
    segments.resize (m);
    // Past here cut[0], front() and back() need at least one segment. xFirst and xLast keep their
    // former values on this path.
    if (m == 0)
        return;
    // Their lengths and ratios four at a time: each lane's square root and
    // division are rounded as the scalar ones are, and the choices are masks.
    const __m128 zero = _mm_setzero_ps(), sign = _mm_set1_ps (-0.0f);
    // The last group may spill over: with 5 segments it writes entries 4 to 7. The fills that
    // reset the spare entries must therefore come after this loop.
    for (size_t i = 0; i < m; i += 4)
    {
        const __m128 dx = _mm_loadu_ps (f.dx.data() + i), dy = _mm_loadu_ps (f.dy.data() + i);
        const __m128 length2 = _mm_add_ps (_mm_mul_ps (dx, dx), _mm_mul_ps (dy, dy));
        const __m128 steep = _mm_cmplt_ps (_mm_andnot_ps (sign, dx), _mm_set1_ps (1.0e-4f));
        const __m128 sloped = _mm_cmpneq_ps (dy, zero);
        _mm_storeu_ps (f.invLength2.data() + i, _mm_div_ps (_mm_set1_ps (1.0f), length2));
        _mm_storeu_ps (f.length.data() + i, _mm_sqrt_ps (length2));
        // The division runs in every lane; the mask then turns the huge or infinite quotient of a
        // near-vertical segment into 0. The two ratios over dy are masked the same way for level
        // segments.
        _mm_storeu_ps (f.slope.data() + i, _mm_andnot_ps (steep, _mm_div_ps (dy, dx)));
        _mm_storeu_ps (f.dxOverDy.data() + i, _mm_and_ps (sloped, _mm_div_ps (dx, dy)));
        _mm_storeu_ps (f.length2OverDy.data() + i, _mm_and_ps (sloped, _mm_div_ps (length2, dy)));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (f.steep.data() + i), _mm_castps_si128 (steep));
    }
    std::fill (f.cut.begin(), f.cut.begin() + (std::ptrdiff_t)m, 0);
    for (auto* row : { &f.ax, &f.ay, &f.dx, &f.dy, &f.slope, &f.dxOverDy, &f.length2OverDy, &f.invLength2, &f.length })
        std::fill (row->begin() + (std::ptrdiff_t)m, row->begin() + (std::ptrdiff_t)m + 8, 0.0f);
    // Low above high is an empty span, so a spare lane holds no row.
    std::fill (f.yLo.begin() + (std::ptrdiff_t)m, f.yLo.begin() + (std::ptrdiff_t)m + 8, 1.0e30f);
    std::fill (f.yHi.begin() + (std::ptrdiff_t)m, f.yHi.begin() + (std::ptrdiff_t)m + 8, -1.0e30f);
    std::fill (f.steep.begin() + (std::ptrdiff_t)m, f.steep.begin() + (std::ptrdiff_t)m + 8, 0);
    std::fill (f.cut.begin() + (std::ptrdiff_t)m, f.cut.begin() + (std::ptrdiff_t)m + 8, 0);
    if (cutStart)
        f.cut[0] = -1;
    if (cutEnd)
        f.cut[m - 1] = -1;
    for (size_t i = 0; i < m; ++i)
    {
        auto& s = segments[i];
        s.ax = f.ax[i];
        s.ay = f.ay[i];
        s.dx = f.dx[i];
        s.dy = f.dy[i];
        s.invLength2 = f.invLength2[i];
        s.length = f.length[i];
        s.startOffset = s.endOffset = kUncut;
        s.slope = f.slope[i];
        s.dxOverDy = f.dxOverDy[i];
        s.length2OverDy = f.length2OverDy[i];
        s.yLo = f.yLo[i];
        s.yHi = f.yHi[i];
        s.steep = f.steep[i] != 0;
        s.cut = f.cut[i] != 0;
    }
    // With a single segment both cuts land on it, one at each end.
    if (cutStart)
        segments.front().startOffset = 0.0f;
    if (cutEnd)
        segments.back().endOffset = 0.0f;
    xFirst = segments.front().ax;
    xLast = segments.back().ax + segments.back().dx;
}

void Stroker::setPasses (const float* widths, const juce::PixelARGB* colours, size_t count)
{
    // Only ever grows, so the vectors inside each pass keep their storage; passCount tells how
    // many passes are live.
    if (passes.size() < count)
        passes.resize (count);
    passCount = count;
    const size_t m = segments.size();
    for (size_t k = 0; k < count; ++k)
    {
        auto& pass = passes[k];
        pass.halfWidth = 0.5f * widths[k];
        pass.reach = pass.halfWidth + 0.5f;
        // A width of 0.4 reaches 0.7 from the line but covers at most 0.4 of a pixel, so a
        // hairline gets fainter instead of vanishing between pixel centres.
        pass.cap = std::min (1.0f, widths[k]);
        pass.colour = colours[k];
        pass.bandHalf.resize (m + 8);
        const __m128 reach = _mm_set1_ps (pass.reach);
        for (size_t i = 0; i < m; i += 4)
        {
            const __m128 steep =
                _mm_castsi128_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (fields.steep.data() + i)));
            // A distance square to the line, measured vertically: with dx 3, dy 4 (length 5) and a
            // reach of 1.2 the half height is 1.2 * 5 / 3 = 2. Steep lanes are cleared, as dx is
            // near 0 there.
            const __m128 half = _mm_div_ps (_mm_mul_ps (reach, _mm_loadu_ps (fields.length.data() + i)),
                                            _mm_loadu_ps (fields.dx.data() + i));
            _mm_storeu_ps (pass.bandHalf.data() + i, _mm_andnot_ps (steep, half));
        }
        std::fill (pass.bandHalf.begin() + (std::ptrdiff_t)m, pass.bandHalf.end(), 0.0f);
    }
}
} // namespace vantor4::glass::traceStrokes
