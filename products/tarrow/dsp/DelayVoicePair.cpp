// The stages whose chains wait on their own samples (DC blockers, air filters,
// output peak followers) for one engine or two in one loop, and two engines
// on one input run side by side, each with its own operations in their order.

#include "products/tarrow/dsp/DelayVoice.h"

#include "products/tarrow/dsp/TanhLanes.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>

namespace skerrow
{
namespace voicepair
{
// DcBlocker::process of four channels (after the soft limit), in the lanes of one wide register (two without
// AVX), each lane with its operations, from start until end or the first sample whose result is not finite (which
// it leaves undone); returns where it stopped. Beside it, the four grain phases walk grainSteps steps (the two
// chains wait on unrelated sums, so each fills the other's waits).
TALVANE_SIMD_CLONES int dcBlockFour (float* const* y, double* w, double* previous, double* firstInput, bool& half,
                                     const double* r, const double* r2, const double* scale, int start, int end,
                                     double* grainPhase, const double* grainStep, int grainSteps) noexcept
{
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    typedef float Floats4 __attribute__ ((vector_size (16)));
    Doubles4 state, last, first, pole, pole2, gain, phase, step;
    std::memcpy (&state, w, sizeof (state));
    std::memcpy (&last, previous, sizeof (last));
    std::memcpy (&first, firstInput, sizeof (first));
    std::memcpy (&pole, r, sizeof (pole));
    std::memcpy (&pole2, r2, sizeof (pole2));
    std::memcpy (&gain, scale, sizeof (gain));
    // DcBlocker::step of the four lanes, which share half.
    const auto blockStep =
        [&pole, &pole2 ](Doubles4 & s, Doubles4 & f, bool& h, Doubles4 d) __attribute__ ((always_inline))
    {
        if (!h)
        {
            f = d;
            h = true;
            return pole * s + d;
        }
        s = pole2 * s + (pole * f + d);
        h = false;
        return s;
    };
    std::memcpy (&phase, grainPhase, sizeof (phase));
    std::memcpy (&step, grainStep, sizeof (step));
    // EchoTaps::walkGrains's step, lane by lane.
    const auto walk = [&phase, step ]() __attribute__ ((always_inline))
    {
        phase += step;
        phase = phase >= 1.0 ? phase - 1.0 : phase;
    };
    // Four such steps. With no step below 0 the sums only rise, so where the fourth plain sum stays below 1 in
    // every lane no step wrapped, and those sums are the phases: the chain waits on the sums alone. A wrap (once in
    // many steps) takes the steps one by one.
    typedef long long Mask4 __attribute__ ((vector_size (32)));
    const Mask4 rising = step >= 0.0;
    const bool risingAll = (rising[0] & rising[1] & rising[2] & rising[3]) != 0;
    const auto walkFour = [&phase, step, risingAll, &walk ]() __attribute__ ((always_inline))
    {
        const Doubles4 sum = (((phase + step) + step) + step) + step;
        const Mask4 wrap = sum >= 1.0;
        if (__builtin_expect (risingAll && (wrap[0] | wrap[1] | wrap[2] | wrap[3]) == 0, 1))
        {
            phase = sum;
            return;
        }
        for (int q = 0; q < 4; ++q)
            walk();
    };
    int walked = 0;
    int i = start;
    // Four samples at a time, turned from rows into columns and back; a group with a result that is not finite is
    // left to the sample-by-sample loop below, from the state before it.
    for (; i + 4 <= end; i += 4)
    {
        __m128 s0 = _mm_loadu_ps (y[0] + i), s1 = _mm_loadu_ps (y[1] + i), s2 = _mm_loadu_ps (y[2] + i),
               s3 = _mm_loadu_ps (y[3] + i);
        _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds sample i of the four channels
        Doubles4 next = state, x = last, f = first, finite{};
        bool h = half;
        Floats4 o[4];
        const __m128 columns[] = { s0, s1, s2, s3 };
        for (int q = 0; q < 4; ++q)
        {
            const Doubles4 v = __builtin_convertvector((Floats4)columns[q], Doubles4);
            const Doubles4 out = blockStep (next, f, h, v - x) * gain;
            finite += out - out;
            x = v;
            o[q] = __builtin_convertvector(out, Floats4);
        }
        if (__builtin_expect (!((finite[0] + finite[1]) + (finite[2] + finite[3]) == 0.0), 0))
            break;
        if (walked + 4 <= grainSteps) // the last few steps are left to the end
        {
            walkFour();
            walked += 4;
        }
        state = next;
        last = x;
        first = f; // half comes back to itself after four steps
        __m128 r0 = (__m128)o[0], r1 = (__m128)o[1], r2 = (__m128)o[2], r3 = (__m128)o[3];
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3); // back to a channel per register
        _mm_storeu_ps (y[0] + i, r0);
        _mm_storeu_ps (y[1] + i, r1);
        _mm_storeu_ps (y[2] + i, r2);
        _mm_storeu_ps (y[3] + i, r3);
    }
    for (; i < end; ++i)
    {
        const Doubles4 v = __builtin_convertvector((Floats4{ y[0][i], y[1][i], y[2][i], y[3][i] }), Doubles4);
        Doubles4 next = state, f = first;
        bool h = half;
        const Doubles4 out = blockStep (next, f, h, v - last) * gain;
        // x - x is 0 only for finite x.
        const Doubles4 finite = out - out;
        if (__builtin_expect (!((finite[0] + finite[1]) + (finite[2] + finite[3]) == 0.0), 0))
            break; // this sample again, lane by lane
        state = next;
        first = f;
        half = h;
        last = v;
        const Floats4 o = __builtin_convertvector(out, Floats4);
        y[0][i] = o[0];
        y[1][i] = o[1];
        y[2][i] = o[2];
        y[3][i] = o[3];
    }
    for (; walked + 4 <= grainSteps; walked += 4)
        walkFour();
    for (; walked < grainSteps; ++walked)
        walk();
    std::memcpy (w, &state, sizeof (state));
    std::memcpy (previous, &last, sizeof (last));
    std::memcpy (firstInput, &first, sizeof (first));
    std::memcpy (grainPhase, &phase, sizeof (phase));
    return i;
}

// True when |x| <= 0.8 (so not a NaN) for every sample start..end of the four arrays, four samples at a time.
TALVANE_SIMD_CLONES bool allWithinKnee (const float* a, const float* b, const float* c, const float* d, int start,
                                        int end) noexcept
{
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)), knee = _mm_set1_ps (0.8f);
    __m128 within = _mm_castsi128_ps (_mm_set1_epi32 (-1));
    int i = start;
    for (; i + 4 <= end; i += 4)
        for (const float* x : { a, b, c, d })
            within = _mm_and_ps (within, _mm_cmple_ps (_mm_and_ps (_mm_loadu_ps (x + i), magnitude), knee));
    bool all = _mm_movemask_ps (within) == 0xf;
    for (; i < end; ++i)
        all &= (std::abs (a[i]) <= 0.8f) & (std::abs (b[i]) <= 0.8f) & (std::abs (c[i]) <= 0.8f) &
               (std::abs (d[i]) <= 0.8f);
    return all;
}
} // namespace voicepair

