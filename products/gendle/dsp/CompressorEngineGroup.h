#pragma once

// The compressor's colour, gains and mix for four samples of every channel, from the gains the detector loop
// left: run after that loop, or inside it a few samples behind, where it fills the time each sample waits on the
// one before.

#include "products/gendle/dsp/CompressorEngine.h"
#include "products/gendle/dsp/CompressorLanes.h"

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

// The same for the feedback detector's samples that went its short way (sidechain listen aside): their gained input
// and the colour as its share of their level in dB (within a few dB, so its power needs no range reduction) in
// `chainOut`.
template <int n>
[[gnu::always_inline]] inline void CompressorEngine::colourAndMixShortGroup (float* const* channels, int j,
                                                                             int m) noexcept
{
    using namespace compressor_loop;
    auto& s = scratch;
    const Lanes go = loadLanes (s.outputGain + j), w = loadLanes (s.wet + j), bw = loadLanes (s.bypassWet + j);
    Lanes rows[4];
    for (int k = 0; k < 4; ++k)
        rows[k] = (Lanes)_mm_load_ps (s.chainOut[j + k]);
    transpose (rows[0], rows[1], rows[2], rows[3]);
    for (int c = 0; c < n; ++c)
    {
        const Lanes coloured = rows[c] * exp2Fraction (rows[2 + c] * 0.16609640f);
        _mm_store_ps (s.coloured[c] + j, (__m128)coloured);
        const Lanes d = loadLanes (dryBuffer.getReadPointer (c) + j);
        const Lanes r = d + (go * coloured - d) * w;
        const Lanes o = finiteOrZeroOf (d + (r - d) * bw);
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
    if constexpr (!fedBack)
        feedbackOffsetDb = 0.0f;
}
