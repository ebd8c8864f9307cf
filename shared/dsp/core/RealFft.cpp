#include "shared/dsp/core/RealFft.h"

#include "shared/dsp/core/SimdClones.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvane::dsp
{
RealFft::RealFft (int order)
    : n (1 << order), half (n / 2), bitReversed ((size_t)half), splitCos ((size_t)half), splitSin ((size_t)half),
      re ((size_t)half), im ((size_t)half)
{
    const int bits = order - 1;
    for (int i = 0; i < half; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        bitReversed[(size_t)i] = r;
    }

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

TALVANE_SIMD_CLONES void RealFft::complexTransform() noexcept
{
    float* __restrict r = re.data();
    float* __restrict i = im.data();

    // The first two stages as one radix-4 pass (twiddles 1 and -i).
    for (int k = 0; k < half; k += 4)
    {
        const float ar = r[k] + r[k + 1], ai = i[k] + i[k + 1];
        const float br = r[k] - r[k + 1], bi = i[k] - i[k + 1];
        const float cr = r[k + 2] + r[k + 3], ci = i[k + 2] + i[k + 3];
        const float dr = r[k + 2] - r[k + 3], di = i[k + 2] - i[k + 3];
        r[k] = ar + cr;
        i[k] = ai + ci;
        r[k + 2] = ar - cr;
        i[k + 2] = ai - ci;
        // d times -i is (di, -dr)
        r[k + 1] = br + di;
        i[k + 1] = bi - dr;
        r[k + 3] = br - di;
        i[k + 3] = bi + dr;
    }

    const float* wc = stageCos.data();
    const float* ws = stageSin.data();
    for (int span = 4; span < half; span *= 2)
    {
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
        wc += span;
        ws += span;
    }
}

void RealFft::forward (float* data) noexcept
{
    // z[m] = x[2m] + i x[2m + 1], loaded in bit-reversed order.
    for (int m = 0; m < half; ++m)
    {
        const int from = bitReversed[(size_t)m];
        re[(size_t)m] = data[2 * from];
        im[(size_t)m] = data[2 * from + 1];
    }
    complexTransform();

    // X[k] = E[k] + W^k O[k], with E and O the even and odd samples' transforms taken out of Z.
    data[0] = re[0] + im[0];
    data[1] = 0.0f;
    data[n] = re[0] - im[0];
    data[n + 1] = 0.0f;
    int k = 1;
#if defined(__SSE2__)
    // Four bins at a time, Z[half - k] read backwards; the same operations as below.
    const __m128 halfGain = _mm_set1_ps (0.5f), minusHalf = _mm_set1_ps (-0.5f), sign = _mm_set1_ps (-0.0f);
    const auto backwards = [] (__m128 v) { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); };
    for (; k + 4 <= half; k += 4)
    {
        const __m128 zr = _mm_loadu_ps (&re[(size_t)k]), zi = _mm_loadu_ps (&im[(size_t)k]);
        const __m128 yr = backwards (_mm_loadu_ps (&re[(size_t)(half - k - 3)]));
        const __m128 yi = _mm_xor_ps (backwards (_mm_loadu_ps (&im[(size_t)(half - k - 3)])), sign);
        const __m128 er = _mm_mul_ps (halfGain, _mm_add_ps (zr, yr)), ei = _mm_mul_ps (halfGain, _mm_add_ps (zi, yi));
        const __m128 orr = _mm_mul_ps (halfGain, _mm_sub_ps (zi, yi));
        const __m128 oi = _mm_mul_ps (minusHalf, _mm_sub_ps (zr, yr));
        const __m128 c = _mm_loadu_ps (&splitCos[(size_t)k]), s = _mm_loadu_ps (&splitSin[(size_t)k]);
        const __m128 xr = _mm_add_ps (er, _mm_sub_ps (_mm_mul_ps (c, orr), _mm_mul_ps (s, oi)));
        const __m128 xi = _mm_add_ps (ei, _mm_add_ps (_mm_mul_ps (c, oi), _mm_mul_ps (s, orr)));
        _mm_storeu_ps (data + 2 * k, _mm_unpacklo_ps (xr, xi));
        _mm_storeu_ps (data + 2 * k + 4, _mm_unpackhi_ps (xr, xi));
    }
#endif
    for (; k < half; ++k)
    {
        const float zr = re[(size_t)k], zi = im[(size_t)k];
        const float yr = re[(size_t)(half - k)], yi = -im[(size_t)(half - k)]; // conj Z[half - k]
        const float er = 0.5f * (zr + yr), ei = 0.5f * (zi + yi);
        // O = (Z - conj Z[half - k]) / 2i
        const float or_ = 0.5f * (zi - yi), oi = -0.5f * (zr - yr);
        const float c = splitCos[(size_t)k], s = splitSin[(size_t)k];
        data[2 * k] = er + (c * or_ - s * oi);
        data[2 * k + 1] = ei + (c * oi + s * or_);
    }
}

void RealFft::inverse (float* data) noexcept
{
    // Z[k] = E[k] + i O[k], E = (X[k] + conj X[half + k]) / 2 and O = W^-k (X[k] - X[half + k]) / 2,
    // where X[half + k] = conj X[half - k]. Conjugated, so the forward transform inverts it.
    const float x0 = data[0], xh = data[n];
    const auto bin = [&] (int k)
    {
        const float ar = k == 0 ? x0 : data[2 * k], ai = k == 0 ? 0.0f : data[2 * k + 1];
        const float br = k == 0 ? xh : data[n - 2 * k], bi = k == 0 ? 0.0f : -data[n - 2 * k + 1];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float dr = 0.5f * (ar - br), di = 0.5f * (ai - bi);
        const float c = splitCos[(size_t)k], s = -splitSin[(size_t)k]; // W^-k
        const float or_ = c * dr - s * di, oi = c * di + s * dr;
        const int to = bitReversed[(size_t)k];
        re[(size_t)to] = er - oi;     // Re (E + iO)
        im[(size_t)to] = -(ei + or_); // -Im (E + iO)
    };

    bin (0);
    int k = 1;
#if defined(__SSE2__)
    // Four bins at a time (X[half - k] read backwards), then scattered; the same operations as bin().
    const __m128 halfGain = _mm_set1_ps (0.5f), sign = _mm_set1_ps (-0.0f);
    alignas (16) float toRe[4], toIm[4];
    for (; k + 4 <= half; k += 4)
    {
        const __m128 a0 = _mm_loadu_ps (data + 2 * k), a1 = _mm_loadu_ps (data + 2 * k + 4);
        const __m128 ar = _mm_shuffle_ps (a0, a1, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 ai = _mm_shuffle_ps (a0, a1, _MM_SHUFFLE (3, 1, 3, 1));
        const __m128 w0 = _mm_loadu_ps (data + n - 2 * k - 6), w1 = _mm_loadu_ps (data + n - 2 * k - 2);
        const __m128 br = _mm_shuffle_ps (w1, w0, _MM_SHUFFLE (0, 2, 0, 2));
        const __m128 bi = _mm_xor_ps (_mm_shuffle_ps (w1, w0, _MM_SHUFFLE (1, 3, 1, 3)), sign);
        const __m128 er = _mm_mul_ps (halfGain, _mm_add_ps (ar, br)), ei = _mm_mul_ps (halfGain, _mm_add_ps (ai, bi));
        const __m128 dr = _mm_mul_ps (halfGain, _mm_sub_ps (ar, br)), di = _mm_mul_ps (halfGain, _mm_sub_ps (ai, bi));
        const __m128 c = _mm_loadu_ps (&splitCos[(size_t)k]);
        const __m128 s = _mm_xor_ps (_mm_loadu_ps (&splitSin[(size_t)k]), sign);
        const __m128 orr = _mm_sub_ps (_mm_mul_ps (c, dr), _mm_mul_ps (s, di));
        const __m128 oi = _mm_add_ps (_mm_mul_ps (c, di), _mm_mul_ps (s, dr));
        _mm_store_ps (toRe, _mm_sub_ps (er, oi));
        _mm_store_ps (toIm, _mm_xor_ps (_mm_add_ps (ei, orr), sign));
        for (int j = 0; j < 4; ++j)
        {
            const int to = bitReversed[(size_t)(k + j)];
            re[(size_t)to] = toRe[j];
            im[(size_t)to] = toIm[j];
        }
    }
#endif
    for (; k < half; ++k)
        bin (k);
    complexTransform();

    const float scale = 1.0f / (float)half;
    int m = 0;
#if defined(__SSE2__)
    const __m128 gain = _mm_set1_ps (scale);
    for (; m + 4 <= half; m += 4)
    {
        const __m128 xr = _mm_mul_ps (_mm_loadu_ps (&re[(size_t)m]), gain);
        const __m128 xi = _mm_mul_ps (_mm_xor_ps (_mm_loadu_ps (&im[(size_t)m]), sign), gain);
        _mm_storeu_ps (data + 2 * m, _mm_unpacklo_ps (xr, xi));
        _mm_storeu_ps (data + 2 * m + 4, _mm_unpackhi_ps (xr, xi));
    }
#endif
    for (; m < half; ++m)
    {
        data[2 * m] = re[(size_t)m] * scale;
        data[2 * m + 1] = -im[(size_t)m] * scale;
    }
}
} // namespace talvane::dsp
