// The air filters and the output peak followers (the duck's envelope beside
// them) of one engine or two in one loop, each channel with its operations in
// their order.

#include "products/tarrow/dsp/DelayVoice.h"

#include "products/tarrow/dsp/TanhLanes.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>

namespace skerrow
{
template <int count> void DelayVoice::airEngines (DelayVoice* const* e, int n) noexcept
{
    if constexpr (count == 2)
    {
        airEnginesInLanes (e[0], e[1], 0, n);
        return;
    }
    // Each channel's air and presence filters, every engine's in one loop.
    float a1[(size_t)count][2], a2[(size_t)count][2], high[(size_t)count][2];
    for (int v = 0; v < count; ++v)
        for (int c = 0; c < 2; ++c)
        {
            a1[v][c] = e[v]->air1[(size_t)c];
            a2[v][c] = e[v]->air2[(size_t)c];
            high[v][c] = e[v]->airHigh[(size_t)c];
        }
    for (int i = 0; i < n; ++i)
        for (int v = 0; v < count; ++v)
        {
            const auto& k = e[v]->blockControls;
            auto& l = e[v]->blockChannels[0];
            auto& r = e[v]->blockChannels[1];
            const float k8000 = e[v]->k8000;
            const float sL = l.side[i], sR = r.side[i];
            a1[v][0] += (sL - a1[v][0]) * k.airCoef[i];
            a1[v][1] += (sR - a1[v][1]) * k.airCoef[i];
            a2[v][0] += (a1[v][0] - a2[v][0]) * k.airCoef[i];
            a2[v][1] += (a1[v][1] - a2[v][1]) * k.airCoef[i];
            high[v][0] += (sL - high[v][0]) * k8000;
            high[v][1] += (sR - high[v][1]) * k8000;
            l.y[i] = sL + (a2[v][0] - sL) * k.airMix[i] + (sL - high[v][0]) * k.presence[i];
            r.y[i] = sR + (a2[v][1] - sR) * k.airMix[i] + (sR - high[v][1]) * k.presence[i];
            l.scratch[i] = l.y[i];
            r.scratch[i] = r.y[i];
        }
    for (int v = 0; v < count; ++v)
    {
        e[v]->air1 = { a1[v][0], a1[v][1] };
        e[v]->air2 = { a2[v][0], a2[v][1] };
        e[v]->airHigh = { high[v][0], high[v][1] };
    }
}

// f (std::true_type) where held, else f (std::false_type).
template <typename F> __attribute__ ((always_inline)) inline void withHeld (bool held, F&& f) noexcept
{
    if (held)
        f (std::true_type{});
    else
        f (std::false_type{});
}

// airEngines for two engines: the four channels' filters in the lanes of one register (a's left and right, then
// b's), each lane with a channel's operations in their order; four samples at a time turned from rows into columns
// and back.
struct DelayVoice::AirLanes
{
    BlockChannel &al, &ar, &bl, &br;
    const BlockControls &ka, &kb;
    __m128 a1, a2, high;
    const __m128 k8000;
    // Over a block where both engines hold their controls, each control's two values, once.
    const bool held;
    const __m128 heldCoef, heldMix, heldPresence;

    AirLanes (DelayVoice& a, DelayVoice& b, int n) noexcept
        : al (a.blockChannels[0]), ar (a.blockChannels[1]), bl (b.blockChannels[0]), br (b.blockChannels[1]),
          ka (a.blockControls), kb (b.blockControls), a1 (_mm_setr_ps (a.air1[0], a.air1[1], b.air1[0], b.air1[1])),
          a2 (_mm_setr_ps (a.air2[0], a.air2[1], b.air2[0], b.air2[1])),
          high (_mm_setr_ps (a.airHigh[0], a.airHigh[1], b.airHigh[0], b.airHigh[1])),
          k8000 (_mm_setr_ps (a.k8000, a.k8000, b.k8000, b.k8000)), held (a.heldCount >= n && b.heldCount >= n),
          heldCoef (controls (ka.airCoef, kb.airCoef, 0)), heldMix (controls (ka.airMix, kb.airMix, 0)),
          heldPresence (controls (ka.presence, kb.presence, 0))
    {
    }

    // Each engine's control for both its lanes.
    static __attribute__ ((always_inline)) __m128 controls (const float* x, const float* y, int i) noexcept
    {
        return _mm_movelh_ps (_mm_set1_ps (x[i]), _mm_set1_ps (y[i]));
    }

    template <bool isHeld> __attribute__ ((always_inline)) __m128 step (__m128 s, int i) noexcept
    {
        const __m128 coef = isHeld ? heldCoef : controls (ka.airCoef, kb.airCoef, i),
                     mix = isHeld ? heldMix : controls (ka.airMix, kb.airMix, i),
                     presence = isHeld ? heldPresence : controls (ka.presence, kb.presence, i);
        a1 = _mm_add_ps (a1, _mm_mul_ps (_mm_sub_ps (s, a1), coef));
        a2 = _mm_add_ps (a2, _mm_mul_ps (_mm_sub_ps (a1, a2), coef));
        high = _mm_add_ps (high, _mm_mul_ps (_mm_sub_ps (s, high), k8000));
        return _mm_add_ps (_mm_add_ps (s, _mm_mul_ps (_mm_sub_ps (a2, s), mix)),
                           _mm_mul_ps (_mm_sub_ps (s, high), presence));
    }

