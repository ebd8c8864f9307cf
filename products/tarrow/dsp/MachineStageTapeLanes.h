#pragma once

// The lane forms of the tape machine and its noise that MachineStageLanes.cpp
// runs: both channels of an engine in the lanes of one register, each lane
// with the scalar machine's operations in their order.

#include "products/tarrow/dsp/MachineStageLanes.h"

namespace skerrow
{
// processTapePair's state and stages, for chunks of up to 128 samples (two to an engine run): the pre-emphasis and
// drive, the saturation eight samples at a time, then the rest of the chain.
struct MachineStage::TapeLanes
{
    static constexpr int chunk = 128;
    MachineStage& l;
    MachineStage& r;
    const float* const uL;
    const float* const uR;

    struct State
    {
        bucketlanes::Lanes a, b, p1, p2;
        bucketlanes::Doubles lp, s1, s2;
    };
    State state{ pair (l.e1, r.e1),
                 pair (l.e2, r.e2),
                 pair (l.l1, r.l1),
                 pair (l.l2, r.l2),
                 { l.lowpassCurrent, r.lowpassCurrent },
                 { l.headBump.s1, r.headBump.s1 },
                 { l.headBump.s2, r.headBump.s2 } };
    const bucketlanes::Doubles b0{ l.headBump.b0, r.headBump.b0 }, b1{ l.headBump.b1, r.headBump.b1 },
        b2{ l.headBump.b2, r.headBump.b2 }, a1{ l.headBump.a1, r.headBump.a1 }, a2{ l.headBump.a2, r.headBump.a2 };
    const bucketlanes::Doubles lpTarget{ l.lowpassTarget, r.lowpassTarget }, glide{ (double)l.k20, (double)r.k20 };
    const bucketlanes::Lanes emphasis = pair (l.k3000, r.k3000), gain = pair (l.drive, r.drive);
    float sat[2 * chunk]; // both channels' saturation arguments side by side, left then right
    // Both channels' hiss where it is drawn beside the first stage, side by side (beside sat, so one index serves
    // both).
    float hiss[2 * chunk];

    TapeLanes (MachineStage& left, MachineStage& right, const float* inL, const float* inR) noexcept
        : l (left), r (right), uL (inL), uR (inR)
    {
    }

    static bucketlanes::Lanes pair (float x, float y) noexcept { return bucketlanes::pair (x, y); }

    // Sample start + i's saturation argument.
    __attribute__ ((always_inline)) void emphasise (State& s, int start, int i) noexcept
    {
        const bucketlanes::Lanes x = pair (uL[start + i], uR[start + i]);
        s.a += (x - s.a) * emphasis;
        const bucketlanes::Lanes p = (x + 0.9f * (x - s.a)) * gain;
        bucketlanes::storePair (sat + 2 * i, p);
    }

    void saturate (int m) noexcept
    {
        // Each sample's tanh is its own: the order of the samples changes none.
        if (l.fastMath && r.fastMath)
        {
            tanhBlockFast (sat, sat, 2 * m);
            return;
        }
        tanhBlock (sat, sat, 2 * m);
    }

    // Sample i of the chunk after the saturation: both channels' outputs, before their noise. Fast and Held are
    // fast and lowpassHeld (see withForm).
    template <bool Fast, bool Held>
    __attribute__ ((always_inline)) bucketlanes::Lanes saturated (State& st, int i) const noexcept
    {
        using namespace bucketlanes;
        if constexpr (Fast)
            return saturatedFast<Held> (st, i);
        const Lanes s = loadPair (sat + 2 * i) / gain;
        st.b += (s - st.b) * emphasis;
        const Lanes t = s - (s - st.b) * (9.0f / 19.0f); // undoes the 1.9x pre-emphasis
        const Doubles x = widen (t);
        const Doubles o = b0 * x + st.s1;
        st.s1 = b1 * x - a1 * o + st.s2;
        st.s2 = b2 * x - a2 * o;
        st.lp += (lpTarget - st.lp) * glide;
        const Lanes c = narrow (st.lp);
        st.p1 += (narrow (o) - st.p1) * c;
        st.p2 += (st.p1 - st.p2) * c;
        return st.p2;
    }

