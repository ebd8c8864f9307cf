// Both engines' tape pairs, all four channels, in their fast form and with
// their hiss alone: the float stages in the four lanes of one register, the
// head bumps in four doubles, each lane with TapeLanes' and TapeNoiseLanes'
// operations in their order, so each gives their bits.

#include "products/tarrow/dsp/MachineStageTapeLanes.h"
#include "products/tarrow/dsp/WidenFour.h"

#include "shared/dsp/core/SimdClones.h"

#include <emmintrin.h>
#include <type_traits>

namespace skerrow
{
namespace tapequad
{
using namespace bucketlanes;

inline Lanes quad (Lanes a, Lanes b) noexcept
{
    return (Lanes)_mm_movelh_ps ((__m128)a, (__m128)b);
}

inline Lanes highPair (Lanes x) noexcept
{
    return (Lanes)_mm_movehl_ps (_mm_setzero_ps(), (__m128)x);
}

// The lower pair, its upper lanes cleared by a mask (not a move the valgrind decoder may not know).
inline Lanes lowPair (Lanes x) noexcept
{
    return (Lanes)((LaneInts)x & LaneInts{ -1, -1, 0, 0 });
}

inline Doubles4 wide (Lanes x) noexcept
{
    return widenFour (x);
}

inline Lanes narrowFour (Doubles4 x) noexcept
{
    return __builtin_convertvector(x, Lanes);
}
} // namespace tapequad

TALVANE_SIMD_CLONES bool MachineStage::TapeQuad::chunk (const TapeLanes& a, const TapeLanes& b,
                                                        const TapeNoiseLanes& noiseA, const TapeNoiseLanes& noiseB,
                                                        TapeLanes::State& sA, TapeLanes::State& sB,
                                                        TapeNoiseLanes::State& nA, TapeNoiseLanes::State& nB,
                                                        float* const* y, int start, int count) noexcept
{
    using namespace tapequad;
    const auto form = noiseA.formFor (nA, count);
    if (!(a.fast && b.fast && form == noiseB.formFor (nB, count) &&
          (form == TapeNoiseLanes::hissOnly || form == TapeNoiseLanes::clear)))
        return false;

    const float* const u[] = { a.uL + start, a.uR + start, b.uL + start, b.uR + start };
    float* const out[] = { y[0] + start, y[1] + start, y[2] + start, y[3] + start };
    const Lanes emphasis = quad (a.emphasis, b.emphasis), gain = quad (a.gain, b.gain),
                keepEmphasis = quad (a.keepEmphasis, b.keepEmphasis), inverseGain = quad (a.inverseGain, b.inverseGain),
                heldCut = quad (a.heldCut, b.heldCut), heldKeep = quad (a.heldKeep, b.heldKeep),
                hissGlide = quad (noiseA.hissGlide, noiseB.hissGlide), hl = quad (noiseA.hl, noiseB.hl),
                boost = quad (noiseA.boost, noiseB.boost);
    const Doubles4 b0 = join (a.b0, b.b0), a1 = join (a.a1, b.a1), a2 = join (a.a2, b.a2),
                   bumpX1 = join (a.bumpX1, b.bumpX1), bumpX2 = join (a.bumpX2, b.bumpX2),
                   lpTarget = join (a.lpTarget, b.lpTarget), glide = join (a.glide, b.glide);
    Lanes e1 = quad (sA.a, sB.a), e2 = quad (sA.b, sB.b), p1 = quad (sA.p1, sB.p1), p2 = quad (sA.p2, sB.p2);
    Doubles4 lp = join (sA.lp, sB.lp), s1 = join (sA.s1, sB.s1), s2 = join (sA.s2, sB.s2);
    LaneBits rng{ nA.rng[0], nA.rng[1], nB.rng[0], nB.rng[1] };
    Lanes hs = quad (nA.hs, nB.hs);

    float sat[4 * TapeLanes::chunk];
    const auto emphasise = [&](Lanes x, int i) __attribute__ ((always_inline))
    {
        e1 += (x - e1) * emphasis;
        const Lanes p = (x + 0.9f * (x - e1)) * gain;
        __builtin_memcpy (sat + 4 * i, &p, sizeof (p));
    };
    // Four samples of the four inputs in four loads, turned into a register per sample.
    int first = 0;
    for (; first + 4 <= count; first += 4)
    {
        __m128 x0 = _mm_loadu_ps (u[0] + first), x1 = _mm_loadu_ps (u[1] + first), x2 = _mm_loadu_ps (u[2] + first),
               x3 = _mm_loadu_ps (u[3] + first);
        _MM_TRANSPOSE4_PS (x0, x1, x2, x3);
        emphasise ((Lanes)x0, first);
        emphasise ((Lanes)x1, first + 1);
        emphasise ((Lanes)x2, first + 2);
        emphasise ((Lanes)x3, first + 3);
    }
    for (; first < count; ++first)
        emphasise (Lanes{ u[0][first], u[1][first], u[2][first], u[3][first] }, first);
    tanhBlockFast (sat, sat, 4 * count);
    // The splices' phases in the lanes of one register, each stepped as TapeNoiseLanes::add steps it.
    Doubles4 phases{ nA.phaseL, nA.phaseR, nB.phaseL, nB.phaseR };
    const Doubles4 phaseSteps{ noiseA.stepL, noiseA.stepR, noiseB.stepL, noiseB.stepR };

    const auto run = [&](auto held, auto stepPhases) __attribute__ ((always_inline))
    {
        const auto step = [&](int i) __attribute__ ((always_inline))
        {
            Lanes s;
            __builtin_memcpy (&s, sat + 4 * i, sizeof (s));
            s = s * inverseGain;
            e2 = e2 * keepEmphasis + s * emphasis;
            const Lanes t = s - (s - e2) * (9.0f / 19.0f);
            const Doubles4 x = wide (t);
            const Doubles4 o = b0 * x + s1;
            const Doubles4 next1 = (bumpX1 * x + s2) - a1 * s1;
            s2 = bumpX2 * x - a2 * s1;
            s1 = next1;
            Lanes c = heldCut, keep = heldKeep;
            if constexpr (!decltype (held)::value)
            {
                lp += (lpTarget - lp) * glide;
                c = narrowFour (lp);
                keep = 1.0f - c;
            }
            p1 = p1 * keep + narrowFour (o) * c;
            p2 = p2 * keep + p1 * c;
            hs += (bipolarFour (rng) - hs) * hissGlide;
            if constexpr (decltype (stepPhases)::value)
                phases += phaseSteps;
            return p2 + hs * hl * boost;
        };
        // Four samples' outputs turned back into a register per channel, four stores.
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            __m128 v0 = (__m128)step (i), v1 = (__m128)step (i + 1), v2 = (__m128)step (i + 2),
                   v3 = (__m128)step (i + 3);
            _MM_TRANSPOSE4_PS (v0, v1, v2, v3);
            _mm_storeu_ps (out[0] + i, v0);
            _mm_storeu_ps (out[1] + i, v1);
            _mm_storeu_ps (out[2] + i, v2);
            _mm_storeu_ps (out[3] + i, v3);
        }
        for (; i < count; ++i)
        {
            const Lanes v = step (i);
            out[0][i] = v[0];
            out[1][i] = v[1];
            out[2][i] = v[2];
            out[3][i] = v[3];
        }
    };
    withSwitches (a.lowpassHeld && b.lowpassHeld, form == TapeNoiseLanes::clear, run);

    sA.a = lowPair (e1);
    sB.a = highPair (e1);
    sA.b = lowPair (e2);
    sB.b = highPair (e2);
    sA.p1 = lowPair (p1);
    sB.p1 = highPair (p1);
    sA.p2 = lowPair (p2);
    sB.p2 = highPair (p2);
    sA.lp = lowHalf (lp);
    sB.lp = highHalf (lp);
    sA.s1 = lowHalf (s1);
    sB.s1 = highHalf (s1);
    sA.s2 = lowHalf (s2);
    sB.s2 = highHalf (s2);
    nA.phaseL = phases[0];
    nA.phaseR = phases[1];
    nB.phaseL = phases[2];
    nB.phaseR = phases[3];
    nA.rng[0] = rng[0]; // the upper lanes stay 0
    nA.rng[1] = rng[1];
    nB.rng[0] = rng[2];
    nB.rng[1] = rng[3];
    nA.hs = lowPair (hs);
    nB.hs = highPair (hs);
    return true;
}
} // namespace skerrow