template <int count>
void DelayVoice::dcBlockEngines (DelayVoice* const* e, int start, int end, double* grainPhase, const double* grainStep,
                                 int grainSteps) noexcept
{
    // The soft limit of each channel's stretch, then DcBlocker::process of each, their states in locals, every
    // engine's in one loop.
    struct Blocker
    {
        DcBlocker& dc;
        DcBlocker local = dc; // the state in a local, apart from the arrays the loops write

        // DcBlocker::process of a sample the soft limit has already had.
        __attribute__ ((always_inline)) float stepLimited (float v) noexcept { return local.process (v); }

        void store() const noexcept { dc = local; }
    };
    if constexpr (count == 1)
    {
        Blocker a{ e[0]->dcBlockers[0] }, b{ e[0]->dcBlockers[1] };
        float* const yL = e[0]->blockChannels[0].y;
        float* const yR = e[0]->blockChannels[1].y;
        softLimitBlock (yL + start, end - start);
        softLimitBlock (yR + start, end - start);
        for (int i = start; i < end; ++i)
        {
            yL[i] = a.stepLimited (yL[i]);
            yR[i] = b.stepLimited (yR[i]);
        }
        a.store();
        b.store();
    }
    else
    {
        Blocker a{ e[0]->dcBlockers[0] }, b{ e[0]->dcBlockers[1] }, c{ e[1]->dcBlockers[0] }, d{ e[1]->dcBlockers[1] };
        float* const yL = e[0]->blockChannels[0].y;
        float* const yR = e[0]->blockChannels[1].y;
        float* const zL = e[1]->blockChannels[0].y;
        float* const zR = e[1]->blockChannels[1].y;
        // The soft limit first where a sample passes its knee (it is the same function of each sample), then the
        // four blockers in lanes; a sample whose result is not finite and those after it one by one.
        float* const y[] = { yL, yR, zL, zR };
        const bool belowKnee = voicepair::allWithinKnee (yL, yR, zL, zR, start, end);
        if (!belowKnee)
            for (float* x : y)
                softLimitBlock (x + start, end - start);
        DcBlocker* const four[] = { &a.local, &b.local, &c.local, &d.local };
        double w[4], previous[4], first[4], r[4], r2[4], scale[4];
        for (int k = 0; k < 4; ++k)
        {
            w[k] = four[k]->w;
            previous[k] = four[k]->previous;
            first[k] = four[k]->firstInput;
            r[k] = four[k]->r;
            r2[k] = four[k]->r2;
            scale[k] = four[k]->scale;
        }
        // The lanes step together where their pairs line up (they part only after a bad sample resets one).
        bool half = a.local.half;
        const bool together = b.local.half == half && c.local.half == half && d.local.half == half;
        double noPhase[4]{}, noStep[4]{};
        const int i = together ? voicepair::dcBlockFour (y, w, previous, first, half, r, r2, scale, start, end,
                                                         grainSteps > 0 ? grainPhase : noPhase,
                                                         grainSteps > 0 ? grainStep : noStep, grainSteps)
                               : start;
        if (together)
            for (int k = 0; k < 4; ++k)
            {
                four[k]->w = w[k];
                four[k]->previous = previous[k];
                four[k]->firstInput = first[k];
                four[k]->half = half;
            }
        else if (grainSteps > 0)
            voicepair::dcBlockFour (y, w, previous, first, half, r, r2, scale, start, start, grainPhase, grainStep,
                                    grainSteps);
        for (int j = i; j < end; ++j)
        {
            yL[j] = a.stepLimited (yL[j]);
            yR[j] = b.stepLimited (yR[j]);
            zL[j] = c.stepLimited (zL[j]);
            zR[j] = d.stepLimited (zR[j]);
        }
        a.store();
        b.store();
        c.store();
        d.store();
    }
}

