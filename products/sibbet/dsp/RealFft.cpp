#include "products/sibbet/dsp/RealFft.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sibbet::engine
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

void RealFft::complexTransform() noexcept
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
        for (int k = 0; k < half; k += 2 * span)
        {
            float* __restrict r0 = r + k;
            float* __restrict i0 = i + k;
            float* __restrict r1 = r + k + span;
            float* __restrict i1 = i + k + span;
            int j = 0;
#if defined(__SSE2__)
            // Four butterflies at a time, the same operations as below.
            for (; j + 4 <= span; j += 4)
            {
                const __m128 c = _mm_loadu_ps (wc + j), s = _mm_loadu_ps (ws + j);
                const __m128 xr = _mm_loadu_ps (r1 + j), xi = _mm_loadu_ps (i1 + j);
                const __m128 tr = _mm_sub_ps (_mm_mul_ps (xr, c), _mm_mul_ps (xi, s));
                const __m128 ti = _mm_add_ps (_mm_mul_ps (xr, s), _mm_mul_ps (xi, c));
                const __m128 ar = _mm_loadu_ps (r0 + j), ai = _mm_loadu_ps (i0 + j);
                _mm_storeu_ps (r1 + j, _mm_sub_ps (ar, tr));
                _mm_storeu_ps (i1 + j, _mm_sub_ps (ai, ti));
                _mm_storeu_ps (r0 + j, _mm_add_ps (ar, tr));
                _mm_storeu_ps (i0 + j, _mm_add_ps (ai, ti));
            }
#endif
            for (; j < span; ++j)
            {
                const float tr = r1[j] * wc[j] - i1[j] * ws[j];
                const float ti = r1[j] * ws[j] + i1[j] * wc[j];
                r1[j] = r0[j] - tr;
                i1[j] = i0[j] - ti;
                r0[j] = r0[j] + tr;
                i0[j] = i0[j] + ti;
            }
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
    for (int k = 1; k < half; ++k)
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
    for (int k = 0; k < half; ++k)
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
    }
    complexTransform();

    const float scale = 1.0f / (float)half;
    for (int m = 0; m < half; ++m)
    {
        data[2 * m] = re[(size_t)m] * scale;
        data[2 * m + 1] = -im[(size_t)m] * scale;
    }
}
} // namespace sibbet::engine
