#pragma once

// The compressor's colour, gains and mix for four samples of every channel, from the gains the detector loop
// left: run after that loop, or inside it a few samples behind, where it fills the time each sample waits on the
// one before.

#include "products/gendle/dsp/CompressorEngine.h"
#include "products/gendle/dsp/CompressorLanes.h"
#include "products/gendle/dsp/CompressorWideLanes.h"

#include <algorithm>

// Samples j to j + 3 (those below m written out). Feedback modes listen to what the detector hears: the output one
// sample late.
template <int Mode, int n, bool fedBack>
[[gnu::always_inline]] inline void CompressorEngine::colourAndMixGroup (float* const* channels, int j, int m) noexcept
{
    using namespace compressor_loop;
    auto& s = scratch;
    const float fetBase = 0.25f + 0.02f * std::max (0.0f, cell.input);
    const float fetScale = plan.fetAll ? 2.5f : 1.0f;
    if constexpr (fedBack && n == 2)
        if (!cell.scListen)
        {
            // Both channels in one eight-lane vector, the same arithmetic lane by lane.
            using namespace compressor_wide;
            // The loop's own colour, its drive in the denominator (the drive lies above 0.12 there, so the colour
            // always applies).
            const Wide coloured = loadWide (s.tanhNumerator[0] + j, s.tanhNumerator[1] + j) /
                                  loadWide (s.tanhDenominator[0] + j, s.tanhDenominator[1] + j);
            _mm_store_ps (s.coloured[0] + j, (__m128)lowOf (coloured));
            _mm_store_ps (s.coloured[1] + j, (__m128)highOf (coloured));
            const Wide d = loadWide (dryBuffer.getReadPointer (0) + j, dryBuffer.getReadPointer (1) + j);
            const Wide r =
                d + (loadWide (s.outputGain + j, s.outputGain + j) * coloured - d) * loadWide (s.wet + j, s.wet + j);
            const Wide o = compressor_wide::finiteOrZeroOf (d + (r - d) * loadWide (s.bypassWet + j, s.bypassWet + j));
            for (int c = 0; c < 2; ++c)
            {
                const Lanes half = c == 0 ? lowOf (o) : highOf (o);
                if (j + 4 <= m)
                    _mm_storeu_ps (channels[c] + j, (__m128)half);
                else
                {
                    float out[4];
                    _mm_storeu_ps (out, (__m128)half);
                    std::copy (out, out + (m - j), channels[c] + j);
                }
            }
            return;
        }
    for (int c = 0; c < n; ++c)
    {
        const float* dry = dryBuffer.getReadPointer (c);
        float* y = s.coloured[c];
        const Lanes g = loadLanes (s.gainDb[c] + j);
        const Lanes gain = (Lanes)((LaneInts)exp2ShortInRange (g * 0.16609640f) & (LaneInts)(g > kLoopFloorDb));
        const Lanes coloured = colourValueOf<Mode> (gain * loadLanes (s.input[c] + j), -g, fetBase, fetScale);
        _mm_store_ps (y + j, (__m128)coloured);

        const Lanes d = loadLanes (dry + j);
        Lanes r;
        if (cell.scListen)
        {
            if constexpr (fedBack)
                r = Lanes{ j == 0 ? feedback[(size_t)c] : y[j - 1], y[j], y[j + 1], y[j + 2] };
            else
                r = loadLanes (s.listen[c] + j);
        }
        else
            r = d + (loadLanes (s.outputGain + j) * coloured - d) * loadLanes (s.wet + j);
        const Lanes o = finiteOrZeroOf (d + (r - d) * loadLanes (s.bypassWet + j));
        if (j + 4 <= m)
            _mm_storeu_ps (channels[c] + j, (__m128)o);
        else
        {
            float out[4];
            _mm_storeu_ps (out, (__m128)o);
            std::copy (out, out + (m - j), channels[c] + j);
        }
    }
}

// After a part's last group: the output's last sample (and, feeding forward, its level) for the next part.
template <int n, bool fedBack> inline void CompressorEngine::endColour (int m) noexcept
{
    using namespace compressor_loop;
    for (int c = 0; c < n; ++c)
    {
        const float last = scratch.coloured[c][m - 1];
        feedback[(size_t)c] = last;
        if constexpr (!fedBack)
            feedbackDb[(size_t)c] = decibelsShort (absOf (splat (last)))[0];
    }
}
