// The stages whose chains wait on their own samples (DC blockers) for one
// engine or two in one loop, and two engines on one input run side by side,
// each with its own operations in their order.

#include "products/tarrow/dsp/DelayVoice.h"

#include "products/tarrow/dsp/TanhLanes.h"
#include "products/tarrow/dsp/WidenFour.h"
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
// it leaves undone); returns where it stopped. With inputsFinite, every sample start..end is finite. Beside it, the
// four grain phases walk grainSteps steps (the two chains wait on unrelated sums, so each fills the other's waits).
TALVANE_SIMD_CLONES int dcBlockFour (float* const* y, double* w, double* previous, double* firstInput, bool& half,
                                     const double* r, const double* r2, const double* scale, int start, int end,
                                     double* grainPhase, const double* grainStep, int grainSteps,
                                     bool inputsFinite) noexcept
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
        // Any lane at or past 1, from the sign bits of the halves' union.
        const Mask4 wrap = sum >= 1.0;
        __m128d low, high;
        std::memcpy (&low, &wrap, sizeof (low));
        std::memcpy (&high, (const char*)&wrap + sizeof (low), sizeof (high));
        if (__builtin_expect (risingAll && _mm_movemask_pd (_mm_or_pd (low, high)) == 0, 1))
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
    // left to the sample-by-sample loop below, from the state before it. Finite inputs (floats) give finite results
    // (the state is a leaky sum far from a double's range), so then the results go unchecked.
    const auto groups = [&](auto checked) __attribute__ ((always_inline))
    {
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
                const Doubles4 v = widenFour ((Floats4)columns[q]);
                const Doubles4 out = blockStep (next, f, h, v - x) * gain;
                if constexpr (decltype (checked)::value)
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
    };
    if (inputsFinite)
        groups (std::false_type{});
    else
        groups (std::true_type{});
    for (; i < end; ++i)
    {
        const Doubles4 v = widenFour (Floats4{ y[0][i], y[1][i], y[2][i], y[3][i] });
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

// True when |x| <= 0.8 (so not a NaN) for every sample start..end of the four arrays, eight samples at a time.
TALVANE_SIMD_CLONES bool allWithinKnee (const float* a, const float* b, const float* c, const float* d, int start,
                                        int end) noexcept
{
    typedef float Floats8 __attribute__ ((vector_size (32)));
    typedef int Ints8 __attribute__ ((vector_size (32)));
    Ints8 within = Ints8{} - 1;
    int i = start;
    for (; i + 8 <= end; i += 8)
        for (const float* x : { a, b, c, d })
        {
            Floats8 v;
            std::memcpy (&v, x + i, sizeof (v));
            within &= (Floats8)((Ints8)v & 0x7fffffff) <= 0.8f;
        }
    bool all = true;
    for (int q = 0; q < 8; ++q)
        all &= within[q] != 0;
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
                                                         grainSteps > 0 ? grainStep : noStep, grainSteps, belowKnee)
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
                                    grainSteps, belowKnee);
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

void DelayVoice::processPair (DelayVoice& a, DelayVoice& b, const float* inL, const float* inR, float* aL, float* aR,
                              float* bL, float* bR, int numSamples, bool pingPong, DuckFollower* duck,
                              float* duckGains) noexcept
{
    // Two engines on one input, stage by stage side by side where a stage's chains wait on their own samples:
    // one engine's arithmetic fills the other's waits. Each engine sees its own operations in their order.
    const bool movingA = a.beginProcess (pingPong), movingB = b.beginProcess (pingPong);
    DelayVoice* const both[] = { &a, &b };
    int peaksFrom = 0, peaksAt = 0, peaksPending = 0;
    for (int start = 0; start < numSamples; start += blockLength)
    {
        const int n = std::min (blockLength, numSamples - start);
        // Both engines' wow offsets first (nothing in beginBlock before them bears on them), their segments side by
        // side.
        WowFlutter* const chains[] = { &a.wow[0], &a.wow[1], &b.wow[0], &b.wow[1] };
        double* const offsets[] = { a.wowOffsets[0], a.wowOffsets[1], b.wowOffsets[0], b.wowOffsets[1] };
        double low[4], high[4];
        const bool ranges = WowFlutter::nextRunTwoPairs (chains, offsets, n, low, high);
        for (size_t c = 0; c < 2 && ranges; ++c)
        {
            a.offsetRange[c][0] = low[c];
            a.offsetRange[c][1] = high[c];
            b.offsetRange[c][0] = low[c + 2];
            b.offsetRange[c][1] = high[c + 2];
        }
        a.beginBlock (inL + start, inR + start, n, pingPong, movingA, true, true, ranges);
        b.beginBlock (inL + start, inR + start, n, pingPong, movingB, true, true, ranges);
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
            const bool inPlaceA = a.loopIntoDiffusion (0, n), inPlaceB = b.loopIntoDiffusion (0, n);
            const auto diffused = [] (DelayVoice& e, bool inPlace, int c)
            { return inPlace ? e.blockChannels[(size_t)c].y : e.blockChannels[(size_t)c].scratch; };
            Diffuser::processTwoPairs (a.loopDiffusers[0], a.loopDiffusers[1], b.loopDiffusers[0], b.loopDiffusers[1],
                                       diffused (a, inPlaceA, 0), diffused (a, inPlaceA, 1), diffused (b, inPlaceB, 0),
                                       diffused (b, inPlaceB, 1), n);
            a.loopFromDiffusion (0, n, !inPlaceA, false);
            b.loopFromDiffusion (0, n, !inPlaceB, false);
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
        if (duck == nullptr)
        {
            airEngines<2> (both, n);
            a.outputMix (aL + start, aR + start, 0, n);
            b.outputMix (bL + start, bR + start, 0, n);
            followOutputPeaks<2> (both, n);
            continue;
        }
        // With a duck, the output in pieces: the last piece's followers step beside this piece's air filters.
        for (int from = 0; from < n; from += outputPiece)
        {
            const int end = std::min (n, from + outputPiece);
            if (peaksPending > 0)
                airBesidePeaksAndDuck (&a, &b, from, end, inL + peaksFrom, inR + peaksFrom, *duck,
                                       duckGains + peaksFrom, peaksAt, peaksPending);
            else
                airEnginesInLanes (&a, &b, from, end);
            a.outputMix (aL + start, aR + start, from, end);
            b.outputMix (bL + start, bR + start, from, end);
            peaksFrom = start + from;
            peaksAt = from;
            peaksPending = end - from;
        }
    }
    if (peaksPending > 0)
        followPeaksAndDuck (&a, &b, inL + peaksFrom, inR + peaksFrom, *duck, duckGains + peaksFrom, peaksAt,
                            peaksPending);
}

template void DelayVoice::dcBlockEngines<1> (DelayVoice* const*, int, int, double*, const double*, int) noexcept;
template void DelayVoice::dcBlockEngines<2> (DelayVoice* const*, int, int, double*, const double*, int) noexcept;
} // namespace skerrow
