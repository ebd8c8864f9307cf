/*
 * Builds per-bin gain masks that cut by up to depthDb, in three shapes: a rising shelf, a flat
 * band, and a band that cuts its peaks hardest. The surgical form falls back to the flat one for
 * narrow bands. Each function overwrites the whole mask.
 */
#include "tests/products/sibbet/reference/ReferenceSpectralMasks.h"

#include "tests/products/sibbet/reference/ReferenceSpectralMath.h"

#include <algorithm>
#include <cmath>

namespace sibbetref
{
namespace
{
float powerDb (float power) noexcept
{
    return std::max (10.0f * std::log10 (std::max (power, 1.0e-24f)), -120.0f);
}
} // namespace

// No cut up to lowBin, full depth from an octave above it. Half an octave up, smoothstep gives
// 0.5, so a 12 dB depth cuts 6 dB there. With lowBin 0 the mask is 1 throughout.
void smoothMask (Mask& mask, float depthDb, int lowBin, float binWidth) noexcept
{
    const float edge = (float)lowBin * binWidth;
    for (int i = 0; i < kMaskBins; ++i)
    {
        const float f = (float)i * binWidth;
        const float o = (f > edge && edge > 0.0f) ? clamp01 (std::log2 (f / edge)) : 0.0f;
        mask[(size_t)i] = gainFromDb (-depthDb * smoothstep (o));
    }
}

void splitMask (Mask& mask, float depthDb, int lowBin, int highBin) noexcept
{
    const float a = gainFromDb (-depthDb);
    for (int i = 0; i < kMaskBins; ++i)
        mask[(size_t)i] = (i >= lowBin && i <= highBin) ? a : 1.0f;
    // The square root halves the cut in dB: beside a 12 dB band the neighbour gets 6 dB.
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

    // nth_element reorders its range, so it works on a copy. For an even count this takes the
    // upper middle: the third smallest of four.
    std::array<float, kMaskBins> sorted{};
    std::copy (power + lowBin, power + highBin + 1, sorted.begin());
    std::nth_element (sorted.begin(), sorted.begin() + m / 2, sorted.begin() + m);
    const float median = powerDb (sorted[(size_t)(m / 2)]);

    std::array<float, kMaskBins> weight{};
    for (int i = lowBin; i <= highBin; ++i)
        weight[(size_t)i] = smoothstep (clamp01 ((powerDb (power[i]) - median) / 12.0f));

    // Two passes of 0.25, 0.5, 0.25 inside the band; outside counts as 0.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The copy keeps a bin from reading a left neighbour already smoothed in this pass.
        const auto before = weight;
        for (int i = lowBin; i <= highBin; ++i)
        {
            const float left = i > lowBin ? before[(size_t)(i - 1)] : 0.0f;
            const float right = i < highBin ? before[(size_t)(i + 1)] : 0.0f;
            weight[(size_t)i] = 0.25f * left + 0.5f * before[(size_t)i] + 0.25f * right;
        }
    }

    for (int i = 0; i < kMaskBins; ++i)
        mask[(size_t)i] = 1.0f;
    // Bins of weight 0 still get a third of the depth. A lone peak of weight 1 well inside the
    // band smooths to 0.375, giving a share of 0.58: about 7 dB of 12.
    for (int i = lowBin; i <= highBin; ++i)
        mask[(size_t)i] = gainFromDb (-depthDb * std::clamp (0.33f + 0.67f * weight[(size_t)i], 0.0f, 1.0f));
    if (lowBin > 0)
        mask[(size_t)(lowBin - 1)] = std::sqrt (mask[(size_t)lowBin]);
    if (highBin <= kMaskBins - 2)
        mask[(size_t)(highBin + 1)] = std::sqrt (mask[(size_t)highBin]);
}
} // namespace sibbetref
