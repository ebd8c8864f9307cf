#include "products/sibbet/dsp/SpectralMasks.h"

#include "products/sibbet/dsp/PowerSums.h"
#include "products/sibbet/dsp/SpectralMath.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sibbet::engine
{
#if defined(__GNUC__)
namespace
{
using Floats4 = float __attribute__ ((vector_size (16)));
using Ints4 = int __attribute__ ((vector_size (16)));
using Doubles4 = double __attribute__ ((vector_size (32)));
using Longs4 = long long __attribute__ ((vector_size (32)));
} // namespace
#endif

TALVANE_SIMD_CLONES void gainsFromDbFast (const float* db, float* gains, int count) noexcept
{
    int i = 0;
#if defined(__GNUC__)
    // Four at a time, gainFromDbFast's operations in the same order; its whole-number part fits 32 bits (within
    // +-127), so it goes through 32-bit integers.
    for (; i + 4 <= count; i += 4)
    {
        Floats4 d;
        std::memcpy (&d, db + i, sizeof (d));
        Doubles4 exponent = __builtin_convertvector(d / 20.0f, Doubles4);
        exponent = exponent < -10.0 ? -10.0 : exponent;
        exponent = 38.0 < exponent ? 38.0 : exponent;
        const Doubles4 x = exponent * 2.302585092994046;
        const Ints4 whole = __builtin_convertvector(x * 1.4426950408889634 + (x < 0.0 ? -0.5 : 0.5), Ints4);
        const Doubles4 k = __builtin_convertvector(whole, Doubles4);
        const Doubles4 r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
        const Doubles4 r2 = r * r, r4 = r2 * r2;
        const Doubles4 p = (1.0 + r) + r2 * (0.5 + r * (1.0 / 6.0)) +
                           r4 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0 + r * (1.0 / 5040.0))) +
                           r4 * r4 * (1.0 / 40320.0 + r * (1.0 / 362880.0));
        const Longs4 bits = __builtin_convertvector(whole + 1023, Longs4) << 52;
        Doubles4 scale;
        std::memcpy (&scale, &bits, sizeof (scale));
        const Floats4 g = __builtin_convertvector(p * scale, Floats4);
        const Floats4 gain = d <= -100.0f ? 0.0f : g;
        std::memcpy (gains + i, &gain, sizeof (gain));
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

namespace
{
// The (m / 2)-th smallest of m values (0-based), as nth_element finds it. Short bands count, for each value, the
// values below it and those not above it: the one it sits among is it. Long ones partition.
TALVANE_SIMD_CLONES float medianOf (const float* values, int m) noexcept
{
    const int k = m / 2;
    if (m <= 64)
    {
        for (int i = 0; i < m; ++i)
        {
            const float v = values[i];
            int below = 0, notAbove = 0;
            for (int j = 0; j < m; ++j)
            {
                below += values[j] < v ? 1 : 0;
                notAbove += values[j] <= v ? 1 : 0;
            }
            if (below <= k && k < notAbove)
                return v;
        }
    }
    std::array<float, kMaskBins> sorted;
    std::copy (values, values + m, sorted.begin());
    std::nth_element (sorted.begin(), sorted.begin() + k, sorted.begin() + m);
    return sorted[(size_t)k];
}
} // namespace

TALVANE_SIMD_CLONES void surgicalMask (Mask& mask, float depthDb, int lowBin, int highBin, const float* power) noexcept
{
    const int m = highBin - lowBin + 1;
    if (m <= 2)
    {
        splitMask (mask, depthDb, lowBin, highBin);
        return;
    }

    const float median = powerLevelDb (medianOf (power + lowBin, m));

    // Band bin i at weight[i - lowBin + 1], with a 0 either side for the bins outside the band.
    std::array<float, kMaskBins + 2> level, weight, smoothed;
    powerLevels (power + lowBin, level.data(), m);
    weight[0] = weight[(size_t)(m + 1)] = smoothed[0] = smoothed[(size_t)(m + 1)] = 0.0f;
    for (int i = 1; i <= m; ++i)
        weight[(size_t)i] = smoothstep (clamp01 ((level[(size_t)(i - 1)] - median) / 12.0f));

    // Two passes of 0.25, 0.5, 0.25 inside the band, there and back.
    const auto pass = [m] (const float* from, float* to)
    {
        for (int i = 1; i <= m; ++i)
            to[i] = 0.25f * from[i - 1] + 0.5f * from[i] + 0.25f * from[i + 1];
    };
    pass (weight.data(), smoothed.data());
    pass (smoothed.data(), weight.data());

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
