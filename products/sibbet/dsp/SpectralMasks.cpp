#include "products/sibbet/dsp/SpectralMasks.h"

#include "products/sibbet/dsp/SpectralMath.h"

#include <algorithm>
#include <cmath>

namespace sibbet::engine
{
namespace
{
// 10 log10 through the straight-line logarithm: the same but for the last bit.
float powerDb (float power) noexcept
{
    const auto db = (float)(4.3429448190325182 * logForLevels ((double)std::max (power, 1.0e-24f)));
    return std::max (db, -120.0f);
}
} // namespace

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
    // Below the edge the shape is 0 and an octave above it 1: one gain serves each of those runs.
    const float full = gainFromDbFast (-depthDb);
    for (int i = 0; i < kMaskBins; ++i)
    {
        const float s = shape[(size_t)i];
        mask[(size_t)i] = s == 0.0f ? 1.0f : (s == 1.0f ? full : gainFromDbFast (-depthDb * s));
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
    const float median = powerDb (sorted[(size_t)(m / 2)]);

    std::array<float, kMaskBins> weight{};
    for (int i = lowBin; i <= highBin; ++i)
        weight[(size_t)i] = smoothstep (clamp01 ((powerDb (power[i]) - median) / 12.0f));

    // Two passes of 0.25, 0.5, 0.25 inside the band; outside counts as 0.
    for (int pass = 0; pass < 2; ++pass)
    {
        float left = 0.0f; // the bin below before this pass
        for (int i = lowBin; i <= highBin; ++i)
        {
            const float here = weight[(size_t)i];
            const float right = i < highBin ? weight[(size_t)(i + 1)] : 0.0f;
            weight[(size_t)i] = 0.25f * left + 0.5f * here + 0.25f * right;
            left = here;
        }
    }

    for (int i = 0; i < kMaskBins; ++i)
        mask[(size_t)i] = 1.0f;
    for (int i = lowBin; i <= highBin; ++i)
        mask[(size_t)i] = gainFromDbFast (-depthDb * std::clamp (0.33f + 0.67f * weight[(size_t)i], 0.0f, 1.0f));
    if (lowBin > 0)
        mask[(size_t)(lowBin - 1)] = std::sqrt (mask[(size_t)lowBin]);
    if (highBin <= kMaskBins - 2)
        mask[(size_t)(highBin + 1)] = std::sqrt (mask[(size_t)highBin]);
}
} // namespace sibbet::engine