template <int count> void DelayVoice::airEngines (DelayVoice* const* e, int n) noexcept
{
    if constexpr (count == 2)
    {
        airEnginesInLanes (e[0], e[1], n);
        return;
    }
    // Each channel's air and presence filters, every engine's in one loop.
    float a1[(size_t)count][2], a2[(size_t)count][2], high[(size_t)count][2];
    for (int v = 0; v < count; ++v)
        for (int c = 0; c < 2; ++c)
        {
            a1[v][c] = e[v]->air1[(size_t)c];
            a2[v][c] = e[v]->air2[(size_t)c];
            high[v][c] = e[v]->airHigh[(size_t)c];
        }
    for (int i = 0; i < n; ++i)
        for (int v = 0; v < count; ++v)
        {
            const auto& k = e[v]->blockControls;
            auto& l = e[v]->blockChannels[0];
            auto& r = e[v]->blockChannels[1];
            const float k8000 = e[v]->k8000;
            const float sL = l.side[i], sR = r.side[i];
            a1[v][0] += (sL - a1[v][0]) * k.airCoef[i];
            a1[v][1] += (sR - a1[v][1]) * k.airCoef[i];
            a2[v][0] += (a1[v][0] - a2[v][0]) * k.airCoef[i];
            a2[v][1] += (a1[v][1] - a2[v][1]) * k.airCoef[i];
            high[v][0] += (sL - high[v][0]) * k8000;
            high[v][1] += (sR - high[v][1]) * k8000;
            l.y[i] = sL + (a2[v][0] - sL) * k.airMix[i] + (sL - high[v][0]) * k.presence[i];
            r.y[i] = sR + (a2[v][1] - sR) * k.airMix[i] + (sR - high[v][1]) * k.presence[i];
            l.scratch[i] = l.y[i];
            r.scratch[i] = r.y[i];
        }
    for (int v = 0; v < count; ++v)
    {
        e[v]->air1 = { a1[v][0], a1[v][1] };
        e[v]->air2 = { a2[v][0], a2[v][1] };
        e[v]->airHigh = { high[v][0], high[v][1] };
    }
}

