// Both engines' ghost machines, all four channels, in the lanes of one
// register (the doubles in two without AVX): each lane runs processGhost's
// operations in their order, so each gives the scalar bits.

#include "products/tarrow/dsp/MachineStage.h"
#include "products/tarrow/dsp/WidenFour.h"
#include "products/tarrow/dsp/XorshiftLanes.h"

#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace skerrow
{
// A namespace of its own: the unity build shares the anonymous one with the other machine files.
namespace ghostlanes
{
using talvane::dsp::lanes::Lanes;
using talvane::dsp::lanes::splat;
typedef unsigned int LaneBits __attribute__ ((vector_size (16)));
using talvane::dsp::lanes::LaneInts;
using talvane::dsp::lanes::select;

typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef long long DoubleMask4 __attribute__ ((vector_size (32)));

inline Doubles4 pick (DoubleMask4 mask, Doubles4 a, Doubles4 b) noexcept
{
    return (Doubles4)((mask & (DoubleMask4)a) | (~mask & (DoubleMask4)b));
}

// The least float at or above limit: for a float x, x < it exactly where (double) x < limit.
inline float floatBound (double limit) noexcept
{
    const auto f = (float)limit;
    return (double)f < limit ? std::nextafter (f, INFINITY) : f;
}

// Which lanes hold 0 < x < bound.
inline int hits (Lanes x, Lanes bound) noexcept
{
    return _mm_movemask_ps ((__m128)((x > 0.0f) & (x < bound)));
}

// Four channels' samples i..i + 3 as four vectors, one per sample (a transpose), and back.
__attribute__ ((always_inline)) inline void gather (const float* const* x, int i, Lanes (&v)[4]) noexcept
{
    __m128 a = _mm_loadu_ps (x[0] + i), b = _mm_loadu_ps (x[1] + i), c = _mm_loadu_ps (x[2] + i),
           d = _mm_loadu_ps (x[3] + i);
    _MM_TRANSPOSE4_PS (a, b, c, d);
    v[0] = (Lanes)a;
    v[1] = (Lanes)b;
    v[2] = (Lanes)c;
    v[3] = (Lanes)d;
}

__attribute__ ((always_inline)) inline void scatter (float* const* y, int i, const Lanes (&v)[4]) noexcept
{
    __m128 a = (__m128)v[0], b = (__m128)v[1], c = (__m128)v[2], d = (__m128)v[3];
    _MM_TRANSPOSE4_PS (a, b, c, d);
    _mm_storeu_ps (y[0] + i, a);
    _mm_storeu_ps (y[1] + i, b);
    _mm_storeu_ps (y[2] + i, c);
    _mm_storeu_ps (y[3] + i, d);
}

// step (x) for each sample's four channels, four samples at a time through gather and scatter, then one by one.
template <typename Step>
__attribute__ ((always_inline)) inline void eachSample (const float* const* x, float* const* y, int n, Step&& step)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes v[4];
        gather (x, i, v);
        for (auto& lane : v)
            lane = step (lane);
        scatter (y, i, v);
    }
    for (; i < n; ++i)
    {
        const Lanes v = step (Lanes{ x[0][i], x[1][i], x[2][i], x[3][i] });
        y[0][i] = v[0];
        y[1][i] = v[1];
        y[2][i] = v[2];
        y[3][i] = v[3];
    }
}
} // namespace ghostlanes

