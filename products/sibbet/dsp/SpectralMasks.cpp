#include "products/sibbet/dsp/SpectralMasks.h"

#include "products/sibbet/dsp/PowerSums.h"
#include "products/sibbet/dsp/SpectralMath.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sibbet::engine
{
void gainsFromDbFast (const float* db, float* gains, int count) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Two at a time, gainFromDbFast's operations in the same order; its whole-number part fits 32 bits (within
    // +-127), so it goes through 32-bit integers.
    const __m128d ln10 = _mm_set1_pd (2.302585092994046), log2e = _mm_set1_pd (1.4426950408889634);
    const __m128d lnHigh = _mm_set1_pd (6.93147180369123816490e-01), lnLow = _mm_set1_pd (1.90821492927058770002e-10);
    const __m128d one = _mm_set1_pd (1.0), zero = _mm_setzero_pd();
    const auto c = [] (double v) { return _mm_set1_pd (v); };
    for (; i + 2 <= count; i += 2)
    {
        const __m128 d = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (db + i)));
        const __m128d exponent =
            _mm_min_pd (_mm_max_pd (_mm_cvtps_pd (_mm_div_ps (d, _mm_set1_ps (20.0f))), c (-10.0)), c (38.0));
        const __m128d x = _mm_mul_pd (exponent, ln10);
        const __m128d below = _mm_cmplt_pd (x, zero);
        const __m128d rounding = _mm_or_pd (_mm_and_pd (below, c (-0.5)), _mm_andnot_pd (below, c (0.5)));
        const __m128i whole = _mm_cvttpd_epi32 (_mm_add_pd (_mm_mul_pd (x, log2e), rounding));
        const __m128d k = _mm_cvtepi32_pd (whole);
        const __m128d r = _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (k, lnHigh)), _mm_mul_pd (k, lnLow));
        const __m128d r2 = _mm_mul_pd (r, r), r4 = _mm_mul_pd (r2, r2);
        const auto line = [&r, &c] (double a, double b) { return _mm_add_pd (c (a), _mm_mul_pd (r, c (b))); };
        __m128d p = _mm_add_pd (_mm_add_pd (one, r), _mm_mul_pd (r2, line (0.5, 1.0 / 6.0)));
        p = _mm_add_pd (p, _mm_mul_pd (r4, _mm_add_pd (line (1.0 / 24.0, 1.0 / 120.0),
                                                       _mm_mul_pd (r2, line (1.0 / 720.0, 1.0 / 5040.0)))));
        p = _mm_add_pd (p, _mm_mul_pd (_mm_mul_pd (r4, r4), line (1.0 / 40320.0, 1.0 / 362880.0)));
        const __m128i biased = _mm_add_epi32 (whole, _mm_set1_epi32 (1023));
        const __m128d scale = _mm_castsi128_pd (_mm_slli_epi64 (_mm_unpacklo_epi32 (biased, _mm_setzero_si128()), 52));
        const __m128 g = _mm_cvtpd_ps (_mm_mul_pd (p, scale));
        const __m128 silent = _mm_cmple_ps (d, _mm_set1_ps (-100.0f));
        _mm_store_sd (reinterpret_cast<double*> (gains + i), _mm_castps_pd (_mm_andnot_ps (silent, g)));
    }
#endif
    for (; i < count; ++i)
        gains[i] = gainFromDbFast (db[i]);
}

void smoothShape (Mask& shape, int lowBin, float binWidth) noexcept
{
    const float edge = (float)lowBin * binWidth;
    for (int i = 0; i < kMaskBins; ++i)
    {
        const float f = (float)i * binWidth;
        const float o = (f > edge && edge > 0.0f) ? clamp01 (std::log2 (f / edge)) : 0.0f;
        shape[(size_t)i] = smoothstep (o);
    }
}

void maskFromShape (Mask& mask, const Mask& shape, float depthDb) noexcept
{
    // Below the edge the shape is 0 and an octave above it 1: one gain serves each of those runs, and only the
    // bins between take gains of their own.
    const float full = gainFromDbFast (-depthDb);
    int from = 0, to = kMaskBins;
    while (from < kMaskBins && shape[(size_t)from] == 0.0f)
        mask[(size_t)from++] = 1.0f;
    while (to > from && shape[(size_t)(to - 1)] == 1.0f)
        mask[(size_t)--to] = full;

    std::array<float, kMaskBins> db;
    for (int i = from; i < to; ++i)
        db[(size_t)i] = -depthDb * shape[(size_t)i];
    gainsFromDbFast (db.data() + from, mask.data() + from, to - from);
    for (int i = from; i < to; ++i)
    {
        const float s = shape[(size_t)i];
        mask[(size_t)i] = s == 0.0f ? 1.0f : (s == 1.0f ? full : mask[(size_t)i]);
    }
}

void smoothMask (Mask& mask, float depthDb, int lowBin, float binWidth) noexcept
{
    Mask shape;
    smoothShape (shape, lowBin, binWidth);
    maskFromShape (mask, shape, depthDb);
}

void splitMask (Mask& mask, float depthDb, int lowBin, int highBin) noexcept
{
    const float a = gainFromDb (-depthDb);
    for (int i = 0; i < kMaskBins; ++i)
        mask[(size_t)i] = (i >= lowBin && i <= highBin) ? a : 1.0f;
    if (lowBin > 0)
        mask[(size_t)(lowBin - 1)] = std::sqrt (a);
    if (highBin < kMaskBins - 1)
        mask[(size_t)(highBin + 1)] = std::sqrt (a);
}

void surgicalMask (Mask& mask, float depthDb, int lowBin, int highBin, const float* power) noexcept
{
    const int m = highBin - lowBin + 1;
    if (m <= 2)
    {
        splitMask (mask, depthDb, lowBin, highBin);
        return;
    }

    std::array<float, kMaskBins> sorted;
    std::copy (power + lowBin, power + highBin + 1, sorted.begin());
    std::nth_element (sorted.begin(), sorted.begin() + m / 2, sorted.begin() + m);
    const float median = powerLevelDb (sorted[(size_t)(m / 2)]);

    // Band bin i at weight[i - lowBin + 1], with a 0 either side for the bins outside the band.
    std::array<float, kMaskBins + 2> level, weight, before;
    powerLevels (power + lowBin, level.data(), m);
    weight[0] = weight[(size_t)(m + 1)] = 0.0f;
    for (int i = 1; i <= m; ++i)
        weight[(size_t)i] = smoothstep (clamp01 ((level[(size_t)(i - 1)] - median) / 12.0f));

    // Two passes of 0.25, 0.5, 0.25 inside the band.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::copy (weight.begin(), weight.begin() + m + 2, before.begin());
        for (int i = 1; i <= m; ++i)
            weight[(size_t)i] =
                0.25f * before[(size_t)(i - 1)] + 0.5f * before[(size_t)i] + 0.25f * before[(size_t)(i + 1)];
    }

    std::fill (mask.begin(), mask.end(), 1.0f);
    std::array<float, kMaskBins> db;
    for (int i = 0; i < m; ++i)
        db[(size_t)i] = -depthDb * std::clamp (0.33f + 0.67f * weight[(size_t)(i + 1)], 0.0f, 1.0f);
    gainsFromDbFast (db.data(), mask.data() + lowBin, m);
    if (lowBin > 0)
        mask[(size_t)(lowBin - 1)] = std::sqrt (mask[(size_t)lowBin]);
    if (highBin <= kMaskBins - 2)
        mask[(size_t)(highBin + 1)] = std::sqrt (mask[(size_t)highBin]);
}
} // namespace sibbet::engine