// f (std::true_type) where held, else f (std::false_type).
template <typename F> __attribute__ ((always_inline)) inline void withHeld (bool held, F&& f) noexcept
{
    if (held)
        f (std::true_type{});
    else
        f (std::false_type{});
}

// airEngines for two engines: the four channels' filters in the lanes of one register (a's left and right, then
// b's), each lane with a channel's operations in their order; four samples at a time turned from rows into columns
// and back.
struct DelayVoice::AirLanes
{
    BlockChannel &al, &ar, &bl, &br;
    const BlockControls &ka, &kb;
    __m128 a1, a2, high;
    const __m128 k8000;
    // Over a block where both engines hold their controls, each control's two values, once.
    const bool held;
    const __m128 heldCoef, heldMix, heldPresence;

    AirLanes (DelayVoice& a, DelayVoice& b, int n) noexcept
        : al (a.blockChannels[0]), ar (a.blockChannels[1]), bl (b.blockChannels[0]), br (b.blockChannels[1]),
          ka (a.blockControls), kb (b.blockControls), a1 (_mm_setr_ps (a.air1[0], a.air1[1], b.air1[0], b.air1[1])),
          a2 (_mm_setr_ps (a.air2[0], a.air2[1], b.air2[0], b.air2[1])),
          high (_mm_setr_ps (a.airHigh[0], a.airHigh[1], b.airHigh[0], b.airHigh[1])),
          k8000 (_mm_setr_ps (a.k8000, a.k8000, b.k8000, b.k8000)), held (a.heldCount >= n && b.heldCount >= n),
          heldCoef (controls (ka.airCoef, kb.airCoef, 0)), heldMix (controls (ka.airMix, kb.airMix, 0)),
          heldPresence (controls (ka.presence, kb.presence, 0))
    {
    }

    // Each engine's control for both its lanes.
    static __attribute__ ((always_inline)) __m128 controls (const float* x, const float* y, int i) noexcept
    {
        return _mm_movelh_ps (_mm_set1_ps (x[i]), _mm_set1_ps (y[i]));
    }

    template <bool isHeld> __attribute__ ((always_inline)) __m128 step (__m128 s, int i) noexcept
    {
        const __m128 coef = isHeld ? heldCoef : controls (ka.airCoef, kb.airCoef, i),
                     mix = isHeld ? heldMix : controls (ka.airMix, kb.airMix, i),
                     presence = isHeld ? heldPresence : controls (ka.presence, kb.presence, i);
        a1 = _mm_add_ps (a1, _mm_mul_ps (_mm_sub_ps (s, a1), coef));
        a2 = _mm_add_ps (a2, _mm_mul_ps (_mm_sub_ps (a1, a2), coef));
        high = _mm_add_ps (high, _mm_mul_ps (_mm_sub_ps (s, high), k8000));
        return _mm_add_ps (_mm_add_ps (s, _mm_mul_ps (_mm_sub_ps (a2, s), mix)),
                           _mm_mul_ps (_mm_sub_ps (s, high), presence));
    }

    // Samples i..i + 3.
    template <bool isHeld> __attribute__ ((always_inline)) void four (int i) noexcept
    {
        __m128 s0 = _mm_loadu_ps (al.side + i), s1 = _mm_loadu_ps (ar.side + i), s2 = _mm_loadu_ps (bl.side + i),
               s3 = _mm_loadu_ps (br.side + i);
        _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds sample i of the four channels
        __m128 y0 = step<isHeld> (s0, i), y1 = step<isHeld> (s1, i + 1), y2 = step<isHeld> (s2, i + 2),
               y3 = step<isHeld> (s3, i + 3);
        _MM_TRANSPOSE4_PS (y0, y1, y2, y3); // back to a channel per register
        const __m128 y[] = { y0, y1, y2, y3 };
        float* const outs[2][4] = { { al.y, ar.y, bl.y, br.y }, { al.scratch, ar.scratch, bl.scratch, br.scratch } };
        for (const auto& out : outs)
            for (int c = 0; c < 4; ++c)
                _mm_storeu_ps (out[c] + i, y[c]);
    }