    // saturated with each one-pole as one product and sum and the head bump's states stepped from its input
    // directly: a few roundings off, each state waiting on fewer operations (see MachineStage::setFastMath).
    const bool fast = l.fastMath && r.fastMath;
    const bucketlanes::Lanes keepEmphasis = 1.0f - emphasis, inverseGain = 1.0f / gain;
    const bucketlanes::Doubles bumpX1 = b1 - a1 * b0, bumpX2 = b2 - a2 * b0;
    // A cut-off whose glide no longer moves it (a step adds nothing) holds it from here on: its one-poles take
    // the held coefficient instead of waiting on the glide each sample.
    const bool lowpassHeld =
        l.lowpassCurrent + (l.lowpassTarget - l.lowpassCurrent) * (double)l.k20 == l.lowpassCurrent &&
        r.lowpassCurrent + (r.lowpassTarget - r.lowpassCurrent) * (double)r.k20 == r.lowpassCurrent;
    const bucketlanes::Lanes heldCut = bucketlanes::narrow (state.lp), heldKeep = 1.0f - heldCut;

    template <bool Held>
    __attribute__ ((always_inline)) bucketlanes::Lanes saturatedFast (State& st, int i) const noexcept
    {
        using namespace bucketlanes;
        const Lanes s = loadPair (sat + 2 * i) * inverseGain;
        st.b = st.b * keepEmphasis + s * emphasis;
        const Lanes t = s - (s - st.b) * (9.0f / 19.0f);
        const Doubles x = widen (t);
        const Doubles o = b0 * x + st.s1;
        const Doubles s1 = (bumpX1 * x + st.s2) - a1 * st.s1;
        st.s2 = bumpX2 * x - a2 * st.s1;
        st.s1 = s1;
        Lanes c = heldCut, keep = heldKeep;
        if constexpr (!Held)
        {
            st.lp += (lpTarget - st.lp) * glide;
            c = narrow (st.lp);
            keep = 1.0f - c;
        }
        st.p1 = st.p1 * keep + narrow (o) * c;
        st.p2 = st.p2 * keep + st.p1 * c;
        return st.p2;
    }

    // f (fast, held) with the forms as compile-time constants, for saturated. A held cut-off taken as gliding
    // gives the same bits (its glide adds nothing).
    template <typename F> __attribute__ ((always_inline)) void withForm (F&& f) const noexcept
    {
        bucketlanes::withSwitches (fast, fast && lowpassHeld, f);
    }

    void store (const State& s) const noexcept
    {
        l.e1 = s.a[0];
        r.e1 = s.a[1];
        l.e2 = s.b[0];
        r.e2 = s.b[1];
        l.l1 = s.p1[0];
        r.l1 = s.p1[1];
        l.l2 = s.p2[0];
        r.l2 = s.p2[1];
        l.lowpassCurrent = s.lp[0];
        r.lowpassCurrent = s.lp[1];
        l.headBump.s1 = s.s1[0];
        r.headBump.s1 = s.s1[1];
        l.headBump.s2 = s.s2[0];
        r.headBump.s2 = s.s2[1];
    }
};

// addTapeNoise of both channels in the lanes of one register, each lane drawing its random numbers in its own
// order; inside a splice (the first 4 ms of a pass) its draw goes lane by lane. Only for channels whose noise
// switches agree and are not both off (fits).
struct MachineStage::TapeNoiseLanes
{
    MachineStage& l;
    MachineStage& r;
    const bool hissOn = l.noise && l.hissLevel > 0.0f, spliceOn = l.noise && l.spliceLevel > 0.0f;

    struct State
    {
        bucketlanes::LaneBits rng;
        bucketlanes::Lanes hs;
        float ssL, ssR;
        double phaseL, phaseR;
    };
    State state{ { l.random.state, r.random.state, 0u, 0u },
                 pair (l.hissState, r.hissState),
                 l.spliceState,
                 r.spliceState,
                 l.splicePhase,
                 r.splicePhase };
    const double stepL = l.spliceIncrement, stepR = r.spliceIncrement, lengthL = l.spliceLength,
                 lengthR = r.spliceLength;
    const bucketlanes::Lanes hl = pair (l.hissLevel, r.hissLevel), boost = pair (l.feedbackBoost, r.feedbackBoost),
                             hissGlide = pair (l.k6000, r.k6000);

    TapeNoiseLanes (MachineStage& left, MachineStage& right) noexcept : l (left), r (right) {}

    static bucketlanes::Lanes pair (float x, float y) noexcept { return bucketlanes::pair (x, y); }

