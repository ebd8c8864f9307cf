// Both engines' bucket pairs, all four channels: the float stages in the four
// lanes of one register (the clock filters two pairs of doubles wide, as
// BucketLanes runs them), each lane with BucketLanes' fast operations in
// their order, so each gives its bits.

#include "products/tarrow/dsp/MachineStageLanes.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <emmintrin.h>

namespace skerrow
{
namespace bucketquad
{
using namespace bucketlanes;

// Keeps the two low lanes of each argument: a's become lanes 0 and 1, b's lanes 2 and 3. Whatever
// the upper lanes of a and b hold is dropped.
inline Lanes quad (Lanes a, Lanes b) noexcept
{
    return (Lanes)_mm_movelh_ps ((__m128)a, (__m128)b);
}

inline Lanes load (const float* x) noexcept
{
    // Copied by memcpy because the float arrays are not declared with a register's alignment; x
    // needs four readable floats.
    Lanes v;
    __builtin_memcpy (&v, x, sizeof (v));
    return v;
}

inline void save (float* x, Lanes v) noexcept
{
    __builtin_memcpy (x, &v, sizeof (v));
}
} // namespace bucketquad

// The four channels' per-sample state in one register per quantity (a's pair below b's), and the chunk's stages
// on arrays of four floats per sample.
struct MachineStage::BucketQuad
{
    static constexpr int chunk = BucketLanes::chunk;
    // Declared ahead of the members below, whose initialisers read a and b: members are
    // initialised in declaration order, so moving these two down would read unbound references.
    BucketLanes& a;
    BucketLanes& b;
    const float* const u[4] = { a.uL, a.uR, b.uL, b.uR };
    float* const y[4] = { a.yL, a.yR, b.yL, b.yR };

    struct State
    {
        bucketlanes::Lanes in, out, hs;
        bucketlanes::LaneBits rng;
        bucketlanes::Doubles phase; // one per pair: its channels' whines step alike
    };

    const bucketlanes::Lanes follow = bucketquad::quad (a.follow, b.follow), keep = bucketquad::quad (a.keep, b.keep),
                             hl = bucketquad::quad (a.hl, b.hl), boost = bucketquad::quad (a.boost, b.boost),
                             hissGlide = bucketquad::quad (a.hissGlide, b.hissGlide);
    // Lane 0 stands for both channels of a pair. That holds because fits demands sameWhine
    // wherever the whine is on; with it off the phases are never stepped.
    const bucketlanes::Doubles increment{ a.increment[0], b.increment[0] };
    // Ordered a, b, a, b and not a, a, b, b: gains works out two samples at once, so the lanes are
    // sample i of a and b, then sample i + 1 of a and b.
    const bucketlanes::Floats4 whineLevel{ a.l.whine, b.l.whine, a.l.whine, b.l.whine },
        whineLift{ a.l.feedbackBoost, b.l.feedbackBoost, a.l.feedbackBoost, b.l.feedbackBoost };

    // Sample i of channel c sits at 4 * i + c, the channels in the order of u and y. A count above
    // chunk would overrun these.
    float in4[4 * chunk], envelope4[4 * chunk], noise4[4 * chunk], driven4[4 * chunk];
    // The two spare doubles take the zeros gains writes at 2 * count, which for a full chunk is
    // just past the last sample's phases.
    double phase2[2 * chunk + 2];

    BucketQuad (BucketLanes& first, BucketLanes& second) noexcept : a (first), b (second) {}

    // Both pairs fast, their noise switches alike and each pair's whines alike.
    static bool fits (const BucketLanes& a, const BucketLanes& b) noexcept
    {
        // The hiss and whine switches must match because the caller picks one form of envelopes
        // from a's switches and runs all four lanes through it.
        return a.fast && b.fast && a.hissOn == b.hissOn && a.whineOn == b.whineOn &&
               (!a.whineOn || (a.sameWhine && b.sameWhine));
    }

    // Gathers just what envelopes and finish step. The filters' integrators stay in sa and sb,
    // where filters updates them chunk by chunk.
    State begin (const BucketLanes::State& sa, const BucketLanes::State& sb) const noexcept
    {
        using namespace bucketquad;
        State s;
        s.in = quad (sa.in, sb.in);
        s.out = quad (sa.out, sb.out);
        s.hs = quad (sa.hs, sb.hs);
        s.rng = bucketlanes::LaneBits{ sa.rng[0], sa.rng[1], sb.rng[0], sb.rng[1] };
        s.phase = bucketlanes::Doubles{ sa.phase[0], sb.phase[0] };
        return s;
    }