    // Samples from..n, from a multiple of four.
    template <bool isHeld> __attribute__ ((always_inline)) void run (int from, int n) noexcept
    {
        int i = from;
        for (; i + 4 <= n; i += 4)
            four<isHeld> (i);
        for (; i < n; ++i)
        {
            alignas (16) float y[4];
            _mm_store_ps (y, step<isHeld> (_mm_setr_ps (al.side[i], ar.side[i], bl.side[i], br.side[i]), i));
            float* const outs[2][4] = { { al.y, ar.y, bl.y, br.y },
                                        { al.scratch, ar.scratch, bl.scratch, br.scratch } };
            for (const auto& out : outs)
                for (int c = 0; c < 4; ++c)
                    out[c][i] = y[c];
        }
    }

    void store (DelayVoice& a, DelayVoice& b) const noexcept
    {
        alignas (16) float f[3][4];
        _mm_store_ps (f[0], a1);
        _mm_store_ps (f[1], a2);
        _mm_store_ps (f[2], high);
        a.air1 = { f[0][0], f[0][1] };
        b.air1 = { f[0][2], f[0][3] };
        a.air2 = { f[1][0], f[1][1] };
        b.air2 = { f[1][2], f[1][3] };
        a.airHigh = { f[2][0], f[2][1] };
        b.airHigh = { f[2][2], f[2][3] };
    }
};

// followPeaksAndDuck's lanes: a's output follower, b's, the duck's envelope (its gain beside it in lane 2 of a
// second register); each lane with its own form's operations in their order, four samples at a time turned into
// columns.
struct DelayVoice::PeakLanes
{
    const float *peaksA, *peaksB, *inL, *inR;
    float* gains;
    const __m128 rise, fall, four = _mm_set1_ps (4.0f), one = _mm_set1_ps (1.0f), depth, glide;
    __m128 follower, gain;

    PeakLanes (const DelayVoice& a, const DelayVoice& b, const float* left, const float* right,
               const DuckFollower& duck, float* duckGains) noexcept
        : peaksA (a.outputPeaks), peaksB (b.outputPeaks), inL (left), inR (right), gains (duckGains),
          rise (_mm_setr_ps (0.4f, 0.4f, duck.attackCoef, 0.0f)),
          fall (_mm_setr_ps (0.008f, 0.008f, duck.releaseCoef, 0.0f)), depth (_mm_set1_ps (duck.amount)),
          glide (_mm_set1_ps (duck.gainCoef)), follower (_mm_setr_ps (a.outputPeak, b.outputPeak, duck.envelope, 0.0f)),
          gain (_mm_set1_ps (duck.gain))
    {
    }

    __attribute__ ((always_inline)) __m128 step (__m128 in) noexcept
    {
        const __m128 up = _mm_cmpgt_ps (in, follower);
        const __m128 coefficient = _mm_or_ps (_mm_and_ps (up, rise), _mm_andnot_ps (up, fall));
        follower = _mm_add_ps (follower, _mm_mul_ps (_mm_sub_ps (in, follower), coefficient));
        gain = _mm_add_ps (gain, _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (one, _mm_mul_ps (follower, depth)), gain), glide));
        return gain;
    }

    __attribute__ ((always_inline)) __m128 duckIn (__m128 l, __m128 r) const noexcept
    {
        const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        return _mm_min_ps (_mm_mul_ps (four, _mm_max_ps (_mm_and_ps (l, magnitude), _mm_and_ps (r, magnitude))), one);
    }

    // Samples i..i + 3.
    __attribute__ ((always_inline)) void fourAt (int i) noexcept
    {
        __m128 s0 = _mm_loadu_ps (peaksA + i), s1 = _mm_loadu_ps (peaksB + i),
               s2 = duckIn (_mm_loadu_ps (inL + i), _mm_loadu_ps (inR + i)), s3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS (s0, s1, s2, s3); // s0 holds sample i of the three followers
        __m128 g0 = step (s0), g1 = step (s1), g2 = step (s2), g3 = step (s3);
        _MM_TRANSPOSE4_PS (g0, g1, g2, g3); // g2 holds the duck's gains of the four samples
        _mm_storeu_ps (gains + i, g2);
    }

    // Samples from..n, from a multiple of four.
    __attribute__ ((always_inline)) void run (int from, int n) noexcept
    {
        int i = from;
        for (; i + 4 <= n; i += 4)
            fourAt (i);
        for (; i < n; ++i)
        {
            const __m128 d = duckIn (_mm_set_ss (inL[i]), _mm_set_ss (inR[i]));
            alignas (16) float g[4];
            _mm_store_ps (g, step (_mm_setr_ps (peaksA[i], peaksB[i], _mm_cvtss_f32 (d), 0.0f)));
            gains[i] = g[2];
        }
    }

    void store (DelayVoice& a, DelayVoice& b, DuckFollower& duck) const noexcept
    {
        alignas (16) float f[4], g[4];
        _mm_store_ps (f, follower);
        _mm_store_ps (g, gain);
        a.outputPeak = f[0];
        b.outputPeak = f[1];
        duck.envelope = f[2];
        duck.gain = g[2];
    }
};