    static bool fits (const MachineStage& l, const MachineStage& r) noexcept
    {
        const bool hissOn = l.noise && l.hissLevel > 0.0f, spliceOn = l.noise && l.spliceLevel > 0.0f;
        return hissOn == (r.noise && r.hissLevel > 0.0f) && spliceOn == (r.noise && r.spliceLevel > 0.0f) &&
               (hissOn || spliceOn);
    }

    // What add does over a stretch: anything (general), the hiss alone (no splice), or the hiss with the splices'
    // phases stepping where no splice falls (clear).
    enum Form
    {
        general,
        hissOnly,
        clear,
        // hissOnly or clear with the hiss drawn (and the phases stepped) elsewhere: add takes it as given.
        given
    };

    // The form for the next count samples from s: clear where both phases lie past their splices and cannot
    // reach a whole turn (the margin of two steps is far above the rounding of count sums).
    Form formFor (const State& s, int count) const noexcept
    {
        if (hissOn && !spliceOn)
            return hissOnly;
        if (hissOn && s.phaseL >= lengthL && s.phaseR >= lengthR && s.phaseL + (count + 2) * stepL < 1.0 &&
            s.phaseR + (count + 2) * stepR < 1.0)
            return clear;
        return general;
    }

    // f (form) with formFor (s, count) as a compile-time constant, for add.
    template <typename F>
    __attribute__ ((always_inline)) void withForm (const State& s, int count, F&& f) const noexcept
    {
        switch (formFor (s, count))
        {
        case hissOnly:
            f (std::integral_constant<int, hissOnly>{});
            break;
        case clear:
            f (std::integral_constant<int, clear>{});
            break;
        default:
            f (std::integral_constant<int, general>{});
            break;
        }
    }

    // One sample of both channels with their noise added, in a stretch of the form Stretch.
    template <int Stretch>
    __attribute__ ((always_inline)) void add (State& s, bucketlanes::Lanes y, float& outL, float& outR,
                                              bucketlanes::Lanes hiss = bucketlanes::Lanes{}) const noexcept
    {
        using namespace bucketlanes;
        Lanes h = hiss;
        if (Stretch == hissOnly || Stretch == clear || (Stretch == general && hissOn))
        {
            s.hs += (bipolar (s.rng) - s.hs) * hissGlide;
            h = s.hs * hl * boost;
        }
        const Lanes v = y + h;
        float vL = v[0], vR = v[1];
        if constexpr (Stretch == clear)
        {
            s.phaseL += stepL;
            s.phaseR += stepR;
        }
        if (Stretch == general && spliceOn)
        {
            s.phaseL += stepL; // under 1/64, so one wrap is enough
            s.phaseL = s.phaseL >= 1.0 ? s.phaseL - 1.0 : s.phaseL;
            s.phaseR += stepR;
            s.phaseR = s.phaseR >= 1.0 ? s.phaseR - 1.0 : s.phaseR;
            if (__builtin_expect (s.phaseL < lengthL || s.phaseR < lengthR, 0))
            {
                Xorshift drawL{ s.rng[0] }, drawR{ s.rng[1] };
                if (s.phaseL < lengthL)
                {
                    s.ssL += (drawL.bipolar() - s.ssL) * l.k800;
                    vL += s.ssL * l.spliceLevel * l.feedbackBoost;
                }
                if (s.phaseR < lengthR)
                {
                    s.ssR += (drawR.bipolar() - s.ssR) * r.k800;
                    vR += s.ssR * r.spliceLevel * r.feedbackBoost;
                }
                s.rng[0] = drawL.state; // the upper lanes are no channel's
                s.rng[1] = drawR.state;
            }
        }
        outL = vL;
        outR = vR;
    }

    void store (const State& s) const noexcept
    {
        l.random.state = s.rng[0];
        r.random.state = s.rng[1];
        l.hissState = s.hs[0];
        r.hissState = s.hs[1];
        l.spliceState = s.ssL;
        r.spliceState = s.ssR;
        l.splicePhase = s.phaseL;
        r.splicePhase = s.phaseR;
    }
};

// processTapeTwoPairs' chunk of both pairs in four lanes, where both run fast with their hiss alone in the same
// form; false (nothing done) elsewhere.
struct MachineStage::TapeQuad
{
    static bool chunk (const TapeLanes& a, const TapeLanes& b, const TapeNoiseLanes& noiseA,
                       const TapeNoiseLanes& noiseB, TapeLanes::State& sA, TapeLanes::State& sB,
                       TapeNoiseLanes::State& nA, TapeNoiseLanes::State& nB, float* const* y, int start,
                       int count) noexcept;
};
} // namespace skerrow