TALVANE_SIMD_CLONES bool MachineStage::addGhostNoiseTwoPairs (MachineStage* const* m, float* const* y, int n) noexcept
{
    using namespace ghostlanes;
    // addGhostNoise of all four in lanes, each lane drawing its random numbers in its own order; the rare
    // crackle impulse takes its extra draw lane by lane. The four must agree on which noises are on.
    const bool hissOn = m[0]->noise && m[0]->hissLevel > 0.0f, crackleOn = m[0]->noise && m[0]->crackleDensity > 0.0;
    for (int c = 1; c < 4; ++c)
        if (hissOn != (m[c]->noise && m[c]->hissLevel > 0.0f) ||
            crackleOn != (m[c]->noise && m[c]->crackleDensity > 0.0))
            return false;
    if (!hissOn && !crackleOn)
        return false;

    const auto lanes = [m] (auto member) {
        return Lanes{ m[0]->*member, m[1]->*member, m[2]->*member, m[3]->*member };
    };
    LaneBits rng{ m[0]->random.state, m[1]->random.state, m[2]->random.state, m[3]->random.state };
    Lanes hs = lanes (&MachineStage::hissState), cs = lanes (&MachineStage::crackleState);
    const Lanes hl = lanes (&MachineStage::hissLevel), boost = lanes (&MachineStage::feedbackBoost),
                hissGlide = lanes (&MachineStage::k6000), crackleGlide = lanes (&MachineStage::k2000);
    // The scalar test compares the float draw with twice the density in double precision.
    const Lanes density{ floatBound (2.0 * m[0]->crackleDensity), floatBound (2.0 * m[1]->crackleDensity),
                         floatBound (2.0 * m[2]->crackleDensity), floatBound (2.0 * m[3]->crackleDensity) };
    const auto step = [&](Lanes y) __attribute__ ((always_inline))
    {
        Lanes h = splat (0.0f);
        if (hissOn)
        {
            hs += (bipolarFour (rng) - hs) * hissGlide;
            h = hs * hl * boost;
        }
        Lanes v = y + h;
        if (crackleOn)
        {
            const Lanes x = bipolarFour (rng);
            const int hit = hits (x, density);
            Lanes impulse = splat (0.0f);
            if (__builtin_expect (hit != 0, 0))
                for (int c = 0; c < 4; ++c)
                    if (hit & (1 << c))
                    {
                        Xorshift draw{ rng[c] };
                        impulse[c] = draw.bipolar() * 0.15f;
                        rng[c] = draw.state;
                    }
            cs += (impulse - cs) * crackleGlide;
            v += cs;
        }
        return v;
    };
    eachSample (y, y, n, step);
    for (int c = 0; c < 4; ++c)
    {
        m[c]->random.state = rng[c];
        m[c]->hissState = hs[c];
        m[c]->crackleState = cs[c];
    }
    return true;
}