TALVANE_SIMD_CLONES void DelayVoice::airEnginesInLanes (DelayVoice* a, DelayVoice* b, int n) noexcept
{
    AirLanes air (*a, *b, n);
    withHeld (
        air.held, [&](auto isHeld) __attribute__ ((always_inline)) { air.run<decltype (isHeld)::value> (0, n); });
    air.store (*a, *b);
}

template <int count> void DelayVoice::followOutputPeaks (DelayVoice* const* e, int n) noexcept
{
    // peak > follower ? 0.4 : 0.008 as a mask, not a branch: noise would mispredict it.
    const __m128 rise = _mm_set_ss (0.4f), fall = _mm_set_ss (0.008f);
    __m128 follower[(size_t)count];
    for (int v = 0; v < count; ++v)
        follower[v] = _mm_set_ss (e[v]->outputPeak);
    for (int i = 0; i < n; ++i)
        for (int v = 0; v < count; ++v)
        {
            const __m128 peak = _mm_load_ss (e[v]->outputPeaks + i);
            const __m128 up = _mm_cmpgt_ss (peak, follower[v]);
            const __m128 coefficient = _mm_or_ps (_mm_and_ps (up, rise), _mm_andnot_ps (up, fall));
            follower[v] = _mm_add_ss (follower[v], _mm_mul_ss (_mm_sub_ss (peak, follower[v]), coefficient));
        }
    for (int v = 0; v < count; ++v)
        e[v]->outputPeak = _mm_cvtss_f32 (follower[v]);
}

TALVANE_SIMD_CLONES void DelayVoice::followPeaksAndDuck (DelayVoice* a, DelayVoice* b, const float* inL,
                                                         const float* inR, DuckFollower& duck, float* gains,
                                                         int n) noexcept
{
    PeakLanes peaks (*a, *b, inL, inR, duck, gains);
    peaks.run (0, n);
    peaks.store (*a, *b, duck);
}

TALVANE_SIMD_CLONES void DelayVoice::airBesidePeaksAndDuck (DelayVoice* a, DelayVoice* b, int n, const float* inL,
                                                            const float* inR, DuckFollower& duck, float* gains,
                                                            int peakSamples) noexcept
{
    AirLanes air (*a, *b, n);
    PeakLanes peaks (*a, *b, inL, inR, duck, gains);
    const int together = std::min (n, peakSamples) / 4 * 4;
    withHeld (
        air.held, [&](auto isHeld) __attribute__ ((always_inline)) {
            for (int i = 0; i < together; i += 4)
            {
                air.four<decltype (isHeld)::value> (i);
                peaks.fourAt (i);
            }
            air.run<decltype (isHeld)::value> (together, n);
        });
    peaks.run (together, peakSamples);
    air.store (*a, *b);
    peaks.store (*a, *b, duck);
}

