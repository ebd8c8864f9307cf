#pragma once

// The lane helpers and the bucket machine's lane form that MachineStageLanes.cpp
// runs (the tape's in MachineStageTapeLanes.h): both channels of an engine in
// the lanes of one register, each lane with the scalar machine's operations in
// their order.

#include "products/tarrow/dsp/MachineStage.h"

#include "products/tarrow/dsp/SineOfTurn.h"
#include "products/tarrow/dsp/TanhLanes.h"
#include "products/tarrow/dsp/XorshiftLanes.h"
#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <emmintrin.h>
#include <type_traits>

namespace skerrow
{
namespace bucketlanes
{
using talvane::dsp::lanes::LaneInts;
using talvane::dsp::lanes::Lanes;
using talvane::dsp::lanes::select;
using talvane::dsp::lanes::splat;
typedef double Doubles __attribute__ ((vector_size (16)));
typedef long long DoubleMask __attribute__ ((vector_size (16)));
typedef unsigned int LaneBits __attribute__ ((vector_size (16)));

inline Lanes pair (float a, float b) noexcept
{
    return Lanes{ a, b, 0.0f, 0.0f };
}

// f (a, b) with each switch as a compile-time constant, so a loop inside f tests neither per sample.
template <typename F> __attribute__ ((always_inline)) inline void withSwitches (bool a, bool b, F&& f)
{
    if (a)
    {
        if (b)
            f (std::true_type{}, std::true_type{});
        else
            f (std::true_type{}, std::false_type{});
    }
    else if (b)
        f (std::false_type{}, std::true_type{});
    else
        f (std::false_type{}, std::false_type{});
}

// Two floats at x into the lower lanes (the upper cleared) in one eight-byte load, and back in one store.
inline Lanes loadPair (const float* x) noexcept
{
    return (Lanes)_mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*)x));
}

inline void storePair (float* x, Lanes v) noexcept
{
    _mm_storel_pi ((__m64*)x, (__m128)v);
}

// The upper two floats of v into x and x + 1.
inline void storeHighPair (float* x, Lanes v) noexcept
{
    _mm_storeh_pi ((__m64*)x, (__m128)v);
}

inline Doubles widen (Lanes x) noexcept
{
    return (Doubles)_mm_cvtps_pd ((__m128)x);
}

inline Lanes narrow (Doubles x) noexcept
{
    return (Lanes)_mm_cvtpd_ps ((__m128d)x);
}

inline Doubles pick (DoubleMask mask, Doubles a, Doubles b) noexcept
{
    return (Doubles)((mask & (DoubleMask)a) | (~mask & (DoubleMask)b));
}

inline Lanes absOf (Lanes x) noexcept
{
    return (Lanes)((LaneInts)x & talvane::dsp::lanes::splatInt (0x7fffffff));
}

// std::clamp (x, lo, hi) as it reads: lo where x < lo, else hi where hi < x, else x. maxps (a, b) is a > b ? a : b
// and minps (a, b) a < b ? a : b, so these two give those picks (a NaN passes) in two operations, not four.
inline Lanes clampLanes (Lanes x, float lo, float hi) noexcept
{
    return (Lanes)_mm_min_ps (_mm_set1_ps (hi), _mm_max_ps (_mm_set1_ps (lo), (__m128)x));
}

inline Doubles clampDoubles (Doubles x, double lo, double hi) noexcept
{
    return (Doubles)_mm_min_pd (_mm_set1_pd (hi), _mm_max_pd (_mm_set1_pd (lo), (__m128d)x));
}

// Xorshift::bipolar: the state read as signed, times 2^-31 (exact in double), rounded to float once.
inline Lanes bipolar (LaneBits& state) noexcept
{
    LaneBits s = state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    state = s;
    const Doubles wide = (Doubles)_mm_cvtepi32_pd ((__m128i)s) * (1.0 / 2147483648.0);
    return narrow (wide);
}

// One TptSvf section per lane, its integrators apart (see BucketLanes::State).
struct Section
{
    const Doubles a1, a2, a3;

    __attribute__ ((always_inline)) Doubles low (Doubles x, Doubles& ic1, Doubles& ic2) const noexcept
    {
        const Doubles e = x - ic2;
        const Doubles band = a1 * ic1 + a2 * e;
        const Doubles lowOut = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * lowOut - ic2;
        return lowOut;
    }
};

