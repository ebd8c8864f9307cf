// Both channels' tape or bucket machines in the lanes of one register: each
// lane runs processTape's or processBucket's operations in their order, so
// each gives the scalar bits.

#include "products/tarrow/dsp/MachineStageTapeLanes.h"

#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/SineOfTurn.h"
#include "products/tarrow/dsp/TanhLanes.h"
#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

#if TALVANE_HAS_AVX2_CLONES
#include <immintrin.h>
#endif

namespace skerrow
{
namespace bucketlanes
{
// noise2[2 i] += (float) sineOfTurn (phase) * levelL * liftL and noise2[2 i + 1] the same of the right lane's phase
// for count samples, the phases stepped (by increment, wrapped once past a turn) before each, four samples at a
// time, each lane with sineOfTurn's operations. Where same, both lanes step alike and their sines are worked out
// once, from the left lane stepped alone.
TALVANE_SIMD_CLONES void addWhine (Doubles& phase, Doubles increment, bool same, float levelL, float liftL,
                                   float levelR, float liftR, float* noise2, int count) noexcept
{
    const auto add = [noise2](int i, Floats4 w) __attribute__ ((always_inline))
    {
        Floats4 n;
        std::memcpy (&n, noise2 + 2 * i, sizeof (n));
        n += w;
        std::memcpy (noise2 + 2 * i, &n, sizeof (n));
    };
    const auto run = [&](auto sameLanes) __attribute__ ((always_inline))
    {
        constexpr bool alike = decltype (sameLanes)::value;
        Doubles p = phase;
        double left = p[0];
        const double step = increment[0];
        // The phases of the next k samples (k <= 4; the rest of the lanes 0).
        const auto next = [&](int k, Doubles4& phaseL, Doubles4& phaseR) __attribute__ ((always_inline))
        {
            for (int j = 0; j < k; ++j)
            {
                if constexpr (alike)
                {
                    left += step;
                    left -= left >= 1.0 ? 1.0 : 0.0; // p - 0 is p
                    phaseL[j] = left;
                }
                else
                {
                    p += increment;
                    p = pick (p >= 1.0, p - 1.0, p);
                    phaseL[j] = p[0];
                    phaseR[j] = p[1];
                }
            }
        };
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            Doubles4 phaseL{}, phaseR{};
            next (4, phaseL, phaseR);
            const Floats4 wL = whineSines (phaseL) * levelL * liftL;
            const Floats4 wR = alike ? wL : whineSines (phaseR) * levelR * liftR;
            add (i, (Floats4)_mm_unpacklo_ps ((__m128)wL, (__m128)wR));
            add (i + 2, (Floats4)_mm_unpackhi_ps ((__m128)wL, (__m128)wR));
        }
        if (i < count)
        {
            // The last one to three samples, a pair each.
            Doubles4 phaseL{}, phaseR{};
            next (count - i, phaseL, phaseR);
            const Floats4 wL = whineSines (phaseL) * levelL * liftL;
            const Floats4 wR = alike ? wL : whineSines (phaseR) * levelR * liftR;
            for (int j = 0; i + j < count; ++j)
            {
                noise2[2 * (i + j)] += wL[j];
                noise2[2 * (i + j) + 1] += wR[j];
            }
        }
        phase = alike ? Doubles{ left, left } : p;
    };
    if (same)
        run (std::true_type{});
    else
        run (std::false_type{});
}

#if TALVANE_HAS_AVX2_CLONES
// BucketLanes::gains' drive eight floats (four samples of both channels) at a time, each lane with the four-lane
// form's operations (its division and square root take as long for eight lanes as for four); returns how many it
// drove.
__attribute__ ((target ("avx2"))) int driveEightAvx2 (const float* x, const float* envelopes, float* v,
                                                      int count) noexcept
{
    const __m256 quarter = _mm256_set1_ps (0.25f), high = _mm256_set1_ps (8.0f);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256 root = _mm256_sqrt_ps (_mm256_div_ps (quarter, _mm256_loadu_ps (envelopes + i)));
        const __m256 gain = _mm256_min_ps (high, _mm256_max_ps (quarter, root)); // clampLanes (root, 0.25, 8)
        _mm256_storeu_ps (v + i, _mm256_mul_ps (_mm256_loadu_ps (x + i), gain));
    }
    return i;
}