    // The inverse of begin, leaving the integrators in sa and sb alone. It has to run before the
    // pairs are stored, or they would store the envelopes, hiss, generators and phases from before
    // the block.
    void end (const State& s, BucketLanes::State& sa, BucketLanes::State& sb) const noexcept
    {
        sa.in = bucketlanes::pair (s.in[0], s.in[1]);
        sb.in = bucketlanes::pair (s.in[2], s.in[3]);
        sa.out = bucketlanes::pair (s.out[0], s.out[1]);
        sb.out = bucketlanes::pair (s.out[2], s.out[3]);
        sa.hs = bucketlanes::pair (s.hs[0], s.hs[1]);
        sb.hs = bucketlanes::pair (s.hs[2], s.hs[3]);
        sa.rng = bucketlanes::LaneBits{ s.rng[0], s.rng[1], 0u, 0u };
        sb.rng = bucketlanes::LaneBits{ s.rng[2], s.rng[3], 0u, 0u };
        sa.phase = bucketlanes::Doubles{ s.phase[0], s.phase[0] };
        sb.phase = bucketlanes::Doubles{ s.phase[1], s.phase[1] };
    }

    // BucketLanes::envelopes of sample start + i for all four.
    template <bool Hiss, bool Whine>
    __attribute__ ((always_inline)) void envelopes (State& s, int start, int i) noexcept
    {
        using namespace bucketlanes;
        const Lanes x{ u[0][start + i], u[1][start + i], u[2][start + i], u[3][start + i] };
        bucketquad::save (in4 + 4 * i, x);
        // One-pole follower of the magnitude: with follow at 0.1, a state of 0 and an input of
        // -0.5 give 0.05.
        s.in += (absOf (x) - s.in) * follow;
        bucketquad::save (envelope4 + 4 * i, s.in); // the drive's gain needs no floor (see BucketLanes::gains)
        Lanes hiss = splat (0.0f);
        if constexpr (Hiss)
        {
            s.hs += (bipolarFour (s.rng) - s.hs) * hissGlide;
            hiss = s.hs * hl * boost;
        }
        // Written even without hiss, as zeros: gains adds the whine onto this array and finish
        // reads it whatever the switches.
        bucketquad::save (noise4 + 4 * i, hiss);
        if constexpr (Whine)
        {
            s.phase += increment;
            // One subtraction is enough while the increment is below a turn: 0.9 stepped by 0.3
            // gives 1.2, kept as 0.2. The step comes before the store, so the first sample already
            // has one increment.
            s.phase = pick (s.phase >= 1.0, s.phase - 1.0, s.phase);
            __builtin_memcpy (phase2 + 2 * i, &s.phase, sizeof (s.phase));
        }
    }

    // BucketLanes::gains for all four: the drive of every sample, then each pair's whine added to both its
    // channels' noise.
    void gains (int count, bool whine) noexcept
    {
        using namespace bucketlanes;
        for (int k = 0; k < 4 * count; k += 4)
        {
            const Lanes f = bucketquad::load (envelope4 + k);
            // An envelope of 0.25 gives a gain of 1, 0.0625 gives 2, and 4 or more rests on the
            // lower bound of 0.25.
            const Lanes gain = clampLanes ((Lanes)_mm_sqrt_ps ((__m128)(0.25f / f)), 0.25f, 8.0f);
            bucketquad::save (driven4 + k, bucketquad::load (in4 + k) * gain);
        }
        if (!whine)
            return;
        // Two samples' phases of both pairs at a time (an odd count's last read past the chunk's samples is unused).
        phase2[2 * count] = phase2[2 * count + 1] = 0.0;
        // A count of 3 runs twice: samples 0 and 1, then sample 2 with the zeros just written as
        // its partner.
        for (int i = 0; i < count; i += 2)
        {
            Doubles4 phase;
            __builtin_memcpy (&phase, phase2 + 2 * i, sizeof (phase));
            const Floats4 w = whineSines (phase) * whineLevel * whineLift;
            // Doubling the low lanes turns (a, b) of sample i into (a, a, b, b), the channel order
            // of noise4; the high lanes do the same for sample i + 1.
            const Floats4 first = (Floats4)_mm_unpacklo_ps ((__m128)w, (__m128)w);
            bucketquad::save (noise4 + 4 * i, bucketquad::load (noise4 + 4 * i) + first);
            if (i + 1 < count)
            {
                const Floats4 second = (Floats4)_mm_unpackhi_ps ((__m128)w, (__m128)w);
                bucketquad::save (noise4 + 4 * i + 4, bucketquad::load (noise4 + 4 * i + 4) + second);
            }
        }
    }