    // Samples i..i + 3.
    template <bool isHeld> __attribute__ ((always_inline)) void four (int i) noexcept
    {
        __m128 s0 = _mm_loadu_ps (al.side + i), s1 = _mm_loadu_ps (ar.side + i), s2 = _mm_loadu_ps (bl.side + i),
               s3 = _mm_loadu_ps (br.side + i);
        _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds sample i of the four channels
        __m128 y0 = step<isHeld> (s0, i), y1 = step<isHeld> (s1, i + 1), y2 = step<isHeld> (s2, i + 2),
               y3 = step<isHeld> (s3, i + 3);
        _MM_TRANSPOSE4_PS (y0, y1, y2, y3); // back to a channel per register
        const __m128 y[] = { y0, y1, y2, y3 };
        float* const outs[2][4] = { { al.y, ar.y, bl.y, br.y }, { al.scratch, ar.scratch, bl.scratch, br.scratch } };
        for (const auto& out : outs)
            for (int c = 0; c < 4; ++c)
                _mm_storeu_ps (out[c] + i, y[c]);
    }

    // Samples from..n, from a multiple of four.
    template <bool isHeld> __attribute__ ((always_inline)) void run (int from, int n) noexcept
    {
        int i = from;
        for (; i + 4 <= n; i += 4)
            four<isHeld> (i);
        for (; i < n; ++i)
        {
            alignas (16) float y[4];
            _mm_store_ps (y, step<isHeld> (_mm_setr_ps (al.side[i], ar.side[i], bl.side[i], br.side[i]), i));
            float* const outs[2][4] = { { al.y, ar.y, bl.y, br.y },
                                        { al.scratch, ar.scratch, bl.scratch, br.scratch } };
            for (const auto& out : outs)
                for (int c = 0; c < 4; ++c)
                    out[c][i] = y[c];
        }
    }

    void store (DelayVoice& a, DelayVoice& b) const noexcept
    {
        alignas (16) float f[3][4];
        _mm_store_ps (f[0], a1);
        _mm_store_ps (f[1], a2);
        _mm_store_ps (f[2], high);
        a.air1 = { f[0][0], f[0][1] };
        b.air1 = { f[0][2], f[0][3] };
        a.air2 = { f[1][0], f[1][1] };
        b.air2 = { f[1][2], f[1][3] };
        a.airHigh = { f[2][0], f[2][1] };
        b.airHigh = { f[2][2], f[2][3] };
    }
};

// followPeaksAndDuck's lanes: a's output follower, b's, the duck's envelope (its gain beside it in lane 2 of a
// second register); each lane with its own form's operations in their order, four samples at a time turned into
// columns.
struct DelayVoice::PeakLanes
{
    const float *peaksA, *peaksB, *inL, *inR;
    float* gains;
    const __m128 rise, fall, four = _mm_set1_ps (4.0f), one = _mm_set1_ps (1.0f), depth, glide;
    __m128 follower, gain;

    // The peaks from outputPeaks + peaksAt.
    PeakLanes (const DelayVoice& a, const DelayVoice& b, int peaksAt, const float* left, const float* right,
               const DuckFollower& duck, float* duckGains) noexcept
        : peaksA (a.outputPeaks + peaksAt), peaksB (b.outputPeaks + peaksAt), inL (left), inR (right),
          gains (duckGains), rise (_mm_setr_ps (0.4f, 0.4f, duck.attackCoef, 0.0f)),
          fall (_mm_setr_ps (0.008f, 0.008f, duck.releaseCoef, 0.0f)), depth (_mm_set1_ps (duck.amount)),
          glide (_mm_set1_ps (duck.gainCoef)), follower (_mm_setr_ps (a.outputPeak, b.outputPeak, duck.envelope, 0.0f)),
          gain (_mm_set1_ps (duck.gain))
    {
    }