const bool driveInEights = __builtin_cpu_supports ("avx2") != 0;
#endif
} // namespace bucketlanes

TALVANE_SIMD_CLONES void MachineStage::BucketLanes::gains (State& s, int m) noexcept
{
    using namespace bucketlanes;
    // The scalar stage floors the envelope at 1e-4 before the gain's division; the gain reaches its ceiling of 8
    // at an envelope of 1/256 (0 gives an infinite root, clamped alike), so without the floor each gain is the same.
    const auto drive = [] (const float* x, const float* envelopes, float* v, int count)
    {
        int i = 0;
#if TALVANE_HAS_AVX2_CLONES
        if (driveInEights)
            i = driveEightAvx2 (x, envelopes, v, count);
#endif
        for (; i + 4 <= count; i += 4)
        {
            Lanes f, u;
            __builtin_memcpy (&f, envelopes + i, sizeof (f));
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
                f[j] = envelopes[i + j];
                u[j] = x[i + j];
            }
            const Lanes gain = clampLanes ((Lanes)_mm_sqrt_ps ((__m128)(0.25f / f)), 0.25f, 8.0f);
            const Lanes driven = u * gain;
            for (int j = 0; j < k; ++j)
                v[i + j] = driven[j];
        }
    };
    drive (in2, envelope2, driven2, 2 * m);
    if (!whineOn)
        return;
    // Where both channels' whines are the same sine at the same level, it is worked out once, added to each.
    addWhine (s.phase, increment, sameWhine, l.whine, l.feedbackBoost, r.whine, r.feedbackBoost, noise2, m);
}

TALVANE_SIMD_CLONES bool MachineStage::processBucketPair (MachineStage& l, MachineStage& r, const float* uL,
                                                          const float* uR, float* yL, float* yR, int n) noexcept
{
    if (!BucketLanes::fits (l, r))
        return false;
    BucketLanes b (l, r, uL, uR, yL, yR);
    auto s = b.state;
    for (int start = 0; start < n; start += BucketLanes::chunk)
    {
        const int m = std::min (BucketLanes::chunk, n - start);
        b.withHiss ([&](auto hiss) __attribute__ ((always_inline)) {
            for (int i = 0; i < m; ++i)
                b.envelopes<decltype (hiss)::value> (s, start, i);
        });
        b.gains (s, m);
        if (b.fast)
        {
            auto w = b.wideBegin (s);
            for (int i = 1; i < m; ++i)
                b.wideStep (s, w, start, i);
            b.wideEnd (s, w, start, m);
        }
        for (int i = 0; i < m && !b.fast; ++i)
            b.filters (s, start, i);
    }
    b.store (s);
    return true;
}

TALVANE_SIMD_CLONES void MachineStage::processTapePair (MachineStage& l, MachineStage& r, const float* uL,
                                                        const float* uR, float* yL, float* yR, int n) noexcept
{
    TapeLanes tape (l, r, uL, uR);
    auto s = tape.state;
    for (int start = 0; start < n; start += TapeLanes::chunk)
    {
        const int m = std::min (TapeLanes::chunk, n - start);
        for (int i = 0; i < m; ++i)
            tape.emphasise (s, start, i);
        tape.saturate (m);
        tape.withForm ([&](auto fast, auto held) __attribute__ ((always_inline)) {
            for (int i = 0; i < m; ++i)
            {
                const bucketlanes::Lanes y = tape.saturated<decltype (fast)::value, decltype (held)::value> (s, i);
                yL[start + i] = y[0];
                yR[start + i] = y[1];
            }
        });
    }
    tape.store (s);
}

