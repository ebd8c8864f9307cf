// Both channels' tape or bucket machines in the lanes of one register: each
// lane runs processTape's or processBucket's operations in their order, so
// each gives the scalar bits.

#include "products/tarrow/dsp/MachineStage.h"

#include "products/tarrow/dsp/SineOfTurn.h"
#include "products/tarrow/dsp/TanhLanes.h"
#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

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

// std::clamp (x, lo, hi) as it reads: lo where x < lo, else hi where hi < x, else x.
inline Lanes clampLanes (Lanes x, float lo, float hi) noexcept
{
    return select (x < lo, splat (lo), select (splat (hi) < x, splat (hi), x));
}

inline Doubles clampDoubles (Doubles x, double lo, double hi) noexcept
{
    const Doubles low{ lo, lo }, high{ hi, hi };
    return pick (x < low, low, pick (high < x, high, x));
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

// noise[i] += (float) sineOfTurn (phases[i]) * level * lift for count samples, four at a time, each lane with
// sineOfTurn's operations.
TALVANE_SIMD_CLONES void addWhine (const double* phases, float level, float lift, float* noise, int count) noexcept
{
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    typedef long long Mask4 __attribute__ ((vector_size (32)));
    typedef float Floats4 __attribute__ ((vector_size (16)));
    const Doubles4 one = Doubles4{} + 1.0, zero = Doubles4{}, quarter = Doubles4{} + 0.25,
                   minusQuarter = Doubles4{} - 0.25, half = Doubles4{} + 0.5;
    const auto pick = [] (Mask4 m, Doubles4 a, Doubles4 b) { return (Doubles4)((m & (Mask4)a) | (~m & (Mask4)b)); };
    const auto sine = [&] (Doubles4 phase)
    {
        Doubles4 t = phase - pick (phase >= half, one, zero);
        t = pick (t > quarter, 0.5 - t, pick (t < minusQuarter, -0.5 - t, t));
        return __builtin_convertvector(sineSeries (talvane::dsp::kTwoPi * t), Floats4);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Doubles4 phase;
        Floats4 n;
        std::memcpy (&phase, phases + i, sizeof (phase));
        std::memcpy (&n, noise + i, sizeof (n));
        n += sine (phase) * level * lift;
        std::memcpy (noise + i, &n, sizeof (n));
    }
    if (i < count)
    {
        Doubles4 phase = zero;
        for (int j = 0; i + j < count; ++j)
            phase[j] = phases[i + j];
        const Floats4 w = sine (phase);
        for (int j = 0; i + j < count; ++j)
            noise[i + j] += w[j] * level * lift;
    }
}

// One TptSvf section per lane.
struct Section
{
    Doubles ic1, ic2;
    const Doubles a1, a2, a3;

    Doubles low (Doubles x) noexcept
    {
        const Doubles e = x - ic2;
        const Doubles band = a1 * ic1 + a2 * e;
        const Doubles lowOut = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * lowOut - ic2;
        return lowOut;
    }
};
} // namespace bucketlanes

// processBucketPair's state and stages: per stretch, the input envelope, the noise and the whine's phase (none
// waits on the filters), then the gains and the whine's sines a few samples at a time, then the filters, shaper
// and output envelope.
struct MachineStage::BucketLanes
{
    static constexpr int chunk = 64;
    MachineStage& l;
    MachineStage& r;
    const float* const uL;
    const float* const uR;
    float* const yL;
    float* const yR;
    const bool hissOn = l.noise && l.hissLevel > 0.0f, whineOn = l.noise && l.whine > 0.0f;

