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
    for (int i = 0; i < count; ++i)
    {
        const Lanes x{ u[0][i], u[1][i], u[2][i], u[3][i] };
        e1 += (x - e1) * emphasis;
        const Lanes p = (x + 0.9f * (x - e1)) * gain;
        __builtin_memcpy (sat + 4 * i, &p, sizeof (p));
    }
    tanhBlockFast (sat, sat, 4 * count);

    const auto run = [&](auto held, auto phases) __attribute__ ((always_inline))
    {
        for (int i = 0; i < count; ++i)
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
            const Lanes v = p2 + hs * hl * boost;
            if constexpr (decltype (phases)::value)
            {
                nA.phaseL += noiseA.stepL;
                nA.phaseR += noiseA.stepR;
                nB.phaseL += noiseB.stepL;
                nB.phaseR += noiseB.stepR;
            }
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
    nA.rng[0] = rng[0]; // the upper lanes stay 0
    nA.rng[1] = rng[1];
    nB.rng[0] = rng[2];
    nB.rng[1] = rng[3];
    nA.hs = lowPair (hs);
    nB.hs = highPair (hs);
    return true;
}
} // namespace skerrow
