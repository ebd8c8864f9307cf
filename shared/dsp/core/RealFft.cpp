#include "shared/dsp/core/RealFft.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvane::dsp
{
RealFft::RealFft (int order)
    : n (1 << order), half (n / 2), bitReversed ((size_t)half), splitCos ((size_t)half), splitSin ((size_t)half),
      re ((size_t)half), im ((size_t)half), groupAt ((size_t)(half / 4))
{
    const int bits = order - 1;
    for (int i = 0; i < half; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        bitReversed[(size_t)i] = r;
    }
    for (int u = 0; u < half / 4; ++u)
        groupAt[(size_t)u] = 4 * bitReversed[(size_t)(4 * u)];

    constexpr double twoPi = 6.283185307179586476925;
    for (int span = 4; span < half; span *= 2) // butterflies span apart, from the third stage on
        for (int j = 0; j < span; ++j)
        {
            stageCos.push_back ((float)std::cos (twoPi * j / (2 * span)));
            stageSin.push_back ((float)-std::sin (twoPi * j / (2 * span)));
        }
    for (int k = 0; k < half; ++k)
    {
        splitCos[(size_t)k] = (float)std::cos (twoPi * k / n);
        splitSin[(size_t)k] = (float)-std::sin (twoPi * k / n);
    }
}

namespace
{
// One radix-2 stage whose butterflies lie span apart: with span known, the
// inner loop has a fixed length and the compiler runs it four or eight at a time.
template <int span>
inline void stage (float* __restrict r, float* __restrict i, const float* __restrict wc, const float* __restrict ws,
                   int half) noexcept
{
    for (int k = 0; k < half; k += 2 * span)
        for (int j = 0; j < span; ++j)
        {
            const float xr = r[k + span + j], xi = i[k + span + j];
            const float tr = xr * wc[j] - xi * ws[j];
            const float ti = xr * ws[j] + xi * wc[j];
            const float ar = r[k + j], ai = i[k + j];
            r[k + span + j] = ar - tr;
            i[k + span + j] = ai - ti;
            r[k + j] = ar + tr;
            i[k + j] = ai + ti;
        }
}

// The stages of spans span and 2 span in one pass: each four points span apart go through both while in
// registers, with the same operations as two stage() passes. wc and ws are the first stage's twiddles, followed
// by the second's.
template <int span>
inline void stagePair (float* __restrict r, float* __restrict i, const float* __restrict wc, const float* __restrict ws,
                       int half) noexcept
{
    const float* __restrict wc2 = wc + span;
    const float* __restrict ws2 = ws + span;
    const auto butterfly = [] (float& ar, float& ai, float& br, float& bi, float c, float s)
    {
        const float tr = br * c - bi * s;
        const float ti = br * s + bi * c;
        br = ar - tr;
        bi = ai - ti;
        ar = ar + tr;
        ai = ai + ti;
    };
    for (int k = 0; k < half; k += 4 * span)
        for (int j = 0; j < span; ++j)
        {
            float r0 = r[k + j], i0 = i[k + j], r1 = r[k + span + j], i1 = i[k + span + j];
            float r2 = r[k + 2 * span + j], i2 = i[k + 2 * span + j], r3 = r[k + 3 * span + j],
                  i3 = i[k + 3 * span + j];
            butterfly (r0, i0, r1, i1, wc[j], ws[j]);
            butterfly (r2, i2, r3, i3, wc[j], ws[j]);
            butterfly (r0, i0, r2, i2, wc2[j], ws2[j]);
            butterfly (r1, i1, r3, i3, wc2[span + j], ws2[span + j]);
            r[k + j] = r0, i[k + j] = i0, r[k + span + j] = r1, i[k + span + j] = i1;
            r[k + 2 * span + j] = r2, i[k + 2 * span + j] = i2, r[k + 3 * span + j] = r3, i[k + 3 * span + j] = i3;
        }
}

// The first two stages on one group of four points in place order (twiddles 1 and -i), into gr and gi.
inline void radix4 (const float* r, const float* i, float* gr, float* gi) noexcept
{
    const float ar = r[0] + r[1], ai = i[0] + i[1];
    const float br = r[0] - r[1], bi = i[0] - i[1];
    const float cr = r[2] + r[3], ci = i[2] + i[3];
    const float dr = r[2] - r[3], di = i[2] - i[3];
    gr[0] = ar + cr;
    gi[0] = ai + ci;
    gr[2] = ar - cr;
    gi[2] = ai - ci;
    // d times -i is (di, -dr)
    gr[1] = br + di;
    gi[1] = bi - dr;
    gr[3] = br - di;
    gi[3] = bi + dr;
}

#if defined(__SSE2__)
// radix4 for four groups side by side: lane l of r0..r3 and i0..i3 holds group l's four points, and its results
// go to their four places from r + at[l] and i + at[l].
inline void radix4Lanes (__m128 r0, __m128 i0, __m128 r1, __m128 i1, __m128 r2, __m128 i2, __m128 r3, __m128 i3,
                         float* r, float* i, const int* at) noexcept
{
    const __m128 ar = _mm_add_ps (r0, r1), ai = _mm_add_ps (i0, i1);
    const __m128 br = _mm_sub_ps (r0, r1), bi = _mm_sub_ps (i0, i1);
    const __m128 cr = _mm_add_ps (r2, r3), ci = _mm_add_ps (i2, i3);
    const __m128 dr = _mm_sub_ps (r2, r3), di = _mm_sub_ps (i2, i3);
    __m128 g0 = _mm_add_ps (ar, cr), g1 = _mm_add_ps (br, di), g2 = _mm_sub_ps (ar, cr), g3 = _mm_sub_ps (br, di);
    __m128 h0 = _mm_add_ps (ai, ci), h1 = _mm_sub_ps (bi, dr), h2 = _mm_sub_ps (ai, ci), h3 = _mm_add_ps (bi, dr);
    _MM_TRANSPOSE4_PS (g0, g1, g2, g3);
    _MM_TRANSPOSE4_PS (h0, h1, h2, h3);
    _mm_storeu_ps (r + at[0], g0);
    _mm_storeu_ps (r + at[1], g1);
    _mm_storeu_ps (r + at[2], g2);
    _mm_storeu_ps (r + at[3], g3);
    _mm_storeu_ps (i + at[0], h0);
    _mm_storeu_ps (i + at[1], h1);
    _mm_storeu_ps (i + at[2], h2);
    _mm_storeu_ps (i + at[3], h3);
}

// Four complex values of interleaved data as their real and imaginary parts.
inline void deinterleave (const float* data, __m128& r, __m128& i) noexcept
{
    const __m128 a = _mm_loadu_ps (data), b = _mm_loadu_ps (data + 4);
    r = _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
    i = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
}
#endif

// X[k] = E[k] + W^k O[k] for 0 < k < half, from Z = E + iO (E and O the even and odd samples' transforms).
TALVANE_SIMD_CLONES void splitForward (const float* __restrict re, const float* __restrict im,
                                       const float* __restrict wc, const float* __restrict ws, float* __restrict data,
                                       int half) noexcept
{
    for (int k = 1; k < half; ++k)
    {
        const float zr = re[k], zi = im[k];
        const float yr = re[half - k], yi = -im[half - k]; // conj Z[half - k]
        const float er = 0.5f * (zr + yr), ei = 0.5f * (zi + yi);
        // O = (Z - conj Z[half - k]) / 2i
        const float or_ = 0.5f * (zi - yi), oi = -0.5f * (zr - yr);
        const float c = wc[k], s = ws[k];
        data[2 * k] = er + (c * or_ - s * oi);
        data[2 * k + 1] = ei + (c * oi + s * or_);
    }
}

inline void stageOfAnySpan (float* __restrict r, float* __restrict i, const float* __restrict wc,
                            const float* __restrict ws, int half, int span) noexcept
{
    for (int k = 0; k < half; k += 2 * span)
        for (int j = 0; j < span; ++j)
        {
            const float xr = r[k + span + j], xi = i[k + span + j];
            const float tr = xr * wc[j] - xi * ws[j];
            const float ti = xr * ws[j] + xi * wc[j];
            const float ar = r[k + j], ai = i[k + j];
            r[k + span + j] = ar - tr;
            i[k + span + j] = ai - ti;
            r[k + j] = ar + tr;
            i[k + j] = ai + ti;
        }
}
} // namespace

TALVANE_SIMD_CLONES void RealFft::laterStages() noexcept
{
    float* __restrict r = re.data();
    float* __restrict i = im.data();
    // Each stage's twiddles follow the previous stage's: those of span s start at s - 4.
    const auto twiddles = [this] (int span) {
        return std::pair{ stageCos.data() + span - 4, stageSin.data() + span - 4 };
    };
    for (int span = 4; span < half;)
    {
        const auto [wc, ws] = twiddles (span);
        if (span >= 8 && 2 * span < half)
        {
            // Two stages in one pass.
            switch (span)
            {
            case 8:
                stagePair<8> (r, i, wc, ws, half);
                break;
            case 32:
                stagePair<32> (r, i, wc, ws, half);
                break;
            default:
                stageOfAnySpan (r, i, wc, ws, half, span);
                stageOfAnySpan (r, i, wc + span, ws + span, half, 2 * span);
                break;
            }
            span *= 4;
            continue;
        }
        switch (span)
        {
        case 4:
            stage<4> (r, i, wc, ws, half);
            break;
        case 8:
            stage<8> (r, i, wc, ws, half);
            break;
        case 16:
            stage<16> (r, i, wc, ws, half);
            break;
        case 32:
            stage<32> (r, i, wc, ws, half);
            break;
        case 64:
            stage<64> (r, i, wc, ws, half);
            break;
        default:
            stageOfAnySpan (r, i, wc, ws, half, span);
            break;
        }
        span *= 2;
    }
}

void RealFft::forward (float* data) noexcept
{
    // z[m] = x[2m] + i x[2m + 1] in bit-reversed order, in groups of four: the group at groupAt[u] holds z[u],
    // z[u + 2q], z[u + q] and z[u + 3q] (q = half / 4), and the first two stages run on it as it is loaded.
    const int quarter = half / 4;
    float* r = re.data();
    float* i = im.data();
    int u = 0;
#if defined(__SSE2__)
    for (; u + 4 <= quarter; u += 4)
    {
        __m128 r0, i0, r1, i1, r2, i2, r3, i3;
        deinterleave (data + 2 * u, r0, i0);
        deinterleave (data + 2 * (u + 2 * quarter), r1, i1);
        deinterleave (data + 2 * (u + quarter), r2, i2);
        deinterleave (data + 2 * (u + 3 * quarter), r3, i3);
        radix4Lanes (r0, i0, r1, i1, r2, i2, r3, i3, r, i, groupAt.data() + u);
    }
#endif
    for (; u < quarter; ++u)
    {
        const int from[4] = { u, u + 2 * quarter, u + quarter, u + 3 * quarter };
        float pr[4], pi[4];
        for (int j = 0; j < 4; ++j)
        {
            pr[j] = data[2 * from[j]];
            pi[j] = data[2 * from[j] + 1];
        }
        radix4 (pr, pi, r + groupAt[(size_t)u], i + groupAt[(size_t)u]);
    }
    laterStages();

    // X[k] = E[k] + W^k O[k], with E and O the even and odd samples' transforms taken out of Z.
    data[0] = re[0] + im[0];
    data[1] = 0.0f;
    data[n] = re[0] - im[0];
    data[n + 1] = 0.0f;
    splitForward (re.data(), im.data(), splitCos.data(), splitSin.data(), data, half);
}

TALVANE_SIMD_CLONES void RealFft::inverse (float* data) noexcept
{
    // Z[k] = E[k] + i O[k], E = (X[k] + conj X[half + k]) / 2 and O = W^-k (X[k] - X[half + k]) / 2,
    // where X[half + k] = conj X[half - k]. Conjugated, so the forward transform inverts it. Z goes to
    // bit-reversed places in the forward transform's groups of four, the first two stages run on each group.
    const float x0 = data[0], xh = data[n];
    const auto bin = [&] (int k, float& zr, float& zi)
    {
        const float ar = k == 0 ? x0 : data[2 * k], ai = k == 0 ? 0.0f : data[2 * k + 1];
        const float br = k == 0 ? xh : data[n - 2 * k], bi = k == 0 ? 0.0f : -data[n - 2 * k + 1];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float dr = 0.5f * (ar - br), di = 0.5f * (ai - bi);
        const float c = splitCos[(size_t)k], s = -splitSin[(size_t)k]; // W^-k
        const float or_ = c * dr - s * di, oi = c * di + s * dr;
        zr = er - oi;     // Re (E + iO)
        zi = -(ei + or_); // -Im (E + iO)
    };

    const int quarter = half / 4;
    float* r = re.data();
    float* i = im.data();
    int u = 0;
#if defined(__SSE2__)
    // Four bins at a time (X[half - k] read backwards); the same operations as bin().
    const __m128 halfGain = _mm_set1_ps (0.5f), sign = _mm_set1_ps (-0.0f);
    const auto bins = [&] (int k, __m128& zr, __m128& zi)
    {
        const __m128 a0 = _mm_loadu_ps (data + 2 * k), a1 = _mm_loadu_ps (data + 2 * k + 4);
        const __m128 ar = _mm_shuffle_ps (a0, a1, _MM_SHUFFLE (2, 0, 2, 0));
        __m128 ai = _mm_shuffle_ps (a0, a1, _MM_SHUFFLE (3, 1, 3, 1));
        const __m128 w0 = _mm_loadu_ps (data + n - 2 * k - 6), w1 = _mm_loadu_ps (data + n - 2 * k - 2);
        const __m128 br = _mm_shuffle_ps (w1, w0, _MM_SHUFFLE (0, 2, 0, 2));
        __m128 bi = _mm_xor_ps (_mm_shuffle_ps (w1, w0, _MM_SHUFFLE (1, 3, 1, 3)), sign);
        if (k == 0) // bin 0 reads x0 and xh, and no imaginary parts
        {
            ai = _mm_move_ss (ai, _mm_setzero_ps());
            bi = _mm_move_ss (bi, _mm_setzero_ps());
        }
        const __m128 er = _mm_mul_ps (halfGain, _mm_add_ps (ar, br)), ei = _mm_mul_ps (halfGain, _mm_add_ps (ai, bi));
        const __m128 dr = _mm_mul_ps (halfGain, _mm_sub_ps (ar, br)), di = _mm_mul_ps (halfGain, _mm_sub_ps (ai, bi));
        const __m128 c = _mm_loadu_ps (&splitCos[(size_t)k]);
        const __m128 s = _mm_xor_ps (_mm_loadu_ps (&splitSin[(size_t)k]), sign);
        const __m128 orr = _mm_sub_ps (_mm_mul_ps (c, dr), _mm_mul_ps (s, di));
        const __m128 oi = _mm_add_ps (_mm_mul_ps (c, di), _mm_mul_ps (s, dr));
        zr = _mm_sub_ps (er, oi);
        zi = _mm_xor_ps (_mm_add_ps (ei, orr), sign);
    };
    for (; u + 4 <= quarter; u += 4)
    {
        __m128 r0, i0, r1, i1, r2, i2, r3, i3;
        bins (u, r0, i0);
        bins (u + 2 * quarter, r1, i1);
        bins (u + quarter, r2, i2);
        bins (u + 3 * quarter, r3, i3);
        radix4Lanes (r0, i0, r1, i1, r2, i2, r3, i3, r, i, groupAt.data() + u);
    }
#endif
    for (; u < quarter; ++u)
    {
        const int from[4] = { u, u + 2 * quarter, u + quarter, u + 3 * quarter };
        float pr[4], pi[4];
        for (int j = 0; j < 4; ++j)
            bin (from[j], pr[j], pi[j]);
        radix4 (pr, pi, r + groupAt[(size_t)u], i + groupAt[(size_t)u]);
    }
    laterStages();

    // A plain loop, eight at a time in the AVX2 build.
    const float scale = 1.0f / (float)half;
    for (int m = 0; m < half; ++m)
    {
        data[2 * m] = re[(size_t)m] * scale;
        data[2 * m + 1] = -im[(size_t)m] * scale;
    }
}
} // namespace talvane::dsp