    bucketlanes::Lanes in = pair (l.env1, r.env1), out = pair (l.env2, r.env2), hs = pair (l.hissState, r.hissState);
    bucketlanes::LaneBits rng{ l.random.state, r.random.state, 0u, 0u };
    bucketlanes::Doubles phase{ l.whinePhase, r.whinePhase };
    bucketlanes::Section f1{ { l.clockFilter1.ic1, r.clockFilter1.ic1 },
                             { l.clockFilter1.ic2, r.clockFilter1.ic2 },
                             { l.clockGains1.a1, r.clockGains1.a1 },
                             { l.clockGains1.a2, r.clockGains1.a2 },
                             { l.clockGains1.a3, r.clockGains1.a3 } };
    bucketlanes::Section f2{ { l.clockFilter2.ic1, r.clockFilter2.ic1 },
                             { l.clockFilter2.ic2, r.clockFilter2.ic2 },
                             { l.clockGains2.a1, r.clockGains2.a1 },
                             { l.clockGains2.a2, r.clockGains2.a2 },
                             { l.clockGains2.a3, r.clockGains2.a3 } };
    const bucketlanes::Doubles increment{ l.whineIncrement, r.whineIncrement };
    const bucketlanes::Lanes follow = pair (l.k5, r.k5), hl = pair (l.hissLevel, r.hissLevel),
                             boost = pair (l.feedbackBoost, r.feedbackBoost), hissGlide = pair (l.k6000, r.k6000);

    float floorL[chunk], floorR[chunk], noiseL[chunk], noiseR[chunk], drivenL[chunk], drivenR[chunk];
    double phaseL[chunk], phaseR[chunk];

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

    // Sample start + i of the first stage.
    __attribute__ ((always_inline)) void envelopes (int start, int i) noexcept
    {
        using namespace bucketlanes;
        const Lanes x = pair (uL[start + i], uR[start + i]);
        in += (absOf (x) - in) * follow;
        const Lanes floored = select (in < 0.0001f, splat (0.0001f), in);
        floorL[i] = floored[0];
        floorR[i] = floored[1];
        Lanes hiss = splat (0.0f);
        if (hissOn)
        {
            hs += (bipolar (rng) - hs) * hissGlide;
            hiss = hs * hl * boost;
        }
        noiseL[i] = hiss[0];
        noiseR[i] = hiss[1];
        if (whineOn)
        {
            phase += increment;
            phase = pick (phase >= 1.0, phase - 1.0, phase);
            phaseL[i] = phase[0];
            phaseR[i] = phase[1];
        }
    }

    // The gains and the whine's sines of samples start..start + m.
    void gains (int start, int m) noexcept
    {
        using namespace bucketlanes;
        const auto drive = [] (const float* x, const float* floors, float* v, int count)
        {
            int i = 0;
            for (; i + 4 <= count; i += 4)
            {
                Lanes f, u;
                __builtin_memcpy (&f, floors + i, sizeof (f));
                __builtin_memcpy (&u, x + i, sizeof (u));
                const Lanes gain = clampLanes ((Lanes)_mm_sqrt_ps ((__m128)(0.25f / f)), 0.25f, 8.0f);
                const Lanes driven = u * gain;
                __builtin_memcpy (v + i, &driven, sizeof (driven));
            }
            for (; i < count; i += 4)
            {
                Lanes f = splat (1.0f), u = splat (0.0f);
                const int k = std::min (4, count - i);
                for (int j = 0; j < k; ++j)
                {
                    f[j] = floors[i + j];
                    u[j] = x[i + j];
                }
                const Lanes gain = clampLanes ((Lanes)_mm_sqrt_ps ((__m128)(0.25f / f)), 0.25f, 8.0f);
                const Lanes driven = u * gain;
                for (int j = 0; j < k; ++j)
                    v[i + j] = driven[j];
            }
        };
        drive (uL + start, floorL, drivenL, m);
        drive (uR + start, floorR, drivenR, m);
        if (!whineOn)
            return;
        addWhine (phaseL, l.whine, l.feedbackBoost, noiseL, m);
        addWhine (phaseR, r.whine, r.feedbackBoost, noiseR, m);
    }