TALVANE_SIMD_CLONES bool MachineStage::processGhostTwoPairs (MachineStage* const* m, const float* const* u,
                                                             float* const* y, int n) noexcept
{
    using namespace ghostlanes;
    // processGhostPair of both pairs at once; a hold step below a whole turn takes the phase past 1 at most once.
    for (int c = 0; c < 4; ++c)
        if (!(m[c]->holdIncrement < 1.0 && m[c]->holdPhase < 1.0))
            return false;

    const auto lanes = [m] (auto member) {
        return Lanes{ m[0]->*member, m[1]->*member, m[2]->*member, m[3]->*member };
    };
    const auto doubles = [m] (auto member) {
        return Doubles4{ m[0]->*member, m[1]->*member, m[2]->*member, m[3]->*member };
    };
    Lanes env = lanes (&MachineStage::envelope), a1 = lanes (&MachineStage::s1), a2 = lanes (&MachineStage::s2),
          hold = lanes (&MachineStage::held), p1 = lanes (&MachineStage::l1), p2 = lanes (&MachineStage::l2);
    Doubles4 phase = doubles (&MachineStage::holdPhase), lp = doubles (&MachineStage::lowpassCurrent);
    const Doubles4 increment = doubles (&MachineStage::holdIncrement), levels = doubles (&MachineStage::steps),
                   lpTarget = doubles (&MachineStage::lowpassTarget),
                   glide{ (double)m[0]->k20, (double)m[1]->k20, (double)m[2]->k20, (double)m[3]->k20 };
    const Lanes smooth{ (float)m[0]->holdSmoothing, (float)m[1]->holdSmoothing, (float)m[2]->holdSmoothing,
                        (float)m[3]->holdSmoothing },
        attack = lanes (&MachineStage::k10);
    const Doubles4 one = Doubles4{} + 1.0, zero{}, limit = Doubles4{} + 2147483647.0;
    // The quantiser hangs off the envelope's chain alone: it runs ahead over a chunk, then the smoothing, hold and
    // low-pass chains run over its results. The doubles four wide (one register with AVX).
    const auto quantise = [&](Lanes x) __attribute__ ((always_inline))
    {
        env += ((Lanes)((LaneInts)x & talvane::dsp::lanes::splatInt (0x7fffffff)) - env) * attack;
        const Lanes scaled = 2.5f * env;
        const Lanes stepLevel = select (scaled < 0.001f, splat (0.001f), scaled);
        const Doubles4 wideStep = widenFour (stepLevel);
        const Doubles4 v = widenFour (x) / wideStep * levels;
        // roundHalfAwayNoBranch: the truncation through 32-bit integers, exact below 2^31.
        const DoubleMask4 small = (Doubles4)((DoubleMask4)v & 0x7fffffffffffffffLL) < limit;
        Doubles4 rounded;
        if (__builtin_expect ((small[0] & small[1] & small[2] & small[3]) != 0, 1))
        {
            const Doubles4 t = widenFour (__builtin_convertvector(v, LaneInts));
            const Doubles4 rest = v - t;
            rounded = (t + pick (rest >= 0.5, one, zero)) - pick (rest <= -0.5, one, zero);
        }
        else
        {
            rounded = Doubles4{ roundHalfAwayNoBranch (v[0]), roundHalfAwayNoBranch (v[1]),
                                roundHalfAwayNoBranch (v[2]), roundHalfAwayNoBranch (v[3]) };
        }
        return __builtin_convertvector(rounded / levels * wideStep, Lanes);
    };
    const auto smoothAndHold = [&](Lanes c) __attribute__ ((always_inline))
    {
        a1 += (c - a1) * smooth;
        a2 += (a1 - a2) * smooth;
        phase += increment;
        const DoubleMask4 turned = phase >= 1.0;
        phase -= pick (turned, one, zero);
        lp += (lpTarget - lp) * glide;
        hold = select (__builtin_convertvector(turned, LaneInts), a2, hold);

        const Lanes f = __builtin_convertvector(lp, Lanes);
        p1 += (hold - p1) * f;
        p2 += (p1 - p2) * f;
        return p2;
    };
    constexpr int chunk = 64;
    Lanes quantised[chunk];
    for (int from = 0; from < n; from += chunk)
    {
        const int count = std::min (chunk, n - from);
        const float* const in[] = { u[0] + from, u[1] + from, u[2] + from, u[3] + from };
        float* const out[] = { y[0] + from, y[1] + from, y[2] + from, y[3] + from };
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            Lanes v[4];
            gather (in, i, v);
            for (int q = 0; q < 4; ++q)
                quantised[i + q] = quantise (v[q]);
        }
        for (; i < count; ++i)
            quantised[i] = quantise (Lanes{ in[0][i], in[1][i], in[2][i], in[3][i] });
        i = 0;
        for (; i + 4 <= count; i += 4)
        {
            Lanes v[4];
            for (int q = 0; q < 4; ++q)
                v[q] = smoothAndHold (quantised[i + q]);
            scatter (out, i, v);
        }
        for (; i < count; ++i)
        {
            const Lanes v = smoothAndHold (quantised[i]);
            for (int c = 0; c < 4; ++c)
                out[c][i] = v[c];
        }
    }

    for (int c = 0; c < 4; ++c)
    {
        auto& s = *m[c];
        s.envelope = env[c];
        s.s1 = a1[c];
        s.s2 = a2[c];
        s.held = hold[c];
        s.l1 = p1[c];
        s.l2 = p2[c];
        s.holdPhase = phase[c];
        s.lowpassCurrent = lp[c];
    }
    return true;
}
} // namespace skerrow