// Section's step multiplied out into one linear map of the integrators and the input: the same filter a few
// roundings off, each integrator waiting on one product and two sums instead of five operations.
struct LinearSection
{
    Doubles c11, c12, x1, c21, c22, x2, low1, low2, lowX;

    explicit LinearSection (const Section& s) noexcept
        : c11 (2.0 * s.a1 - 1.0), c12 (-2.0 * s.a2), x1 (2.0 * s.a2), c21 (2.0 * s.a2), c22 (1.0 - 2.0 * s.a3),
          x2 (2.0 * s.a3), low1 (s.a2), low2 (1.0 - s.a3), lowX (s.a3)
    {
    }

    __attribute__ ((always_inline)) Doubles low (Doubles x, Doubles& ic1, Doubles& ic2) const noexcept
    {
        const Doubles lowOut = (low1 * ic1 + low2 * ic2) + lowX * x;
        const Doubles next1 = (c11 * ic1 + c12 * ic2) + x1 * x;
        ic2 = (c21 * ic1 + c22 * ic2) + x2 * x;
        ic1 = next1;
        return lowOut;
    }
};

typedef double Doubles4 __attribute__ ((vector_size (32)));

inline Doubles4 join (Doubles low, Doubles high) noexcept
{
    return Doubles4{ low[0], low[1], high[0], high[1] };
}

inline Doubles lowHalf (Doubles4 x) noexcept
{
    return Doubles{ x[0], x[1] };
}

inline Doubles highHalf (Doubles4 x) noexcept
{
    return Doubles{ x[2], x[3] };
}

typedef float Floats4 __attribute__ ((vector_size (16)));

// (float) sineOfTurn (phase) per lane, with sineOfTurn's operations.
__attribute__ ((always_inline)) inline Floats4 whineSines (Doubles4 phase) noexcept
{
    return __builtin_convertvector(sinesOfTurn (phase), Floats4);
}

// Two LinearSections side by side, the first's lanes below the second's.
struct WideSection
{
    Doubles4 c11, c12, x1, c21, c22, x2, low1, low2, lowX;

    WideSection (const LinearSection& a, const LinearSection& b) noexcept
        : c11 (join (a.c11, b.c11)), c12 (join (a.c12, b.c12)), x1 (join (a.x1, b.x1)), c21 (join (a.c21, b.c21)),
          c22 (join (a.c22, b.c22)), x2 (join (a.x2, b.x2)), low1 (join (a.low1, b.low1)), low2 (join (a.low2, b.low2)),
          lowX (join (a.lowX, b.lowX))
    {
    }

    __attribute__ ((always_inline)) Doubles4 low (Doubles4 x, Doubles4& ic1, Doubles4& ic2) const noexcept
    {
        const Doubles4 lowOut = (low1 * ic1 + low2 * ic2) + lowX * x;
        const Doubles4 next1 = (c11 * ic1 + c12 * ic2) + x1 * x;
        ic2 = (c21 * ic1 + c22 * ic2) + x2 * x;
        ic1 = next1;
        return lowOut;
    }
};
} // namespace bucketlanes

// The lane machines below keep what changes from sample to sample in a small State, which the loops hold in a
// local: a member would share memory with the float arrays the stages write, so every step would go through
// memory and wait on it.

// processBucketPair's state and stages: per stretch, the input envelope and the noise (none waits on the filters),
// then the gains and the whine's phases and sines a few samples at a time, then the filters, shaper and output
// envelope.
struct MachineStage::BucketLanes
{
    static constexpr int chunk = 128;
    MachineStage& l;
    MachineStage& r;
    const float* const uL;
    const float* const uR;
    float* const yL;
    float* const yR;
    const bool hissOn = l.noise && l.hissLevel > 0.0f, whineOn = l.noise && l.whine > 0.0f;
    // The channels' whine phases step alike from the same place (both start at 0 and share the clock).
    const bool sameWhine = l.whinePhase == r.whinePhase && l.whineIncrement == r.whineIncrement && l.whine == r.whine &&
                           l.feedbackBoost == r.feedbackBoost;