    // Sample start + i of the last stage.
    __attribute__ ((always_inline)) void filters (int start, int i) noexcept
    {
        using namespace bucketlanes;
        const Doubles v = widen (pair (drivenL[i], drivenR[i]));
        const Doubles low = f2.low (f1.low (v));
        const Lanes t = narrow (clampDoubles (low, -1.0, 1.0));
        const Lanes s = t - t * t / 8.0f - t * t * t / 18.0f;
        const Lanes y0 = s + pair (noiseL[i], noiseR[i]);
        out += (absOf (y0) - out) * follow;
        const Lanes y = y0 * clampLanes (4.0f * out, 1.0f / 32.0f, 4.0f);
        yL[start + i] = y[0];
        yR[start + i] = y[1];
    }

    void store() const noexcept
    {
        l.env1 = in[0];
        r.env1 = in[1];
        l.env2 = out[0];
        r.env2 = out[1];
        l.hissState = hs[0];
        r.hissState = hs[1];
        l.random.state = rng[0];
        r.random.state = rng[1];
        l.whinePhase = phase[0];
        r.whinePhase = phase[1];
        l.clockFilter1.ic1 = f1.ic1[0];
        r.clockFilter1.ic1 = f1.ic1[1];
        l.clockFilter1.ic2 = f1.ic2[0];
        r.clockFilter1.ic2 = f1.ic2[1];
        l.clockFilter2.ic1 = f2.ic1[0];
        r.clockFilter2.ic1 = f2.ic1[1];
        l.clockFilter2.ic2 = f2.ic2[0];
        r.clockFilter2.ic2 = f2.ic2[1];
    }
};

bool MachineStage::processBucketPair (MachineStage& l, MachineStage& r, const float* uL, const float* uR, float* yL,
                                      float* yR, int n) noexcept
{
    if (!BucketLanes::fits (l, r))
        return false;
    BucketLanes b (l, r, uL, uR, yL, yR);
    for (int start = 0; start < n; start += BucketLanes::chunk)
    {
        const int m = std::min (BucketLanes::chunk, n - start);
        for (int i = 0; i < m; ++i)
            b.envelopes (start, i);
        b.gains (start, m);
        for (int i = 0; i < m; ++i)
            b.filters (start, i);
    }
    b.store();
    return true;
}

bool MachineStage::processBucketTwoPairs (MachineStage* const* m, const float* const* u, float* const* y,
                                          int n) noexcept
{
    // Two engines' pairs, each stage of both in one loop, so each fills the other's waits.
    if (!BucketLanes::fits (*m[0], *m[1]) || !BucketLanes::fits (*m[2], *m[3]))
        return false;
    BucketLanes a (*m[0], *m[1], u[0], u[1], y[0], y[1]), b (*m[2], *m[3], u[2], u[3], y[2], y[3]);
    for (int start = 0; start < n; start += BucketLanes::chunk)
    {
        const int count = std::min (BucketLanes::chunk, n - start);
        for (int i = 0; i < count; ++i)
        {
            a.envelopes (start, i);
            b.envelopes (start, i);
        }
        a.gains (start, count);
        b.gains (start, count);
        for (int i = 0; i < count; ++i)
        {
            a.filters (start, i);
            b.filters (start, i);
        }
    }
    a.store();
    b.store();
    return true;
}