void DelayVoice::processPair (DelayVoice& a, DelayVoice& b, const float* inL, const float* inR, float* aL, float* aR,
                              float* bL, float* bR, int numSamples, bool pingPong, DuckFollower* duck,
                              float* duckGains) noexcept
{
    // Two engines on one input, stage by stage side by side where a stage's chains wait on their own samples:
    // one engine's arithmetic fills the other's waits. Each engine sees its own operations in their order.
    const bool movingA = a.beginProcess (pingPong), movingB = b.beginProcess (pingPong);
    DelayVoice* const both[] = { &a, &b };
    int peaksFrom = 0, peaksPending = 0;
    for (int start = 0; start < numSamples; start += blockLength)
    {
        const int n = std::min (blockLength, numSamples - start);
        a.beginBlock (inL + start, inR + start, n, pingPong, movingA, true);
        b.beginBlock (inL + start, inR + start, n, pingPong, movingB, true);
        EchoTaps* const taps[] = { &a.taps[0], &a.taps[1], &b.taps[0], &b.taps[1] };
        const int steps[] = { a.grainSteps, a.grainSteps, b.grainSteps, b.grainSteps };
        // Nothing before the next block's plans looks at the grains: in one stretch each, they walk beside the DC
        // blockers.
        double grainPhase[4], grainStep[4];
        const bool grainsBeside = a.stretchCount == 1 && b.stretchCount == 1 && steps[0] > 0 &&
                                  EchoTaps::takeGrains (taps, steps, grainPhase, grainStep);
        if (!grainsBeside)
            EchoTaps::walkGrains (taps, steps);
        if (a.stretchCount == 1 && b.stretchCount == 1)
        {
            a.loopIntoMachines (0, n);
            b.loopIntoMachines (0, n);
            MachineStage* const machines[] = { &a.machines[0], &a.machines[1], &b.machines[0], &b.machines[1] };
            const float* const into[] = { a.blockChannels[0].scratch, a.blockChannels[1].scratch,
                                          b.blockChannels[0].scratch, b.blockChannels[1].scratch };
            float* const from[] = { a.blockChannels[0].y, a.blockChannels[1].y, b.blockChannels[0].y,
                                    b.blockChannels[1].y };
            MachineStage::processTwoPairs (machines, into, from, n);
            a.loopFromMachines (0, n);
            b.loopFromMachines (0, n);
            LoopFilter::processTwoPairs (a.filters[0], a.filters[1], b.filters[0], b.filters[1], a.blockChannels[0].y,
                                         a.blockChannels[1].y, b.blockChannels[0].y, b.blockChannels[1].y, n);
            a.loopIntoDiffusion (0, n);
            b.loopIntoDiffusion (0, n);
            Diffuser::processTwoPairs (a.loopDiffusers[0], a.loopDiffusers[1], b.loopDiffusers[0], b.loopDiffusers[1],
                                       a.blockChannels[0].scratch, a.blockChannels[1].scratch,
                                       b.blockChannels[0].scratch, b.blockChannels[1].scratch, n);
            a.loopFromDiffusion (0, n, false);
            b.loopFromDiffusion (0, n, false);
            PitchShifter::processRunTwoPairs (
                a.shifters[0], a.shifters[1], b.shifters[0], b.shifters[1], a.blockChannels[0].y, a.blockChannels[1].y,
                b.blockChannels[0].y, b.blockChannels[1].y, a.blockControls.pitchMix, b.blockControls.pitchMix, n);
            dcBlockEngines<2> (both, 0, n, grainPhase, grainStep, grainsBeside ? steps[0] : 0);
            if (grainsBeside)
                EchoTaps::putGrains (taps, grainPhase);
            a.loopToLine (0, n);
            b.loopToLine (0, n);
        }
        else
            for (auto* e : both)
            {
                int from = 0;
                for (int s = 0; s < e->stretchCount; ++s)
                {
                    e->loopBlock (from, e->stretchEnds[s]);
                    from = e->stretchEnds[s];
                }
            }
        a.outputSides (n, pingPong);
        b.outputSides (n, pingPong);
        // With a duck, the last block's followers step beside this block's air filters.
        if (duck != nullptr && peaksPending > 0)
            airBesidePeaksAndDuck (&a, &b, n, inL + peaksFrom, inR + peaksFrom, *duck, duckGains + peaksFrom,
                                   peaksPending);
        else
            airEngines<2> (both, n);
        a.outputMix (aL + start, aR + start, n);
        b.outputMix (bL + start, bR + start, n);
        if (duck != nullptr)
        {
            peaksFrom = start;
            peaksPending = n;
        }
        else
            followOutputPeaks<2> (both, n);
    }
    if (peaksPending > 0)
        followPeaksAndDuck (&a, &b, inL + peaksFrom, inR + peaksFrom, *duck, duckGains + peaksFrom, peaksPending);
}
template void DelayVoice::dcBlockEngines<1> (DelayVoice* const*, int, int, double*, const double*, int) noexcept;
template void DelayVoice::dcBlockEngines<2> (DelayVoice* const*, int, int, double*, const double*, int) noexcept;
template void DelayVoice::airEngines<1> (DelayVoice* const*, int) noexcept;
template void DelayVoice::airEngines<2> (DelayVoice* const*, int) noexcept;
template void DelayVoice::followOutputPeaks<1> (DelayVoice* const*, int) noexcept;
template void DelayVoice::followOutputPeaks<2> (DelayVoice* const*, int) noexcept;
} // namespace skerrow