    struct State
    {
        bucketlanes::Lanes in, out, hs;
        bucketlanes::LaneBits rng;
        bucketlanes::Doubles phase, ic11, ic12, ic21, ic22;
    };
    State state{ pair (l.env1, r.env1),
                 pair (l.env2, r.env2),
                 pair (l.hissState, r.hissState),
                 { l.random.state, r.random.state, 0u, 0u },
                 { l.whinePhase, r.whinePhase },
                 { l.clockFilter1.ic1, r.clockFilter1.ic1 },
                 { l.clockFilter1.ic2, r.clockFilter1.ic2 },
                 { l.clockFilter2.ic1, r.clockFilter2.ic1 },
                 { l.clockFilter2.ic2, r.clockFilter2.ic2 } };
    const bucketlanes::Section f1{ { l.clockGains1.a1, r.clockGains1.a1 },
                                   { l.clockGains1.a2, r.clockGains1.a2 },
                                   { l.clockGains1.a3, r.clockGains1.a3 } };
    const bucketlanes::Section f2{ { l.clockGains2.a1, r.clockGains2.a1 },
                                   { l.clockGains2.a2, r.clockGains2.a2 },
                                   { l.clockGains2.a3, r.clockGains2.a3 } };
    const bucketlanes::Doubles increment{ l.whineIncrement, r.whineIncrement };
    const bucketlanes::Lanes follow = pair (l.k5, r.k5), hl = pair (l.hissLevel, r.hissLevel),
                             boost = pair (l.feedbackBoost, r.feedbackBoost), hissGlide = pair (l.k6000, r.k6000);

    // Per sample of the chunk, both channels side by side (left, then right), each pair one load or store.
    float in2[2 * chunk], envelope2[2 * chunk], noise2[2 * chunk], driven2[2 * chunk];

    BucketLanes (MachineStage& left, MachineStage& right, const float* inL, const float* inR, float* outL,
                 float* outR) noexcept
        : l (left), r (right), uL (inL), uR (inR), yL (outL), yR (outR)
    {
    }

    static bucketlanes::Lanes pair (float a, float b) noexcept { return bucketlanes::pair (a, b); }

    // The lanes share the noise switches; the whine's wrap takes one subtraction for steps below a turn.
    static bool fits (const MachineStage& l, const MachineStage& r) noexcept
    {
        const bool hissOn = l.noise && l.hissLevel > 0.0f, whineOn = l.noise && l.whine > 0.0f;
        return hissOn == (r.noise && r.hissLevel > 0.0f) && whineOn == (r.noise && r.whine > 0.0f) &&
               (!whineOn ||
                (l.whineIncrement < 1.0 && r.whineIncrement < 1.0 && l.whinePhase < 1.0 && r.whinePhase < 1.0));
    }

    // Sample start + i of the first stage, Hiss as hissOn (see withHiss).
    template <bool Hiss> __attribute__ ((always_inline)) void envelopes (State& s, int start, int i) noexcept
    {
        using namespace bucketlanes;
        // Two scalar loads unpacked: the upper lanes are known clear, with no move to clear them.
        const Lanes x = (Lanes)_mm_unpacklo_ps (_mm_load_ss (uL + start + i), _mm_load_ss (uR + start + i));
        storePair (in2 + 2 * i, x);
        s.in += (absOf (x) - s.in) * follow;
        storePair (envelope2 + 2 * i, s.in); // the drive's gain needs no floor (see gains)
        Lanes hiss = splat (0.0f);
        if constexpr (Hiss)
        {
            s.hs += (bipolar (s.rng) - s.hs) * hissGlide;
            hiss = s.hs * hl * boost;
        }
        storePair (noise2 + 2 * i, hiss);
    }

    // f (hiss, whine) with the noise switches as compile-time constants.
    template <typename F> __attribute__ ((always_inline)) void withNoise (F&& f) const noexcept
    {
        bucketlanes::withSwitches (hissOn, whineOn, f);
    }

    // f (hiss) with hissOn as a compile-time constant, for envelopes.
    template <typename F> __attribute__ ((always_inline)) void withHiss (F&& f) const noexcept
    {
        withNoise ([&](auto hiss, auto) __attribute__ ((always_inline)) { f (hiss); });
    }

    // The gains and the whine's phases (in s) and sines of the chunk's first m samples (its envelopes already run).
    void gains (State& s, int m) noexcept;

    // Sample start + i of the last stage.
    __attribute__ ((always_inline)) void filters (State& s, int start, int i) noexcept
    {
        using namespace bucketlanes;
        const Doubles v = widen (loadPair (driven2 + 2 * i));
        const Doubles low = f2.low (f1.low (v, s.ic11, s.ic12), s.ic21, s.ic22);
        const Lanes t = narrow (clampDoubles (low, -1.0, 1.0));
        const Lanes shaped = t - t * t / 8.0f - t * t * t / 18.0f;
        const Lanes y0 = shaped + loadPair (noise2 + 2 * i);
        s.out += (absOf (y0) - s.out) * follow;
        const Lanes y = y0 * clampLanes (4.0f * s.out, 1.0f / 32.0f, 4.0f);
        yL[start + i] = y[0];
        yR[start + i] = y[1];
    }