    // BucketLanes::finishFast for sample start + i of all four, from the pairs' section outputs.
    __attribute__ ((always_inline)) void finish (State& s, int start, int i, bucketlanes::Doubles lowA,
                                                 bucketlanes::Doubles lowB) noexcept
    {
        using namespace bucketlanes;
        // Clamped after the narrowing: the same floats, as rounding keeps the order and the bounds exact.
        const Lanes t = clampLanes (bucketquad::quad (narrow (lowA), narrow (lowB)), -1.0f, 1.0f);
        const Lanes t2 = t * t;
        // The curve is lopsided: t = 1 gives 1 - 0.1806 = 0.8194, while t = -1 gives -1 - 0.0694 =
        // -1.0694.
        const Lanes shaped = t - t2 * (0.125f + t * (1.0f / 18.0f));
        const Lanes y0 = shaped + bucketquad::load (noise4 + 4 * i);
        s.out = s.out * keep + absOf (y0) * follow;
        // Undoes the drive's gain: a steady envelope of 0.0625 is driven by 2 to 0.125, and 4 *
        // 0.125 = 0.5 brings it back to 0.0625, filters and shaping aside. s.out is stepped first,
        // so the gain already counts this sample.
        const Lanes v = y0 * clampLanes (4.0f * s.out, 1.0f / 32.0f, 4.0f);
        y[0][start + i] = v[0];
        y[1][start + i] = v[1];
        y[2][start + i] = v[2];
        y[3][start + i] = v[3];
    }