void MachineStage::processTapePair (MachineStage& l, MachineStage& r, const float* uL, const float* uR, float* yL,
                                    float* yR, int n) noexcept
{
    using namespace bucketlanes;
    Lanes a = pair (l.e1, r.e1), b = pair (l.e2, r.e2), p1 = pair (l.l1, r.l1), p2 = pair (l.l2, r.l2);
    Doubles lp{ l.lowpassCurrent, r.lowpassCurrent }, s1{ l.headBump.s1, r.headBump.s1 },
        s2{ l.headBump.s2, r.headBump.s2 };
    const Doubles b0{ l.headBump.b0, r.headBump.b0 }, b1{ l.headBump.b1, r.headBump.b1 },
        b2{ l.headBump.b2, r.headBump.b2 }, a1{ l.headBump.a1, r.headBump.a1 }, a2{ l.headBump.a2, r.headBump.a2 };
    const Doubles lpTarget{ l.lowpassTarget, r.lowpassTarget }, glide{ (double)l.k20, (double)r.k20 };
    const Lanes emphasis = pair (l.k3000, r.k3000), gain = pair (l.drive, r.drive);

    // Per stretch: the pre-emphasis and drive, the saturation eight samples at a time, then the rest of the chain.
    constexpr int chunk = 64;
    for (int start = 0; start < n; start += chunk)
    {
        const int m = std::min (chunk, n - start);
        float satL[chunk], satR[chunk];
        for (int i = 0; i < m; ++i)
        {
            const Lanes x = pair (uL[start + i], uR[start + i]);
            a += (x - a) * emphasis;
            const Lanes p = (x + 0.9f * (x - a)) * gain;
            satL[i] = p[0];
            satR[i] = p[1];
        }
        tanhBlock (satL, satL, m);
        tanhBlock (satR, satR, m);
        for (int i = 0; i < m; ++i)
        {
            const Lanes s = pair (satL[i], satR[i]) / gain;
            b += (s - b) * emphasis;
            const Lanes t = s - (s - b) * (9.0f / 19.0f); // undoes the 1.9x pre-emphasis
            const Doubles x = widen (t);
            const Doubles o = b0 * x + s1;
            s1 = b1 * x - a1 * o + s2;
            s2 = b2 * x - a2 * o;
            lp += (lpTarget - lp) * glide;
            const Lanes c = narrow (lp);
            p1 += (narrow (o) - p1) * c;
            p2 += (p1 - p2) * c;
            yL[start + i] = p2[0];
            yR[start + i] = p2[1];
        }
    }

    l.e1 = a[0];
    r.e1 = a[1];
    l.e2 = b[0];
    r.e2 = b[1];
    l.l1 = p1[0];
    r.l1 = p1[1];
    l.l2 = p2[0];
    r.l2 = p2[1];
    l.lowpassCurrent = lp[0];
    r.lowpassCurrent = lp[1];
    l.headBump.s1 = s1[0];
    r.headBump.s1 = s1[1];
    l.headBump.s2 = s2[0];
    r.headBump.s2 = s2[1];
}

void MachineStage::addTapeNoisePair (MachineStage& l, MachineStage& r, float* yL, float* yR, int n) noexcept
{
    // addTapeNoise of both channels in the lanes of one register, each lane drawing its random numbers in its own
    // order; inside a splice (the first 4 ms of a pass) its draw goes lane by lane.
    using namespace bucketlanes;
    const bool hissOn = l.noise && l.hissLevel > 0.0f, spliceOn = l.noise && l.spliceLevel > 0.0f;
    if (hissOn != (r.noise && r.hissLevel > 0.0f) || spliceOn != (r.noise && r.spliceLevel > 0.0f) ||
        (!hissOn && !spliceOn))
    {
        l.addTapeNoise (yL, n);
        r.addTapeNoise (yR, n);
        return;
    }
    LaneBits rng{ l.random.state, r.random.state, 0u, 0u };
    Lanes hs = pair (l.hissState, r.hissState);
    float ssL = l.spliceState, ssR = r.spliceState;
    double phaseL = l.splicePhase, phaseR = r.splicePhase;
    const double stepL = l.spliceIncrement, stepR = r.spliceIncrement, lengthL = l.spliceLength,
                 lengthR = r.spliceLength;
    const Lanes hl = pair (l.hissLevel, r.hissLevel), boost = pair (l.feedbackBoost, r.feedbackBoost),
                hissGlide = pair (l.k6000, r.k6000);
    for (int i = 0; i < n; ++i)
    {
        Lanes h = splat (0.0f);
        if (hissOn)
        {
            hs += (bipolar (rng) - hs) * hissGlide;
            h = hs * hl * boost;
        }
        const Lanes v = pair (yL[i], yR[i]) + h;
        float vL = v[0], vR = v[1];
        if (spliceOn)
        {
            phaseL += stepL; // under 1/64, so one wrap is enough
            phaseL = phaseL >= 1.0 ? phaseL - 1.0 : phaseL;
            phaseR += stepR;
            phaseR = phaseR >= 1.0 ? phaseR - 1.0 : phaseR;
            if (__builtin_expect (phaseL < lengthL || phaseR < lengthR, 0))
            {
                Xorshift drawL{ rng[0] }, drawR{ rng[1] };
                if (phaseL < lengthL)
                {
                    ssL += (drawL.bipolar() - ssL) * l.k800;
                    vL += ssL * l.spliceLevel * l.feedbackBoost;
                }
                if (phaseR < lengthR)
                {
                    ssR += (drawR.bipolar() - ssR) * r.k800;
                    vR += ssR * r.spliceLevel * r.feedbackBoost;
                }
                rng = LaneBits{ drawL.state, drawR.state, 0u, 0u };
            }
        }
        yL[i] = vL;
        yR[i] = vR;
    }
    l.random.state = rng[0];
    r.random.state = rng[1];
    l.hissState = hs[0];
    r.hissState = hs[1];
    l.spliceState = ssL;
    r.spliceState = ssR;
    l.splicePhase = phaseL;
    r.splicePhase = phaseR;
}