    __attribute__ ((always_inline)) __m128 step (__m128 in) noexcept
    {
        // The rise or the fall as a vector pick, one blend where the build has it: the follower's chain is the
        // longest of the air and peak lanes, and waits on one operation less than with a mask's and, andnot and or.
        typedef float Floats4 __attribute__ ((vector_size (16)));
        const Floats4 coefficient = (Floats4)in > (Floats4)follower ? (Floats4)rise : (Floats4)fall;
        follower = _mm_add_ps (follower, _mm_mul_ps (_mm_sub_ps (in, follower), (__m128)coefficient));
        gain = _mm_add_ps (gain, _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (one, _mm_mul_ps (follower, depth)), gain), glide));
        return gain;
    }

    __attribute__ ((always_inline)) __m128 duckIn (__m128 l, __m128 r) const noexcept
    {
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        return _mm_min_ps (_mm_mul_ps (four, _mm_max_ps (_mm_and_ps (l, magnitude), _mm_and_ps (r, magnitude))), one);
    }

    // Samples i..i + 3.
    __attribute__ ((always_inline)) void fourAt (int i) noexcept
    {
        __m128 s0 = _mm_loadu_ps (peaksA + i), s1 = _mm_loadu_ps (peaksB + i),
               s2 = duckIn (_mm_loadu_ps (inL + i), _mm_loadu_ps (inR + i)), s3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds sample i of the three followers
        __m128 g0 = step (s0), g1 = step (s1), g2 = step (s2), g3 = step (s3);
        _MM_TRANSPOSE4_PS (g0, g1, g2, g3); // g2 holds the duck's gains of the four samples
        _mm_storeu_ps (gains + i, g2);
    }

    // Samples from..n, from a multiple of four.
    __attribute__ ((always_inline)) void run (int from, int n) noexcept
    {
        int i = from;
        for (; i + 4 <= n; i += 4)
            fourAt (i);
        for (; i < n; ++i)
        {
            const __m128 d = duckIn (_mm_set_ss (inL[i]), _mm_set_ss (inR[i]));
            alignas (16) float g[4];
            _mm_store_ps (g, step (_mm_setr_ps (peaksA[i], peaksB[i], _mm_cvtss_f32 (d), 0.0f)));
            gains[i] = g[2];
        }
    }

    void store (DelayVoice& a, DelayVoice& b, DuckFollower& duck) const noexcept
    {
        alignas (16) float f[4], g[4];
        _mm_store_ps (f, follower);
        _mm_store_ps (g, gain);
        a.outputPeak = f[0];
        b.outputPeak = f[1];
        duck.envelope = f[2];
        duck.gain = g[2];
    }
};

TALVANE_SIMD_CLONES void DelayVoice::airEnginesInLanes (DelayVoice* a, DelayVoice* b, int from, int n) noexcept
{
    AirLanes air (*a, *b, n);
    withHeld (
        air.held, [&](auto isHeld) __attribute__ ((always_inline)) { air.run<decltype (isHeld)::value> (from, n); });
    air.store (*a, *b);
}

template <int count> void DelayVoice::followOutputPeaks (DelayVoice* const* e, int n) noexcept
{
    // peak > follower ? 0.4 : 0.008 as a mask, not a branch: noise would mispredict it.
    const __m128 rise = _mm_set_ss (0.4f), fall = _mm_set_ss (0.008f);
    __m128 follower[(size_t)count];
    for (int v = 0; v < count; ++v)
        follower[v] = _mm_set_ss (e[v]->outputPeak);
    for (int i = 0; i < n; ++i)
        for (int v = 0; v < count; ++v)
        {
            const __m128 peak = _mm_load_ss (e[v]->outputPeaks + i);
            const __m128 up = _mm_cmpgt_ss (peak, follower[v]);
            const __m128 coefficient = _mm_or_ps (_mm_and_ps (up, rise), _mm_andnot_ps (up, fall));
            follower[v] = _mm_add_ss (follower[v], _mm_mul_ss (_mm_sub_ss (peak, follower[v]), coefficient));
        }
    for (int v = 0; v < count; ++v)
        e[v]->outputPeak = _mm_cvtss_f32 (follower[v]);
}

TALVANE_SIMD_CLONES void DelayVoice::followPeaksAndDuck (DelayVoice* a, DelayVoice* b, const float* inL,
                                                         const float* inR, DuckFollower& duck, float* gains,
                                                         int peaksAt, int n) noexcept
{
    PeakLanes peaks (*a, *b, peaksAt, inL, inR, duck, gains);
    peaks.run (0, n);
    peaks.store (*a, *b, duck);
}

TALVANE_SIMD_CLONES void DelayVoice::airBesidePeaksAndDuck (DelayVoice* a, DelayVoice* b, int airFrom, int n,
                                                            const float* inL, const float* inR, DuckFollower& duck,
                                                            float* gains, int peaksAt, int peakSamples) noexcept
{
    AirLanes air (*a, *b, n);
    PeakLanes peaks (*a, *b, peaksAt, inL, inR, duck, gains);
    const int together = std::min (n - airFrom, peakSamples) / 4 * 4;
    withHeld (
        air.held, [&](auto isHeld) __attribute__ ((always_inline)) {
            for (int i = 0; i < together; i += 4)
            {
                air.four<decltype (isHeld)::value> (airFrom + i);
                peaks.fourAt (i);
            }
            air.run<decltype (isHeld)::value> (airFrom + together, n);
        });
    peaks.run (together, peakSamples);
    air.store (*a, *b);
    peaks.store (*a, *b, duck);
}

template void DelayVoice::airEngines<1> (DelayVoice* const*, int) noexcept;
template void DelayVoice::airEngines<2> (DelayVoice* const*, int) noexcept;
template void DelayVoice::followOutputPeaks<1> (DelayVoice* const*, int) noexcept;
template void DelayVoice::followOutputPeaks<2> (DelayVoice* const*, int) noexcept;
} // namespace skerrow