    // The pairs' clock filters as BucketLanes::wideBegin, wideStep and wideEnd run them, with finish.
    __attribute__ ((always_inline)) void filters (State& s, BucketLanes::State& sa, BucketLanes::State& sb, int start,
                                                  int count) noexcept
    {
        using namespace bucketlanes;
        const auto drivenAt = [this](int i, Doubles& da, Doubles& db) __attribute__ ((always_inline))
        {
            const __m128 d = (__m128)bucketquad::load (driven4 + 4 * i);
            da = (Doubles)_mm_cvtps_pd (d);
            db = (Doubles)_mm_cvtps_pd (_mm_movehl_ps (d, d));
        };
        Doubles da, db;
        // Sample 0 is read unconditionally, so count must be at least 1; the caller's loop
        // condition ensures it.
        drivenAt (0, da, db);
        BucketLanes::Wide wa{ {}, {}, a.fast1.low (da, sa.ic11, sa.ic12) },
            wb{ {}, {}, b.fast1.low (db, sb.ic11, sb.ic12) };
        // Joined only after the first section has run sample 0 above, so the wide registers start
        // from its stepped integrators. The low half is the first section, the high half the
        // second.
        wa.ic1 = join (sa.ic11, sa.ic21);
        wa.ic2 = join (sa.ic12, sa.ic22);
        wb.ic1 = join (sb.ic11, sb.ic21);
        wb.ic2 = join (sb.ic12, sb.ic22);
        for (int i = 1; i < count; ++i)
        {
            drivenAt (i, da, db);
            // The first section takes sample i while the second takes the first's output for
            // sample i - 1, held in pending. The two don't depend on each other, so they share one
            // register.
            const Doubles4 lowA = a.wide.low (join (da, wa.pending), wa.ic1, wa.ic2);
            const Doubles4 lowB = b.wide.low (join (db, wb.pending), wb.ic1, wb.ic2);
            wa.pending = lowHalf (lowA);
            wb.pending = lowHalf (lowB);
            // The second section runs one sample behind, hence i - 1 for the noise and the output
            // position.
            finish (s, start, i - 1, highHalf (lowA), highHalf (lowB));
        }
        // Unpacked before the last step below, which runs the second section alone on the final
        // pending value and needs its integrators. With a count of 1 the loop is skipped and this
        // step does all the second section's work.
        sa.ic11 = lowHalf (wa.ic1);
        sa.ic21 = highHalf (wa.ic1);
        sa.ic12 = lowHalf (wa.ic2);
        sa.ic22 = highHalf (wa.ic2);
        sb.ic11 = lowHalf (wb.ic1);
        sb.ic21 = highHalf (wb.ic1);
        sb.ic12 = lowHalf (wb.ic2);
        sb.ic22 = highHalf (wb.ic2);
        const Doubles lastA = a.fast2.low (wa.pending, sa.ic21, sa.ic22);
        const Doubles lastB = b.fast2.low (wb.pending, sb.ic21, sb.ic22);
        finish (s, start, count - 1, lastA, lastB);
    }
};

TALVANE_SIMD_CLONES bool MachineStage::processBucketTwoPairs (MachineStage* const* m, const float* const* u,
                                                              float* const* y, int n) noexcept
{
    // Two engines' pairs, each stage of both in one loop, so each fills the other's waits.
    if (!BucketLanes::fits (*m[0], *m[1]) || !BucketLanes::fits (*m[2], *m[3]))
        return false;
    BucketLanes a (*m[0], *m[1], u[0], u[1], y[0], y[1]), b (*m[2], *m[3], u[2], u[3], y[2], y[3]);
    auto sA = a.state;
    auto sB = b.state;
    if (BucketQuad::fits (a, b))
    {
        BucketQuad q (a, b);
        auto s = q.begin (sA, sB);
        for (int start = 0; start < n; start += BucketQuad::chunk)
        {
            const int count = std::min (BucketQuad::chunk, n - start);
            // a's switches speak for b too, as BucketQuad::fits has checked. They arrive as types,
            // so the per-sample loop carries no branch on them.
            a.withNoise ([&](auto hiss, auto whine) __attribute__ ((always_inline)) {
                for (int i = 0; i < count; ++i)
                    q.envelopes<decltype (hiss)::value, decltype (whine)::value> (s, start, i);
            });
            // The order matters: gains reads the inputs, envelopes and phases that the loop above
            // wrote, and filters reads the driven samples and noise that gains leaves.
            q.gains (count, a.whineOn);
            q.filters (s, sA, sB, start, count);
        }
        q.end (s, sA, sB);
        a.store (sA);
        b.store (sB);
        return true;
    }
    // Pairs that can't share registers keep their own, with their loops interleaved where their
    // forms allow.
    for (int start = 0; start < n; start += BucketLanes::chunk)
    {
        const int count = std::min (BucketLanes::chunk, n - start);
        if (a.hissOn == b.hissOn)
            a.withHiss ([&](auto hiss) __attribute__ ((always_inline)) {
                for (int i = 0; i < count; ++i)
                {
                    a.envelopes<decltype (hiss)::value> (sA, start, i);
                    b.envelopes<decltype (hiss)::value> (sB, start, i);
                }
            });
        else
            for (auto* p : { &a, &b })
            {
                auto& state = p == &a ? sA : sB;
                p->withHiss ([&](auto hiss) __attribute__ ((always_inline)) {
                    for (int i = 0; i < count; ++i)
                        p->envelopes<decltype (hiss)::value> (state, start, i);
                });
            }
        a.gains (sA, count);
        b.gains (sB, count);
        // One pair that isn't fast sends both through the per-sample filters below, since the wide
        // loop steps the two together.
        const bool fast = a.fast && b.fast;
        if (fast)
        {
            auto wA = a.wideBegin (sA);
            auto wB = b.wideBegin (sB);
            // Starts at 1 because wideBegin has taken sample 0 into the first section; wideEnd
            // then finishes the last sample.
            for (int i = 1; i < count; ++i)
            {
                a.wideStep (sA, wA, start, i);
                b.wideStep (sB, wB, start, i);
            }
            a.wideEnd (sA, wA, start, count);
            b.wideEnd (sB, wB, start, count);
        }
        for (int i = 0; i < count && !fast; ++i)
        {
            a.filters (sA, start, i);
            b.filters (sB, start, i);
        }
    }
    a.store (sA);
    b.store (sB);
    return true;
}
} // namespace skerrow
