// Both engines' tape pairs, all four channels: in their fast form and with
// their hiss alone, the float stages in the four lanes of one register, the
// head bumps in four doubles, each lane with TapeLanes' and TapeNoiseLanes'
// operations in their order, so each gives their bits; elsewhere each pair
// in its own lanes, stage by stage beside the other.

#include "products/tarrow/dsp/MachineStageTapeLanes.h"
#include "products/tarrow/dsp/WidenFour.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <emmintrin.h>
#include <type_traits>

namespace skerrow
{
namespace tapequad
{
using namespace bucketlanes;

// Lane order for the whole chunk is set here: a's left and right in lanes 0 and 1, b's in lanes 2
// and 3. Joined coefficients, states and the final split all rely on it.
inline Lanes quad (Lanes a, Lanes b) noexcept
{
    return (Lanes)_mm_movelh_ps ((__m128)a, (__m128)b);
}

// Moves lanes 2 and 3 down to 0 and 1 and fills the upper lanes from the zero register, so pair
// b's state comes back in the layout TapeLanes uses.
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

// Rounds each double to float just as TapeLanes' narrow does, which the matching bits depend on.
inline Lanes narrowFour (Doubles4 x) noexcept
{
    return __builtin_convertvector(x, Lanes);
}
} // namespace tapequad

// Decides on its form before writing anything, then works on local copies of the states and writes
// them back at the end. A refusal therefore leaves the caller free to run the same chunk pair by
// pair from unchanged states.
TALVANE_SIMD_CLONES bool MachineStage::TapeQuad::chunk (const TapeLanes& a, const TapeLanes& b,
                                                        const TapeNoiseLanes& noiseA, const TapeNoiseLanes& noiseB,
                                                        TapeLanes::State& sA, TapeLanes::State& sB,
                                                        TapeNoiseLanes::State& nA, TapeNoiseLanes::State& nB,
                                                        float* const* y, int start, int count) noexcept
{
    using namespace tapequad;
    // The form holds for count samples from these phases, so it must be asked again for each
    // chunk. The general form is refused because a splice draws extra random numbers in single
    // lanes, which the loop below has no step for.
    const auto form = noiseA.formFor (nA, count);
    if (!(a.fast && b.fast && form == noiseB.formFor (nB, count) &&
          (form == TapeNoiseLanes::hissOnly || form == TapeNoiseLanes::clear)))
        return false;

    // Inputs and outputs are both shifted by start, so one index from 0 to count - 1 serves u, sat
    // and out.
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
    // Lanes 2 and 3 of each pair's generator belong to no channel; their places are taken by pair
    // b's two generators.
    LaneBits rng{ nA.rng[0], nA.rng[1], nB.rng[0], nB.rng[1] };
    Lanes hs = quad (nA.hs, nB.hs);

    // Sample i lies at sat[4 * i] to sat[4 * i + 3], one float per channel, at most 4 * 128 = 512
    // in a chunk.
    float sat[4 * TapeLanes::chunk];
    const auto emphasise = [&](Lanes x, int i) __attribute__ ((always_inline))
    {
        // The one-pole moves before it is subtracted, as in TapeLanes::emphasise. On a steady
        // input e1 reaches x and the boost vanishes; on a fast change e1 lags near 0 and p nears
        // 1.9 * x * gain.
        e1 += (x - e1) * emphasis;
        const Lanes p = (x + 0.9f * (x - e1)) * gain;
        // Copied bytewise because a plain float array need not have a register's 16-byte
        // alignment.
        __builtin_memcpy (sat + 4 * i, &p, sizeof (p));
    };
    // Four samples of the four inputs in four loads, turned into a register per sample.
    int first = 0;
    // With count = 6 this loop takes samples 0 to 3 and the one below takes 4 and 5.
    for (; first + 4 <= count; first += 4)
    {
        __m128 x0 = _mm_loadu_ps (u[0] + first), x1 = _mm_loadu_ps (u[1] + first), x2 = _mm_loadu_ps (u[2] + first),
               x3 = _mm_loadu_ps (u[3] + first);
        // Before the transpose x0 holds four samples of one channel, after it one sample of four
        // channels. The calls then go in time order, since e1 carries from each sample to the
        // next.
        _MM_TRANSPOSE4_PS (x0, x1, x2, x3);
        emphasise ((Lanes)x0, first);
        emphasise ((Lanes)x1, first + 1);
        emphasise ((Lanes)x2, first + 2);
        emphasise ((Lanes)x3, first + 3);
    }
    for (; first < count; ++first)
        emphasise (Lanes{ u[0][first], u[1][first], u[2][first], u[3][first] }, first);
    // Runs in place over the filled part of sat. The whole chunk's input has been read by now, so
    // writing out later cannot disturb it.
    tanhBlockFast (sat, sat, 4 * count);
    // The splices' phases in the lanes of one register, each stepped as TapeNoiseLanes::add steps it.
    Doubles4 phases{ nA.phaseL, nA.phaseR, nB.phaseL, nB.phaseR };
    // Steps without a wrap test: the clear form has already established that no phase reaches 1
    // within count samples.
    const Doubles4 phaseSteps{ noiseA.stepL, noiseA.stepR, noiseB.stepL, noiseB.stepR };

    // The two switches arrive as types, so the choice between held and gliding, and whether phases
    // step, is made once per chunk and not in each sample.
    const auto run = [&](auto held, auto stepPhases) __attribute__ ((always_inline))
    {
        // Advances the filters, the generators and perhaps the phases through captured references,
        // so it must be called once for each i, in rising order.
        const auto step = [&](int i) __attribute__ ((always_inline))
        {
            Lanes s;
            __builtin_memcpy (&s, sat + 4 * i, sizeof (s));
            s = s * inverseGain;
            e2 = e2 * keepEmphasis + s * emphasis;
            // Takes back the boost: where e2 lags near 0, s * (1 - 9/19) = s / 1.9, and where e2
            // has reached s nothing is removed.
            const Lanes t = s - (s - e2) * (9.0f / 19.0f);
            const Doubles4 x = wide (t);
            const Doubles4 o = b0 * x + s1;
            // Putting o = b0 * x + s1 into the usual state update gives these forms, with bumpX1 =
            // b1 - a1 * b0. Both new states need the old s1, so next1 waits until s2 is written.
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
            // Two one-poles in series within the same sample: p2 must take the p1 just updated, or
            // it would lag a sample behind TapeLanes' result.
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
            // Declarators are evaluated left to right, so the four steps run in time order. As
            // arguments of one call their order would not be fixed.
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
    // One gliding pair makes all four lanes glide, which leaves a held pair's bits as they were.
    // In the hissOnly form the phases stay put and are written back unchanged.
    withSwitches (a.lowpassHeld && b.lowpassHeld, form == TapeNoiseLanes::clear, run);

    // The split undoes quad and join: lower halves to pair a, upper halves to pair b. The next
    // chunk may take either path, so every state advanced here has to return.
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

// The arrays m, u and y share one order: first pair's left and right, then the second pair's. The
// states live in locals over all chunks and reach the machines once, at the end.
TALVANE_SIMD_CLONES void MachineStage::processTapeTwoPairs (MachineStage* const* m, const float* const* u,
                                                            float* const* y, int n) noexcept
{
    // Two engines' tape pairs, each stage of both in one loop, their noise in their last stage.
    TapeLanes a (*m[0], *m[1], u[0], u[1]), b (*m[2], *m[3], u[2], u[3]);
    // Both pairs must fit, because the noise lanes use the left channel's switches for both of
    // their channels. Otherwise the noise is added after the loop.
    const bool noisy = TapeNoiseLanes::fits (*m[0], *m[1]) && TapeNoiseLanes::fits (*m[2], *m[3]);
    const TapeNoiseLanes noiseA (*m[0], *m[1]), noiseB (*m[2], *m[3]);
    auto sA = a.state;
    auto sB = b.state;
    auto nA = noiseA.state;
    auto nB = noiseB.state;
    for (int start = 0; start < n; start += TapeLanes::chunk)
    {
        // A run of n = 300 goes as chunks of 128, 128 and 44.
        const int count = std::min (TapeLanes::chunk, n - start);
        if (noisy && TapeQuad::chunk (a, b, noiseA, noiseB, sA, sB, nA, nB, y, start, count))
            continue;
        for (int i = 0; i < count; ++i)
        {
            a.emphasise (sA, start, i);
            b.emphasise (sB, start, i);
        }
        a.saturate (count);
        b.saturate (count);
        float* const out[] = { y[0] + start, y[1] + start, y[2] + start, y[3] + start };
        // Both pairs' noise in one form where their forms agree; a held cut-off runs as gliding unless both hold.
        const bool sameForm = noisy && noiseA.formFor (nA, count) == noiseB.formFor (nB, count);
        const auto run = [&](auto fastA, auto fastB, auto held) __attribute__ ((always_inline))
        {
            constexpr bool fa = decltype (fastA)::value, fb = decltype (fastB)::value, h = decltype (held)::value;
            if (sameForm)
                noiseA.withForm (
                    nA, count, [&](auto form) __attribute__ ((always_inline)) {
                        constexpr int g = decltype (form)::value;
                        for (int i = 0; i < count; ++i)
                        {
                            noiseA.add<g> (nA, a.saturated<fa, h> (sA, i), out[0][i], out[1][i]);
                            noiseB.add<g> (nB, b.saturated<fb, h> (sB, i), out[2][i], out[3][i]);
                        }
                    });
            // Where the forms differ both pairs take general, which tests its switches and phases
            // at run time and so covers the hissOnly and clear stretches too.
            for (int i = 0; i < count && noisy && !sameForm; ++i)
            {
                noiseA.add<TapeNoiseLanes::general> (nA, a.saturated<fa, h> (sA, i), out[0][i], out[1][i]);
                noiseB.add<TapeNoiseLanes::general> (nB, b.saturated<fb, h> (sB, i), out[2][i], out[3][i]);
            }
            for (int i = 0; i < count && !noisy; ++i)
            {
                const bucketlanes::Lanes v = a.saturated<fa, h> (sA, i), w = b.saturated<fb, h> (sB, i);
                out[0][i] = v[0];
                out[1][i] = v[1];
                out[2][i] = w[0];
                out[3][i] = w[1];
            }
        };
        using yes = std::true_type;
        using no = std::false_type;
        // Held is passed on only where both pairs are fast and held; the slower form always glides
        // and ignores it.
        if (a.fast && b.fast && a.lowpassHeld && b.lowpassHeld)
            run (yes{}, yes{}, yes{});
        else if (a.fast && b.fast)
            run (yes{}, yes{}, no{});
        else if (a.fast)
            run (yes{}, no{}, no{});
        else if (b.fast)
            run (no{}, yes{}, no{});
        else
            run (no{}, no{}, no{});
    }
    a.store (sA);
    b.store (sB);
    if (noisy)
    {
        noiseA.store (nA);
        noiseB.store (nB);
        return;
    }
    // The local noise states were not advanced on this path and are dropped, so these calls start
    // from the machines' own stored states.
    addTapeNoisePair (*m[0], *m[1], y[0], y[1], n);
    addTapeNoisePair (*m[2], *m[3], y[2], y[3], n);
}
} // namespace skerrow
