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
        // Left and right side by side, and sections that take the same coefficients at the same point of the
        // chain side by side too (lanes 0-1 and 2-3): the same operations on each channel as below.
        struct Lanes
        {
            __m128 a, b;
        };
        const auto pair = [] (float l0, float r0, float l1, float r1) { return _mm_setr_ps (l0, r0, l1, r1); };
        const auto store = [] (__m128 v, float& l0, float& r0, float& l1, float& r1)
        {
            alignas (16) float out[4];
            _mm_store_ps (out, v);
            l0 = out[0];
            r0 = out[1];
            l1 = out[2];
            r1 = out[3];
        };
        const auto lowHalves = [] (__m128 low, __m128 high) { return _mm_movelh_ps (low, high); };
        const auto lowOfFirstHighOfSecond = [] (__m128 first, __m128 second)
        { return _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 2, 1, 0)); };
        const auto highHalves = [] (__m128 low, __m128 high)
        { return _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 2, 3, 2)); };
        const __m128 vgLo = _mm_set1_ps (gLo), vhLo = _mm_set1_ps (hLo), vgHi = _mm_set1_ps (gHi),
                     vhHi = _mm_set1_ps (hHi), vr2 = _mm_set1_ps (r2), ve = _mm_set1_ps (e);
        struct Outputs
        {
            __m128 high, band, low;
        };
        const auto section = [vr2] (__m128 x, Lanes& s, __m128 g, __m128 h)
        {
            const __m128 yH = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (_mm_add_ps (vr2, g), s.a)), s.b), h);
            const __m128 yB = _mm_add_ps (_mm_mul_ps (g, yH), s.a);
            s.a = _mm_add_ps (_mm_mul_ps (g, yH), yB);
            const __m128 yL = _mm_add_ps (_mm_mul_ps (g, yB), s.b);
            s.b = _mm_add_ps (_mm_mul_ps (g, yB), yL);
            return Outputs{ yH, yB, yL };
        };
        auto& l = lowPassLo;
        auto& hp = highPassLo;
        auto& lh = lowPassHi;
        auto& hh = highPassHi;
        auto& ap = allPassHi;
        // firstLo: the low-pass's and high-pass's shared first section at the low cutoff (lanes 0-1);
        // lowAndAbove: the low-pass's second section and the high-pass's; turnAndUpper: the all-pass and the
        // first section shared by the band's low-pass and the high band's high-pass; bandAndHigh: their second
        // sections.
        Lanes firstLo{ pair (l[0].s1, l[1].s1, 0.0f, 0.0f), pair (l[0].s2, l[1].s2, 0.0f, 0.0f) };
        Lanes lowAndAbove{ pair (l[0].s3, l[1].s3, hp[0].s3, hp[1].s3), pair (l[0].s4, l[1].s4, hp[0].s4, hp[1].s4) };
        Lanes turnAndUpper{ pair (ap[0].s1, ap[1].s1, lh[0].s1, lh[1].s1),
                            pair (ap[0].s2, ap[1].s2, lh[0].s2, lh[1].s2) };
        Lanes bandAndHigh{ pair (lh[0].s3, lh[1].s3, hh[0].s3, hh[1].s3),
                           pair (lh[0].s4, lh[1].s4, hh[0].s4, hh[1].s4) };

        for (int i = 0; i < n; ++i)
        {
            const __m128 in = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
            const auto first = section (in, firstLo, vgLo, vhLo);
            // lanes 0-1: low-passed twice; lanes 2-3: above the low cutoff
            const auto second = section (lowHalves (first.low, first.high), lowAndAbove, vgLo, vhLo);
            const auto third = section (lowOfFirstHighOfSecond (second.low, second.high), turnAndUpper, vgHi, vhHi);
            const __m128 lowPart = _mm_add_ps (_mm_sub_ps (third.low, _mm_mul_ps (vr2, third.band)), third.high);
            const auto fourth = section (highHalves (third.low, third.high), bandAndHigh, vgHi, vhHi);
            const __m128 bandPart = fourth.low, highPart = _mm_movehl_ps (fourth.high, fourth.high);
            const __m128 out = _mm_add_ps (_mm_add_ps (lowPart, _mm_mul_ps (ve, bandPart)), highPart);
            _mm_store_ss (left + i, out);
            _mm_store_ss (right + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
            if (removedLeft != nullptr)
            {
                const __m128 removedPart = _mm_sub_ps (_mm_add_ps (_mm_add_ps (lowPart, bandPart), highPart), in);
                _mm_store_ss (removedLeft + i, removedPart);
                _mm_store_ss (removedRight + i, _mm_shuffle_ps (removedPart, removedPart, _MM_SHUFFLE (1, 1, 1, 1)));
            }
        }

        float unused;
        store (firstLo.a, l[0].s1, l[1].s1, unused, unused);
        store (firstLo.b, l[0].s2, l[1].s2, unused, unused);
        store (lowAndAbove.a, l[0].s3, l[1].s3, hp[0].s3, hp[1].s3);
        store (lowAndAbove.b, l[0].s4, l[1].s4, hp[0].s4, hp[1].s4);
        store (turnAndUpper.a, ap[0].s1, ap[1].s1, lh[0].s1, lh[1].s1);
        store (turnAndUpper.b, ap[0].s2, ap[1].s2, lh[0].s2, lh[1].s2);
        store (bandAndHigh.a, lh[0].s3, lh[1].s3, hh[0].s3, hh[1].s3);
        store (bandAndHigh.b, lh[0].s4, lh[1].s4, hh[0].s4, hh[1].s4);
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