void MachineStage::addGhostNoisePair (MachineStage& l, MachineStage& r, float* yL, float* yR, int n) noexcept
{
    // addGhostNoise of both channels in the lanes of one register, each lane drawing its random numbers in its
    // own order; the rare crackle impulse takes its extra draw lane by lane.
    using namespace bucketlanes;
    const bool hissOn = l.noise && l.hissLevel > 0.0f, crackleOn = l.noise && l.crackleDensity > 0.0;
    if (hissOn != (r.noise && r.hissLevel > 0.0f) || crackleOn != (r.noise && r.crackleDensity > 0.0) ||
        (!hissOn && !crackleOn))
    {
        l.addGhostNoise (yL, n);
        r.addGhostNoise (yR, n);
        return;
    }
    LaneBits rng{ l.random.state, r.random.state, 0u, 0u };
    Lanes hs = pair (l.hissState, r.hissState), cs = pair (l.crackleState, r.crackleState);
    const Lanes hl = pair (l.hissLevel, r.hissLevel), boost = pair (l.feedbackBoost, r.feedbackBoost),
                hissGlide = pair (l.k6000, r.k6000), crackleGlide = pair (l.k2000, r.k2000);
    const double densityL = 2.0 * l.crackleDensity, densityR = 2.0 * r.crackleDensity;
    for (int i = 0; i < n; ++i)
    {
        Lanes h = splat (0.0f);
        if (hissOn)
        {
            hs += (bipolar (rng) - hs) * hissGlide;
            h = hs * hl * boost;
        }
        Lanes v = pair (yL[i], yR[i]) + h;
        if (crackleOn)
        {
            const Lanes x = bipolar (rng);
            const bool hitL = x[0] > 0.0f && x[0]<densityL, hitR = x[1]> 0.0f && x[1] < densityR;
            Lanes impulse = splat (0.0f);
            if (__builtin_expect (hitL || hitR, 0))
            {
                Xorshift drawL{ rng[0] }, drawR{ rng[1] };
                impulse = pair (hitL ? drawL.bipolar() * 0.15f : 0.0f, hitR ? drawR.bipolar() * 0.15f : 0.0f);
                rng = LaneBits{ hitL ? drawL.state : rng[0], hitR ? drawR.state : rng[1], 0u, 0u };
            }
            cs += (impulse - cs) * crackleGlide;
            v += cs;
        }
        yL[i] = v[0];
        yR[i] = v[1];
    }
    l.random.state = rng[0];
    r.random.state = rng[1];
    l.hissState = hs[0];
    r.hissState = hs[1];
    l.crackleState = cs[0];
    r.crackleState = cs[1];
}