    // filters with LinearSection and the envelope as one product and sum (see MachineStage::setFastMath).
    const bucketlanes::LinearSection fast1{ f1 }, fast2{ f2 };
    const bucketlanes::Lanes keep = 1.0f - follow;
    const bool fast = l.fastMath && r.fastMath;

    __attribute__ ((always_inline)) void filtersFast (State& s, int start, int i) noexcept
    {
        using namespace bucketlanes;
        const Doubles v = widen (loadPair (driven2 + 2 * i));
        finishFast (s, start, i, fast2.low (fast1.low (v, s.ic11, s.ic12), s.ic21, s.ic22));
    }

    // filtersFast over samples 0..count - 1 of a chunk with both sections in the four lanes of one step: the
    // first section on sample i beside the second on sample i - 1's first-section output (wideBegin, wideStep for
    // i from 1 on, wideEnd). Each lane runs its section's operations in their order, so the bits are filtersFast's.
    struct Wide
    {
        bucketlanes::Doubles4 ic1, ic2;
        bucketlanes::Doubles pending;
    };
    const bucketlanes::WideSection wide{ fast1, fast2 };

    __attribute__ ((always_inline)) Wide wideBegin (State& s) const noexcept
    {
        using namespace bucketlanes;
        const Doubles low = fast1.low (widen (loadPair (driven2)), s.ic11, s.ic12);
        return { join (s.ic11, s.ic21), join (s.ic12, s.ic22), low };
    }

    __attribute__ ((always_inline)) void wideStep (State& s, Wide& w, int start, int i) noexcept
    {
        using namespace bucketlanes;
        const Doubles4 low = wide.low (join (widen (loadPair (driven2 + 2 * i)), w.pending), w.ic1, w.ic2);
        w.pending = lowHalf (low);
        finishFast (s, start, i - 1, highHalf (low));
    }

    __attribute__ ((always_inline)) void wideEnd (State& s, const Wide& w, int start, int count) noexcept
    {
        using namespace bucketlanes;
        s.ic11 = lowHalf (w.ic1);
        s.ic21 = highHalf (w.ic1);
        s.ic12 = lowHalf (w.ic2);
        s.ic22 = highHalf (w.ic2);
        finishFast (s, start, count - 1, fast2.low (w.pending, s.ic21, s.ic22));
    }

    // filtersFast after the sections, for sample start + i.
    __attribute__ ((always_inline)) void finishFast (State& s, int start, int i, bucketlanes::Doubles low) noexcept
    {
        using namespace bucketlanes;
        const Lanes t = narrow (clampDoubles (low, -1.0, 1.0));
        const Lanes t2 = t * t;
        const Lanes shaped = t - t2 * (0.125f + t * (1.0f / 18.0f));
        const Lanes y0 = shaped + loadPair (noise2 + 2 * i);
        s.out = s.out * keep + absOf (y0) * follow;
        const Lanes y = y0 * clampLanes (4.0f * s.out, 1.0f / 32.0f, 4.0f);
        yL[start + i] = y[0];
        yR[start + i] = y[1];
    }

    void store (const State& s) const noexcept
    {
        l.env1 = s.in[0];
        r.env1 = s.in[1];
        l.env2 = s.out[0];
        r.env2 = s.out[1];
        l.hissState = s.hs[0];
        r.hissState = s.hs[1];
        l.random.state = s.rng[0];
        r.random.state = s.rng[1];
        l.whinePhase = s.phase[0];
        r.whinePhase = s.phase[1];
        l.clockFilter1.ic1 = s.ic11[0];
        r.clockFilter1.ic1 = s.ic11[1];
        l.clockFilter1.ic2 = s.ic12[0];
        r.clockFilter1.ic2 = s.ic12[1];
        l.clockFilter2.ic1 = s.ic21[0];
        r.clockFilter2.ic1 = s.ic21[1];
        l.clockFilter2.ic2 = s.ic22[0];
        r.clockFilter2.ic2 = s.ic22[1];
    }
};
} // namespace skerrow
