// The Live path's band split: its cutoffs and both channels in one pass.

#include "products/sibbet/dsp/SibbetEngine.h"

#include "products/sibbet/dsp/SpectralMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sibbet::engine
{
void SibbetEngine::setBandSplitCutoffs (size_t ch) noexcept
{
    const float lo = safeCutoff (params.bandLoHz), hi = safeCutoff (params.bandHiHz);
    lowPassLo[ch].setCutoff (lo, sampleRate);
    highPassLo[ch].setCutoff (lo, sampleRate);
    lowPassHi[ch].setCutoff (hi, sampleRate);
    highPassHi[ch].setCutoff (hi, sampleRate);
    allPassHi[ch].setCutoff (hi, sampleRate);
}

// The band split of processLive for both channels in one pass. A low-pass and a
// high-pass at one cutoff fed the same signal go through the same first section
// in the same states, so each pair runs that section once and hands its states
// to the other at the end; otherwise the same operations as processLive.
void SibbetEngine::processBandSplitPair (float* left, float* right, int n, float* removedLeft,
                                         float* removedRight) noexcept
{
    const float c = commandedDepthDb > liveDepthDb ? attackCoef : releaseCoef;
    liveDepthDb = (1.0f - c) * commandedDepthDb + c * liveDepthDb;
    setBandSplitCutoffs (0);
    setBandSplitCutoffs (1);

    const float e = gainFromDb (-liveDepthDb);
    const float gLo = lowPassLo[0].g, hLo = lowPassLo[0].h, gHi = lowPassHi[0].g, hHi = lowPassHi[0].h;
    const float r2 = lowPassLo[0].r2;
#if defined(__SSE2__)
    {
        // Left and right as the two low lanes: the same operations, both channels at once.
        struct Lanes
        {
            __m128 a, b;
        };
        const auto load = [] (float l, float r) { return _mm_setr_ps (l, r, 0.0f, 0.0f); };
        const auto store = [] (__m128 v, float& l, float& r)
        {
            alignas (16) float out[4];
            _mm_store_ps (out, v);
            l = out[0];
            r = out[1];
        };
        const __m128 vgLo = _mm_set1_ps (gLo), vhLo = _mm_set1_ps (hLo), vgHi = _mm_set1_ps (gHi),
                     vhHi = _mm_set1_ps (hHi), vr2 = _mm_set1_ps (r2), ve = _mm_set1_ps (e);
        const auto section = [vr2] (__m128 x, Lanes& s, __m128 g, __m128 h, __m128& band, __m128& low)
        {
            const __m128 yH = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (_mm_add_ps (vr2, g), s.a)), s.b), h);
            const __m128 yB = _mm_add_ps (_mm_mul_ps (g, yH), s.a);
            s.a = _mm_add_ps (_mm_mul_ps (g, yH), yB);
            const __m128 yL = _mm_add_ps (_mm_mul_ps (g, yB), s.b);
            s.b = _mm_add_ps (_mm_mul_ps (g, yB), yL);
            band = yB;
            low = yL;
            return yH;
        };
        auto& l = lowPassLo;
        auto& hp = highPassLo;
        auto& lh = lowPassHi;
        auto& hh = highPassHi;
        auto& ap = allPassHi;
        Lanes firstLo{ load (l[0].s1, l[1].s1), load (l[0].s2, l[1].s2) };
        Lanes secondLo{ load (l[0].s3, l[1].s3), load (l[0].s4, l[1].s4) };
        Lanes secondHp{ load (hp[0].s3, hp[1].s3), load (hp[0].s4, hp[1].s4) };
        Lanes turn{ load (ap[0].s1, ap[1].s1), load (ap[0].s2, ap[1].s2) };
        Lanes firstHi{ load (lh[0].s1, lh[1].s1), load (lh[0].s2, lh[1].s2) };
        Lanes secondLh{ load (lh[0].s3, lh[1].s3), load (lh[0].s4, lh[1].s4) };
        Lanes secondHh{ load (hh[0].s3, hh[1].s3), load (hh[0].s4, hh[1].s4) };

        for (int i = 0; i < n; ++i)
        {
            const __m128 in = load (left[i], right[i]);
            __m128 band, low, unused;
            const __m128 high1 = section (in, firstLo, vgLo, vhLo, band, low);
            section (low, secondLo, vgLo, vhLo, unused, low);
            const __m128 aboveLo = section (high1, secondHp, vgLo, vhLo, unused, unused);
            const __m128 turnedHigh = section (low, turn, vgHi, vhHi, band, low);
            const __m128 lowPart = _mm_add_ps (_mm_sub_ps (low, _mm_mul_ps (vr2, band)), turnedHigh);
            const __m128 upperHigh = section (aboveLo, firstHi, vgHi, vhHi, unused, low);
            __m128 bandPart;
            section (low, secondLh, vgHi, vhHi, unused, bandPart);
            const __m128 highPart = section (upperHigh, secondHh, vgHi, vhHi, unused, unused);
            const __m128 out = _mm_add_ps (_mm_add_ps (lowPart, _mm_mul_ps (ve, bandPart)), highPart);
            store (out, left[i], right[i]);
            if (removedLeft != nullptr)
                store (_mm_sub_ps (_mm_add_ps (_mm_add_ps (lowPart, bandPart), highPart), in), removedLeft[i],
                       removedRight[i]);
        }

        store (firstLo.a, l[0].s1, l[1].s1);
        store (firstLo.b, l[0].s2, l[1].s2);
        store (secondLo.a, l[0].s3, l[1].s3);
        store (secondLo.b, l[0].s4, l[1].s4);
        store (secondHp.a, hp[0].s3, hp[1].s3);
        store (secondHp.b, hp[0].s4, hp[1].s4);
        store (turn.a, ap[0].s1, ap[1].s1);
        store (turn.b, ap[0].s2, ap[1].s2);
        store (firstHi.a, lh[0].s1, lh[1].s1);
        store (firstHi.b, lh[0].s2, lh[1].s2);
        store (secondLh.a, lh[0].s3, lh[1].s3);
        store (secondLh.b, lh[0].s4, lh[1].s4);
        store (secondHh.a, hh[0].s3, hh[1].s3);
        store (secondHh.b, hh[0].s4, hh[1].s4);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            hp[ch].s1 = l[ch].s1;
            hp[ch].s2 = l[ch].s2;
            hh[ch].s1 = lh[ch].s1;
            hh[ch].s2 = lh[ch].s2;
        }
        return;
    }