TALVANE_SIMD_CLONES void MachineStage::addTapeNoisePair (MachineStage& l, MachineStage& r, float* yL, float* yR,
                                                         int n) noexcept
{
    if (!TapeNoiseLanes::fits (l, r))
    {
        l.addTapeNoise (yL, n);
        r.addTapeNoise (yR, n);
        return;
    }
    const TapeNoiseLanes noise (l, r);
    auto s = noise.state;
    noise.withForm (
        s, n, [&](auto form) __attribute__ ((always_inline)) {
            for (int i = 0; i < n; ++i)
                noise.add<decltype (form)::value> (s, bucketlanes::pair (yL[i], yR[i]), yL[i], yR[i]);
        });
    noise.store (s);
}

TALVANE_SIMD_CLONES bool MachineStage::processTapeBucketPairs (MachineStage* const* m, const float* const* u,
                                                               float* const* y, int n) noexcept
{
    // A tape pair and a bucket pair, each stage of both in one loop, so each fills the other's waits; the tape's
    // noise joins its last stage.
    const auto both = [m] (int p, int c) { return m[p]->character == c && m[p + 1]->character == c; };
    const int t = both (0, Character::tape) ? 0 : 2, b = 2 - t;
    if (!both (t, Character::tape) || !both (b, Character::bucket) || !BucketLanes::fits (*m[b], *m[b + 1]))
        return false;
    static_assert (TapeLanes::chunk == BucketLanes::chunk, "one chunk for both");
    TapeLanes tape (*m[t], *m[t + 1], u[t], u[t + 1]);
    BucketLanes bucket (*m[b], *m[b + 1], u[b], u[b + 1], y[b], y[b + 1]);
    const bool noisy = TapeNoiseLanes::fits (*m[t], *m[t + 1]);
    const TapeNoiseLanes noise (*m[t], *m[t + 1]);
    auto sT = tape.state;
    auto sB = bucket.state;
    auto sN = noise.state;
    for (int start = 0; start < n; start += TapeLanes::chunk)
    {
        const int count = std::min (TapeLanes::chunk, n - start);
        float* const outL = y[t] + start;
        float* const outR = y[t + 1] + start;
        const bool together = noisy && bucket.fast && tape.fast && bucket.hissOn;
        const auto tapeForm = together ? noise.formFor (sN, count) : TapeNoiseLanes::general;
        if (tapeForm != TapeNoiseLanes::general)
        {
            // Both pairs' hiss in the four lanes of one register, drawn beside the first stage (each lane in its own
            // order: no splice draws in this stretch), the tape's kept for its last stage.
            using namespace bucketlanes;
            LaneBits rng{ sN.rng[0], sN.rng[1], sB.rng[0], sB.rng[1] };
            Lanes hs{ sN.hs[0], sN.hs[1], sB.hs[0], sB.hs[1] };
            const Lanes glide{ noise.hissGlide[0], noise.hissGlide[1], bucket.hissGlide[0], bucket.hissGlide[1] },
                level{ noise.hl[0], noise.hl[1], bucket.hl[0], bucket.hl[1] },
                lift{ noise.boost[0], noise.boost[1], bucket.boost[0], bucket.boost[1] };
            float* const tapeHiss = tape.hiss;
            // The tape's emphasis one-pole (lower lanes) and the bucket's input envelope (upper lanes, on the
            // magnitudes) are one step in four lanes: TapeLanes::emphasise and BucketLanes::envelopes, lane by lane.
            const float* const inputs[] = { u[t] + start, u[t + 1] + start, u[b] + start, u[b + 1] + start };
            const Lanes coef{ tape.emphasis[0], tape.emphasis[1], bucket.follow[0], bucket.follow[1] },
                drive{ tape.gain[0], tape.gain[1], 0.0f, 0.0f };
            const LaneInts magnitude{ -1, -1, 0x7fffffff, 0x7fffffff };
            Lanes onePole{ sT.a[0], sT.a[1], sB.in[0], sB.in[1] };
            // The splices' phases step as TapeNoiseLanes::add steps them, both in the lanes of one register.
            Doubles splices{ sN.phaseL, sN.phaseR };
            const Doubles spliceSteps{ noise.stepL, noise.stepR };
            withSwitches (
                tapeForm == TapeNoiseLanes::clear, false, [&](auto phases, auto) __attribute__ ((always_inline)) {
                    const auto step = [&](Lanes x, int i) __attribute__ ((always_inline))
                    {
                        hs += (bipolarFour (rng) - hs) * glide;
                        const Lanes h = hs * level * lift;
                        onePole += ((Lanes)((LaneInts)x & magnitude) - onePole) * coef;
                        storePair (tape.sat + 2 * i, (x + 0.9f * (x - onePole)) * drive);
                        storePair (tapeHiss + 2 * i, h);
                        storeHighPair (bucket.in2 + 2 * i, x);
                        storeHighPair (bucket.envelope2 + 2 * i, onePole);
                        storeHighPair (bucket.noise2 + 2 * i, h);
                        if constexpr (decltype (phases)::value)
                            splices += spliceSteps;
                    };
                    // Four samples of the four inputs in four loads, turned into a register per sample.
                    int i = 0;
                    for (; i + 4 <= count; i += 4)
                    {
                        __m128 x0 = _mm_loadu_ps (inputs[0] + i), x1 = _mm_loadu_ps (inputs[1] + i),
                               x2 = _mm_loadu_ps (inputs[2] + i), x3 = _mm_loadu_ps (inputs[3] + i);
                        _MM_TRANSPOSE4_PS (x0, x1, x2, x3);
                        step ((Lanes)x0, i);
                        step ((Lanes)x1, i + 1);
                        step ((Lanes)x2, i + 2);
                        step ((Lanes)x3, i + 3);
                    }
                    for (; i < count; ++i)
                        step (Lanes{ inputs[0][i], inputs[1][i], inputs[2][i], inputs[3][i] }, i);
                });
            sN.phaseL = splices[0];
            sN.phaseR = splices[1];
            // The tape's states keep the bucket's in their upper lanes, which no lane step carries into the lower
            // two (clearing them takes a register copy that valgrind does not decode); the bucket's move down.
            const auto highOf = [] (auto x) { return (decltype (x))_mm_movehl_ps (_mm_setzero_ps(), (__m128)x); };
            sT.a = onePole;
            sB.in = highOf (onePole);
            sN.rng = rng;
            sN.hs = hs;
            sB.rng = highOf (rng);
            sB.hs = highOf (hs);
            tape.saturate (count);
            bucket.gains (sB, count);
            tape.withForm ([&](auto, auto held) __attribute__ ((always_inline)) {
                constexpr bool h = decltype (held)::value;
                // One eight-byte load that clears the upper lanes: a copy into a cleared register would go
                // through memory as two stores and a load the stores cannot forward to.
                const auto hissAt = [tapeHiss](int i) __attribute__ ((always_inline))
                {
                    return (Lanes)_mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*)(tapeHiss + 2 * i)));
                };
                auto w = bucket.wideBegin (sB);
                noise.add<TapeNoiseLanes::given> (sN, tape.saturated<true, h> (sT, 0), outL[0], outR[0], hissAt (0));
                for (int i = 1; i < count; ++i)
                {
                    noise.add<TapeNoiseLanes::given> (sN, tape.saturated<true, h> (sT, i), outL[i], outR[i],
                                                      hissAt (i));
                    bucket.wideStep (sB, w, start, i);
                }
                bucket.wideEnd (sB, w, start, count);
            });
            continue;
        }
        bucket.withHiss ([&](auto hiss) __attribute__ ((always_inline)) {
            for (int i = 0; i < count; ++i)
            {
                tape.emphasise (sT, start, i);
                bucket.envelopes<decltype (hiss)::value> (sB, start, i);
            }
        });
        tape.saturate (count);
        bucket.gains (sB, count);
        if (noisy && bucket.fast && tape.fast)
        {
            tape.withForm ([&](auto, auto held) __attribute__ ((always_inline)) {
                noise.withForm (
                    sN, count, [&](auto form) __attribute__ ((always_inline)) {
                        constexpr bool h = decltype (held)::value;
                        constexpr int f = decltype (form)::value;
                        auto w = bucket.wideBegin (sB);
                        noise.add<f> (sN, tape.saturated<true, h> (sT, 0), outL[0], outR[0]);
                        for (int i = 1; i < count; ++i)
                        {
                            noise.add<f> (sN, tape.saturated<true, h> (sT, i), outL[i], outR[i]);
                            bucket.wideStep (sB, w, start, i);
                        }
                        bucket.wideEnd (sB, w, start, count);
                    });
            });
            continue;
        }
        if (noisy && bucket.fast)
        {
            auto w = bucket.wideBegin (sB);
            noise.add<TapeNoiseLanes::general> (sN, tape.saturated<false, false> (sT, 0), outL[0], outR[0]);
            for (int i = 1; i < count; ++i)
            {
                noise.add<TapeNoiseLanes::general> (sN, tape.saturated<false, false> (sT, i), outL[i], outR[i]);
                bucket.wideStep (sB, w, start, i);
            }
            bucket.wideEnd (sB, w, start, count);
        }
        tape.withForm ([&](auto fast, auto held) __attribute__ ((always_inline)) {
            constexpr bool f = decltype (fast)::value, h = decltype (held)::value;
            for (int i = 0; i < count && noisy && !bucket.fast; ++i)
            {
                noise.add<TapeNoiseLanes::general> (sN, tape.saturated<f, h> (sT, i), outL[i], outR[i]);
                bucket.filters (sB, start, i);
            }
            const auto quiet = [&](int i) __attribute__ ((always_inline))
            {
                const bucketlanes::Lanes v = tape.saturated<f, h> (sT, i);
                outL[i] = v[0];
                outR[i] = v[1];
            };
            if (!noisy && bucket.fast)
            {
                // The tape's noise follows in a pass of its own; the buckets in their fast form all the same.
                auto w = bucket.wideBegin (sB);
                quiet (0);
                for (int i = 1; i < count; ++i)
                {
                    quiet (i);
                    bucket.wideStep (sB, w, start, i);
                }
                bucket.wideEnd (sB, w, start, count);
            }
            for (int i = 0; i < count && !noisy && !bucket.fast; ++i)
            {
                quiet (i);
                bucket.filters (sB, start, i);
            }
        });
    }
    tape.store (sT);
    bucket.store (sB);
    if (noisy)
        noise.store (sN);
    else
        addTapeNoisePair (*m[t], *m[t + 1], y[t], y[t + 1], n);
    return true;
}

TALVANE_SIMD_CLONES void MachineStage::addGhostNoisePair (MachineStage& l, MachineStage& r, float* yL, float* yR,
                                                          int n) noexcept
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
            // Each lane's two bounds in one test: the sign alone would be a coin toss for the branch predictor.
            const bool hitL = (x[0] > 0.0f) & (x[0] < densityL), hitR = (x[1] > 0.0f) & (x[1] < densityR);
            Lanes impulse = splat (0.0f);
            if (__builtin_expect (hitL | hitR, 0))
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

TALVANE_SIMD_CLONES bool MachineStage::processGhostPair (MachineStage& l, MachineStage& r, const float* uL,
                                                         const float* uR, float* yL, float* yR, int n) noexcept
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