bool MachineStage::processGhostPair (MachineStage& l, MachineStage& r, const float* uL, const float* uR, float* yL,
                                     float* yR, int n) noexcept
{
    using namespace bucketlanes;
    // A hold step below a whole turn takes the phase past 1 at most once.
    if (!(l.holdIncrement < 1.0 && r.holdIncrement < 1.0 && l.holdPhase < 1.0 && r.holdPhase < 1.0))
        return false;

    Lanes env = pair (l.envelope, r.envelope), a1 = pair (l.s1, r.s1), a2 = pair (l.s2, r.s2),
          hold = pair (l.held, r.held), p1 = pair (l.l1, r.l1), p2 = pair (l.l2, r.l2);
    Doubles phase{ l.holdPhase, r.holdPhase }, lp{ l.lowpassCurrent, r.lowpassCurrent };
    const Doubles increment{ l.holdIncrement, r.holdIncrement }, levels{ l.steps, r.steps },
        lpTarget{ l.lowpassTarget, r.lowpassTarget }, glide{ (double)l.k20, (double)r.k20 };
    const Lanes smooth = pair ((float)l.holdSmoothing, (float)r.holdSmoothing), attack = pair (l.k10, r.k10);
    const Doubles one{ 1.0, 1.0 }, zero{ 0.0, 0.0 }, limit{ 2147483647.0, 2147483647.0 };

    for (int i = 0; i < n; ++i)
    {
        const Lanes x = pair (uL[i], uR[i]);
        env += (absOf (x) - env) * attack;
        const Lanes scaled = 2.5f * env;
        const Doubles stepLevel = widen (select (scaled < 0.001f, splat (0.001f), scaled));
        const Doubles v = widen (x) / stepLevel * levels;
        // roundHalfAwayNoBranch: the truncation through 32-bit integers, exact below 2^31.
        Doubles rounded;
        if (__builtin_expect (_mm_movemask_pd ((__m128d)((Doubles)((DoubleMask)v & 0x7fffffffffffffffLL) < limit)) == 3,
                              1))
        {
            const Doubles t = (Doubles)_mm_cvtepi32_pd (_mm_cvttpd_epi32 ((__m128d)v));
            const Doubles rest = v - t;
            rounded = (t + pick (rest >= 0.5, one, zero)) - pick (rest <= -0.5, one, zero);
        }
        else
        {
            rounded = Doubles{ roundHalfAwayNoBranch (v[0]), roundHalfAwayNoBranch (v[1]) };
        }
        const Lanes c = narrow (rounded / levels * stepLevel);

        a1 += (c - a1) * smooth;
        a2 += (a1 - a2) * smooth;
        phase += increment;
        const DoubleMask turned = phase >= 1.0;
        const LaneInts turnedLanes{ (int)turned[0], (int)turned[1], 0, 0 };
        hold = select (turnedLanes, a2, hold);
        phase -= pick (turned, one, zero);

        lp += (lpTarget - lp) * glide;
        const Lanes f = narrow (lp);
        p1 += (hold - p1) * f;
        p2 += (p1 - p2) * f;
        yL[i] = p2[0];
        yR[i] = p2[1];
    }

    l.envelope = env[0];
    r.envelope = env[1];
    l.s1 = a1[0];
    r.s1 = a1[1];
    l.s2 = a2[0];
    r.s2 = a2[1];
    l.held = hold[0];
    r.held = hold[1];
    l.l1 = p1[0];
    r.l1 = p1[1];
    l.l2 = p2[0];
    r.l2 = p2[1];
    l.holdPhase = phase[0];
    r.holdPhase = phase[1];
    l.lowpassCurrent = lp[0];
    r.lowpassCurrent = lp[1];
    return true;
}
} // namespace skerrow