#endif
    float* const data[2] = { left, right };
    float* const removedParts[2] = { removedLeft, removedRight };

    for (size_t ch = 0; ch < 2; ++ch)
    {
        auto& lpA = lowPassLo[ch];
        auto& hpA = highPassLo[ch];
        auto& lpB = lowPassHi[ch];
        auto& hpB = highPassHi[ch];
        auto& apB = allPassHi[ch];
        float* x = data[ch];
        float* removedPart = removedParts[ch];
        for (int i = 0; i < n; ++i)
        {
            const float in = x[i];
            const auto first = LinkwitzRiley::section (in, lpA.s1, lpA.s2, gLo, hLo, r2);
            const float lowPassed = LinkwitzRiley::section (first.low, lpA.s3, lpA.s4, gLo, hLo, r2).low;
            const float aboveLo = LinkwitzRiley::section (first.high, hpA.s3, hpA.s4, gLo, hLo, r2).high;
            const auto turned = LinkwitzRiley::section (lowPassed, apB.s1, apB.s2, gHi, hHi, r2);
            const float low = turned.low - r2 * turned.band + turned.high;
            const auto upper = LinkwitzRiley::section (aboveLo, lpB.s1, lpB.s2, gHi, hHi, r2);
            const float band = LinkwitzRiley::section (upper.low, lpB.s3, lpB.s4, gHi, hHi, r2).low;
            const float high = LinkwitzRiley::section (upper.high, hpB.s3, hpB.s4, gHi, hHi, r2).high;
            x[i] = low + e * band + high;
            if (removedPart != nullptr)
                removedPart[i] = (low + band + high) - in;
        }
        hpA.s1 = lpA.s1;
        hpA.s2 = lpA.s2;
        hpB.s1 = lpB.s1;
        hpB.s2 = lpB.s2;
    }
}
} // namespace sibbet::engine
