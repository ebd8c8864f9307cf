// The taps of a run of samples planned first, then read a slot at a time over
// stretches of the run: each sample's sums keep process's order and bits.

#include "products/tarrow/dsp/EchoTaps.h"

#include "products/tarrow/dsp/WidenFour.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>

namespace skerrow
{
namespace
{
// Four samples at a time; the comparisons and selections are std::clamp's, std::min's and std::max's.
typedef double Doubles4 __attribute__ ((vector_size (32)));

Doubles4 splat (double x) noexcept
{
    return Doubles4{ x, x, x, x };
}

// Copying through memcpy lets p be any double address: the rows and the callers' arrays need no
// 32-byte alignment, which dereferencing a Doubles4 pointer would demand.
Doubles4 load4 (const double* p) noexcept
{
    Doubles4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

void store4 (double* p, Doubles4 v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

// The comparisons stand in std::clamp's order, so a value equal to a bound comes back as itself
// and a NaN fails both tests and passes through. Swapping the operands could change the bits of a
// signed zero.
Doubles4 clamp4 (Doubles4 v, Doubles4 lo, Doubles4 hi) noexcept
{
    const Doubles4 above = v < lo ? lo : v;
    return hi < above ? hi : above;
}

// Equal or unordered lanes give a, as std::max gives its first argument; min4 does the same. The
// running bound is therefore passed first.
Doubles4 max4 (Doubles4 a, Doubles4 b) noexcept
{
    return a < b ? b : a;
}

Doubles4 min4 (Doubles4 a, Doubles4 b) noexcept
{
    return b < a ? b : a;
}

// Whether every one and whether none of flags[0..n) is set (bytes of 0 or 1): sixteen at a time into the union
// and the intersection of their bytes, then the rest one by one.
void testFlags (const bool* flags, int n, bool& all, bool& none) noexcept
{
    // The union starts empty and the intersection full, so with n below 16 both results start out
    // true and the tail alone decides. With n of 0 both stay true, which makes a caller that tests
    // none first skip its work. For n = 20, sixteen flags go through the registers and four
    // through the tail.
    __m128i any = _mm_setzero_si128(), every = _mm_set1_epi8 (1);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m128i sixteen = _mm_loadu_si128 ((const __m128i*)(flags + i));
        any = _mm_or_si128 (any, sixteen);
        every = _mm_and_si128 (every, sixteen);
    }
    // The comparison with 1 holds only because a bool is stored as the byte 0 or 1. Every one of
    // the sixteen columns must match, hence all sixteen mask bits.
    all = _mm_movemask_epi8 (_mm_cmpeq_epi8 (every, _mm_set1_epi8 (1))) == 0xffff;
    none = _mm_movemask_epi8 (_mm_cmpeq_epi8 (any, _mm_setzero_si128())) == 0xffff;
    for (; i < n; ++i)
    {
        all = all && flags[i];
        none = none && !flags[i];
    }
}

// Fading taps side by side: two lanes, or four.
template <int lanes> struct FadeLanes;
// Serves one tap or two. A comparison gives lanes of all ones or all zeros, and movemask_pd
// gathers their top bits, so 3 means both lanes hold.
template <> struct FadeLanes<2>
{
    typedef double Doubles __attribute__ ((vector_size (16)));
    typedef long long Mask __attribute__ ((vector_size (16)));
    typedef Doubles Floats; // two lanes narrowed one by one, as they are stored
    static bool all (Mask m) noexcept { return _mm_movemask_pd ((__m128d)m) == 3; }
};
template <> struct FadeLanes<4>
{
    typedef Doubles4 Doubles;
    typedef long long Mask __attribute__ ((vector_size (32)));
    // Four doubles narrow to four floats in one conversion, where the two-lane version stays in
    // double and narrows as each gain is stored.
    typedef float Floats __attribute__ ((vector_size (16)));
    typedef long long Mask2 __attribute__ ((vector_size (16)));
    // Both halves' movemasks: SSE2 has no four-lane one.
    static bool all (Mask m) noexcept
    {
        const Mask2 low = __builtin_shufflevector (m, m, 0, 1), high = __builtin_shufflevector (m, m, 2, 3);
        return (_mm_movemask_pd ((__m128d)low) & _mm_movemask_pd ((__m128d)high)) == 3;
    }
};
} // namespace

// Inlined into stepTogether, so its AVX2 clone takes every count.
template <int count>
__attribute__ ((always_inline)) inline int EchoTaps::stepTapsTogether (FadeTap* taps, int i, int n, bool pending,
                                                                       float (*gain)[runLength], bool* newestReads,
                                                                       float* newestGain) noexcept
{
    // The taps in locals, each stepped with stepFade's operations: their chains overlap.
    FadeTap t[count];
    // The members are untouched until the copy back at the end, so every way out of the loop below
    // has to reach that copy.
    std::copy (taps, taps + count, t);
    FadeTap& newest = t[count - 1];
    int end = i;
    // Each pass takes one sample through stepFade, which alone clamps and seeds, and then as many
    // samples in lanes as all taps allow. Just after a seed a tap has 63 turns left, so a pass
    // covers 64 samples when nothing else ends it, and the next pass seeds again.
    while (end < n)
    {
        for (int j = 0; j < count - 1; ++j)
        {
            stepFade (t[j]);
            // stepFade leaves the sine at 0 at both ends of a fade. That is the right gain at
            // position 0, but a tap fully in needs its 1.0 chosen here.
            gain[j][end] = (float)(t[j].fadePosition >= 1.0 ? 1.0 : t[j].sine);
        }
        stepFade (newest);
        // The newest tap counts as read once it has any gain or is on its way in. It drops out
        // only while it stands at 0 with no upward step.
        newestReads[end] = newest.fadePosition > 0.0 || newest.fadeStep > 0.0;
        newestGain[end] = (float)(newest.fadePosition >= 1.0 ? 1.0 : newest.sine);
        ++end;
        // The sample that reaches half way is already stored and counted, so the returned end is
        // the first sample the pending tap can take part in.
        if (pending && newest.fadePosition >= 0.5)
            break;

        // Then, while every tap turns inside its fade, the steps without their clamps and seeds.
        int turns = n - end;
        // The tap with the fewest turns limits the stretch. A tap resting at 0 or 1 has none left,
        // so while one rests the whole set goes through stepFade sample by sample.
        for (int j = 0; j < count; ++j)
            turns = std::min (turns, t[j].turnsLeft);
        // The taps in the lanes of a register (a spare lane turns on its own, inside throughout).
        constexpr int lanes = count <= 2 ? 2 : 4;
        using Lanes = typename FadeLanes<lanes>::Doubles;
        using LaneMask = typename FadeLanes<lanes>::Mask;
        Lanes position, step, sine, cosine, turnSin, turnCos;
        for (int j = 0; j < lanes; ++j)
        {
            const bool tap = j < count;
            // With three taps the fourth lane is spare. Position 0.5 and step 0 keep it strictly
            // between 0 and 1, so it never ends the stretch for the real taps.
            position[j] = tap ? t[j].fadePosition : 0.5;
            step[j] = tap ? t[j].fadeStep : 0.0;
            sine[j] = tap ? t[j].sine : 0.0;
            cosine[j] = tap ? t[j].cosine : 0.0;
            turnSin[j] = tap ? t[j].turnSin : 0.0;
            turnCos[j] = tap ? t[j].turnCos : 0.0;
        }
        // These bounds cover only the turns granted by the last seeds. first is kept so that the
        // turns really taken can be counted off afterwards, even when the loop leaves early.
        const int first = end, last = end + std::max (turns, 0);
        bool stop = false;
        for (; end < last; ++end)
        {
            const Lanes next = position + step;
            const LaneMask inside = (next > 0.0) & (next < 1.0);
            // Leaving before anything is stored hands this sample to stepFade in the next pass,
            // which clamps it. With a step of 1/3840, a tap at 0.9999 would land at about 1.0002,
            // so it stops here and ends at exactly 1.
            if (!FadeLanes<lanes>::all (inside))
                break;
            position = next;
            // Both products need the sine and cosine from before the step. The new sine therefore
            // waits in turned until the cosine has been worked out from the old one.
            const Lanes turned = sine * turnCos + cosine * turnSin;
            cosine = cosine * turnCos - sine * turnSin;
            sine = turned;
            // Every lane narrowed at once, each as its own conversion rounds.
            const auto gains = __builtin_convertvector(sine, typename FadeLanes<lanes>::Floats);
            for (int j = 0; j < count - 1; ++j)
                gain[j][end] = (float)gains[j];
            newestReads[end] = true;
            newestGain[end] = (float)gains[count - 1];
            if (pending && position[count - 1] >= 0.5)
            {
                stop = true;
                // break skips the loop's own increment, so the sample just stored is counted here.
                // Without this the caller would plan it twice and turnsLeft would be one too high.
                ++end;
                break;
            }
        }
        // Only the real taps are written back; the spare lane is dropped. The steps and turn
        // factors did not change, and turnsLeft falls by the samples turned in lanes, not by the
        // one stepFade took.
        for (int j = 0; j < count; ++j)
        {
            t[j].fadePosition = position[j];
            t[j].sine = sine[j];
            t[j].cosine = cosine[j];
            t[j].turnsLeft -= end - first;
        }
        if (stop)
            break;
    }
    std::copy (t, t + count, taps);
    return end;
}

TALVANE_SIMD_CLONES int EchoTaps::ReverseGrains::turnOn (RunRows& rows, Run& run, int i, int n) noexcept
{
    // While the sine needs no seed, each step turns it, the half stays and the mix has been seen, at and step
    // come down to the phases, the gains, the phase step and the turn.
    if (i >= n || turnsLeft < 2 || increment != turnIncrement)
        return i;
    typedef double Doubles2 __attribute__ ((vector_size (16)));
    typedef long long Mask2 __attribute__ ((vector_size (16)));
    // One turn is always left over, so the sample at which a seed falls due goes to at and step.
    // With i = 0, 64 turns left and n = 256, the stretch ends at 63 at the latest and leaves one
    // turn.
    const int last = std::min (n, i + turnsLeft - 1);
    int end = i;
    // The phase step in use fits one loop half only, so the stretch ends at the first sample whose
    // half differs. The pairs find it roughly and the single loop after them settles which of the
    // two it was.
    for (; end + 2 <= last; end += 2)
    {
        const __m128d moved = _mm_cmpneq_pd (_mm_loadu_pd (rows.half + end), _mm_set1_pd (half));
        if (_mm_movemask_pd (moved) != 0)
            break;
    }
    while (end < last && rows.half[end] == half)
        ++end;
    // The cosine and sine in the lanes of one register, turned as c tc + s (-ts) and s tc + c ts.
    Doubles2 cs{ cosine, sine };
    // apart sets the second grain half a cycle from the first, so one is at full gain where the
    // other jumps back to its start.
    const Doubles2 keep{ turnCos, turnCos }, cross{ -turnSin, turnSin }, apart{ 0.0, 0.5 };
    // Clears only the sign bit. The angle keeps turning when the phase wraps, so after a wrap the
    // sine or cosine may be negative; its magnitude is still the gain the wrapped phase calls for.
    const Mask2 magnitude{ 0x7fffffffffffffff, 0x7fffffffffffffff };
    double p = phase;
    const double inc = increment;
    for (int k = i; k < end; ++k)
    {
        // The phases and gains are stored before the phase moves, in the order of at and then
        // step. A phase of 0.7 gives the grains 0.7 and 1.2 - 1 = 0.2.
        const Doubles2 shifted = Doubles2{ p, p } + apart;
        const Doubles2 grains = shifted >= 1.0 ? shifted - 1.0 : shifted;
        rows.grain[0][k] = grains[0];
        rows.grain[1][k] = grains[1];
        const Doubles2 gains = (Doubles2)((Mask2)cs & magnitude);
        // The first grain takes the sine and the second the cosine. At phase 0 the first is silent
        // and the second, at 0.5, has gain 1; at phase 0.25 both have about 0.707.
        run.reverseGain[0][k] = gains[1];
        run.reverseGain[1][k] = gains[0];
        p += inc;
        p = p >= 1.0 ? p - 1.0 : p;
        cs = cs * keep + __builtin_shuffle (cs, Mask2{ 1, 0 }) * cross;
    }
    phase = p;
    sine = cs[1];
    cosine = cs[0];
    // At most turnsLeft - 1 samples were taken, so at least one turn remains. If the first half
    // already differed, end equals i and the state is written back unchanged.
    turnsLeft -= end - i;
    return end;
}

TALVANE_SIMD_CLONES int EchoTaps::stepTogether (int i, int n, bool pending, float (*gain)[runLength], bool* newestReads,
                                                float* newestGain) noexcept
{
    // Turns the tap count into a template constant, so the loops over taps have fixed bounds and
    // one and two taps use the narrower register. The default case takes all four.
    switch (fadeTapCount)
    {
    case 1:
        return stepTapsTogether<1> (fadeTaps.data(), i, n, pending, gain, newestReads, newestGain);
    case 2:
        return stepTapsTogether<2> (fadeTaps.data(), i, n, pending, gain, newestReads, newestGain);
    case 3:
        return stepTapsTogether<3> (fadeTaps.data(), i, n, pending, gain, newestReads, newestGain);
    default:
        return stepTapsTogether<maxFadeTaps> (fadeTaps.data(), i, n, pending, gain, newestReads, newestGain);
    }
}

void EchoTaps::planRunEach (int lineSize, const double* m, Run& run, double* nearestLoop, double* farthestOut,
                            int n) noexcept
{
    run.slots = 0;
    run.reverseRuns = 0;
    SamplePlan p;
    // plan moves the glides and fades on at each call, so the samples have to be taken in order
    // and each exactly once.
    for (int i = 0; i < n; ++i)
    {
        plan (lineSize, m[i], p);
        run.reads[i] = p.reads;
        run.outputs[i] = p.outputs;
        run.reversing[i] = p.reversing;
        run.slots = std::max (run.slots, p.reads);
        // idleRead is 2 * 256 = 512. Nearest starts there, so it is never reported above 512, and
        // a sample without reads reports 512 itself.
        double nearest = idleRead, farthest = 0.0;
        for (int s = 0; s < p.reads; ++s)
        {
            run.loopAt[s][i] = p.loopAt[s];
            run.out1At[s][i] = p.outputs ? p.out1At[s] : idleRead;
            run.out2At[s][i] = p.outputs ? p.out2At[s] : idleRead;
            run.gain[s][i] = p.gain[s];
            nearest = std::min (nearest, run.loopAt[s][i]);
            farthest = std::max ({ farthest, run.out1At[s][i], run.out2At[s][i] });
        }
        for (int g = 0; g < 2; ++g)
        {
            // Samples outside reverse still get a valid position, because readOutputs reads whole
            // grain rows as soon as one sample of the run reverses.
            run.reverseAt[g][i] = p.reversing ? p.reverseAt[g] : idleRead;
            run.reverseGain[g][i] = p.reversing ? p.reverseGain[g] : 0.0;
            farthest = std::max (farthest, run.reverseAt[g][i]);
        }
        run.fadeOut[i] = p.fadeOut;
        run.fadeIn[i] = p.fadeIn;
        run.reverseRuns += p.reversing ? 1 : 0;
        nearestLoop[i] = nearest;
        farthestOut[i] = farthest;
    }

    // The slots a sample leaves unused, up to the run's widest sample.
    for (int i = 0; i < n; ++i)
        for (int s = run.reads[i]; s < run.slots; ++s)
        {
            // This needs a second pass because the widest sample is known only at the end. If
            // sample 0 uses one slot and sample 5 uses two, sample 0 gets slot 1 at 512 with gain
            // 0.
            run.loopAt[s][i] = run.out1At[s][i] = run.out2At[s][i] = idleRead;
            run.gain[s][i] = 0.0f;
        }
}

TALVANE_SIMD_CLONES void EchoTaps::placeReads (int lineSize, const double* m, RunRows& rows, Run& run,
                                               double* nearestLoop, double* farthestOut, int n) const noexcept
{
    // n must be at least 1, since the extremes are read from the run's counts. Slots below fewest
    // are used by every sample, and only those from fewest to run.slots can need idling.
    run.slots = *std::max_element (run.reads, run.reads + n);
    const int fewest = *std::min_element (run.reads, run.reads + n);
    for (int i = 0; i < n && fewest < run.slots; ++i)
        for (int s = run.reads[i]; s < run.slots; ++s)
        {
            rows.delays[s][i] = rows.swings[s][i] = 0.0;
            run.gain[s][i] = 0.0f;
        }

    // A run's last quad may reach past its end: those samples are planned as silent and left unread.
    const int lanes = (n + 3) / 4 * 4;
    // m belongs to the caller and may end at n, so it is copied to where the last quad can be
    // padded: n = 10 gives 12 lanes. The read counts become doubles so that comparing them with a
    // slot gives masks as wide as the positions.
    double at[runLength], used[runLength];
    for (int i = 0; i < n; ++i)
    {
        at[i] = m[i];
        used[i] = (double)run.reads[i];
    }
    for (int i = n; i < lanes; ++i)
    {
        // A padded lane has a read count of 0, so no slot counts as used there and its entry in
        // farthestOut is not raised by the slots. The zeros also keep the sums from using values
        // that were never set.
        at[i] = used[i] = rows.nudge[i] = rows.half[i] = rows.reversing[i] = 0.0;
        rows.grain[0][i] = rows.grain[1][i] = 0.0;
        for (int s = 0; s < run.slots; ++s)
            rows.delays[s][i] = rows.swings[s][i] = 0.0;
    }

    // planTaps's sums over whole slots; then the slots a sample leaves unused idle. Without outputs in the
    // run no output row is read, and they are left as they were.
    const Doubles4 idle = splat (idleRead), three = splat (3.0), limit = splat (maxDelay);
    // The loop tap is held within the line as well as maxDelay, the output taps within maxDelay
    // alone. The lower limit of 3 is shared by all reads.
    const Doubles4 lineEnd = splat (std::min (maxDelay, (double)(lineSize - 6)));
    const Doubles4 loopLatency = splat (newLoopLatency), fixedOffset = splat (-newLoopLatency - newOutputLatency);
    bool allOutputs = true, noOutputs = true;
    testFlags (run.outputs, n, allOutputs, noOutputs);
    double outOffset[runLength];
    for (int k = 0; k < lanes; k += 4)
    {
        // Whole quads are written, so nearestLoop and farthestOut need room for n rounded up to a
        // multiple of four, not just for n values.
        store4 (nearestLoop + k, idle);
        store4 (farthestOut + k, splat (0.0));
    }
    for (int k = 0; k < lanes && !noOutputs; k += 4)
        store4 (outOffset + k, fixedOffset + load4 (rows.nudge + k) + load4 (at + k));
    for (int s = 0; s < run.slots; ++s)
    {
        double* const loopAt = run.loopAt[s];
        double* const out1At = run.out1At[s];
        double* const out2At = run.out2At[s];
        const double* const delay = rows.delays[s];
        const double* const swing = rows.swings[s];
        const Doubles4 slot = splat ((double)s);
        if (s < fewest && (allOutputs || noOutputs))
        {
            // No read of the slot is idled afterwards: each quad placed and bounded in one pass (a loop of its
            // own with and without outputs).
            const auto place = [&](auto outputs) __attribute__ ((always_inline))
            {
                for (int k = 0; k < lanes; k += 4)
                {
                    const Doubles4 d = load4 (delay + k);
                    const Doubles4 loop = clamp4 (d - loopLatency + load4 (at + k), three, lineEnd);
                    store4 (loopAt + k, loop);
                    store4 (nearestLoop + k, min4 (load4 (nearestLoop + k), loop));
                    const Doubles4 far = load4 (farthestOut + k);
                    Doubles4 farther = max4 (far, idle);
                    // The flag is a type, so each of the two loops is compiled with the test
                    // already decided. Without outputs, idle stands in for the two output reads in
                    // the farthest bound.
                    if (decltype (outputs)::value)
                    {
                        const Doubles4 o = load4 (outOffset + k);
                        const Doubles4 out1 = clamp4 (d * load4 (swing + k) + o, three, limit);
                        const Doubles4 out2 = clamp4 (d + o, three, limit);
                        store4 (out1At + k, out1);
                        store4 (out2At + k, out2);
                        farther = max4 (max4 (far, out1), out2);
                    }
                    store4 (farthestOut + k, slot < load4 (used + k) ? farther : far);
                }
            };
            if (noOutputs)
                place (std::false_type{});
            else
                place (std::true_type{});
            continue;
        }
        // Here some samples do not use the slot, or only some have outputs. Everything is placed
        // first, then the unused reads are idled, and only then are the bounds taken; taken
        // earlier they would include positions nobody reads.
        for (int k = 0; k < lanes; k += 4)
            store4 (loopAt + k, clamp4 (load4 (delay + k) - loopLatency + load4 (at + k), three, lineEnd));
        for (int k = 0; k < lanes && !noOutputs; k += 4)
        {
            const Doubles4 d = load4 (delay + k), o = load4 (outOffset + k);
            store4 (out1At + k, clamp4 (d * load4 (swing + k) + o, three, limit));
            store4 (out2At + k, clamp4 (d + o, three, limit));
        }
        for (int i = 0; i < n && !allOutputs && !noOutputs; ++i)
            if (!run.outputs[i])
                out1At[i] = out2At[i] = idleRead;
        for (int i = 0; i < n && s >= fewest; ++i)
            if (s >= run.reads[i])
                loopAt[i] = out1At[i] = out2At[i] = idleRead;

        // Each sample's nearest loop read and farthest other read, over the slots it uses.
        for (int k = 0; k < lanes; k += 4)
        {
            // An idled loop read is 512, the value nearestLoop started from, so it cannot lower
            // the minimum. The farthest bound has no such neutral value and checks the read count
            // instead.
            store4 (nearestLoop + k, min4 (load4 (nearestLoop + k), load4 (loopAt + k)));
            const Doubles4 far = load4 (farthestOut + k);
            const Doubles4 farther =
                noOutputs ? max4 (far, idle) : max4 (max4 (far, load4 (out1At + k)), load4 (out2At + k));
            store4 (farthestOut + k, slot < load4 (used + k) ? farther : far);
        }
    }

    const Doubles4 two = splat (2.0), half = splat (0.5);
    for (int k = 0; k < lanes; k += 4)
    {
        const Doubles4 h = load4 (rows.half + k), offset = load4 (rows.nudge + k), m4 = load4 (at + k);
        // The row holds doubles, so the test against one half yields masks of the same width as
        // the positions they select between.
        const auto on = load4 (rows.reversing + k) > half;
        Doubles4 far = load4 (farthestOut + k);
        for (int g = 0; g < 2; ++g)
        {
            // The distance is twice the phase times half the loop, plus 3, the nudge and the
            // offset. With half = 2400, phase 0.5 and no nudge or offset it is 2 * 0.5 * 2400 + 3
            // = 2403, and it nears 4803 before the phase wraps.
            const Doubles4 grain = clamp4 (two * load4 (rows.grain[g] + k) * h + three + offset + m4, three, limit);
            const Doubles4 reverseAt = on ? grain : idle;
            store4 (run.reverseAt[g] + k, reverseAt);
            far = max4 (far, reverseAt);
        }
        store4 (farthestOut + k, far);
    }
}

namespace
{
// sum[i] += weight[i] * read[i] where slot < reads[i] (and outputs[i], when given) for i in 0..n, the arrays apart
// (so the loop vectorises).
TALVANE_SIMD_CLONES void addSlot (float* __restrict sum, const float* __restrict weight, const float* __restrict read,
                                  const int* __restrict reads, const bool* __restrict outputs, int slot, int n) noexcept
{
    // The sum is assigned in both cases, with its old value where the slot is unused, so the loop
    // has no branch in its body. Idle reads thus never reach the sum, whatever the line holds
    // there.
    if (outputs == nullptr)
        for (int i = 0; i < n; ++i)
            sum[i] = slot < reads[i] ? sum[i] + weight[i] * read[i] : sum[i];
    else
        for (int i = 0; i < n; ++i)
            sum[i] = slot < reads[i] && outputs[i] ? sum[i] + weight[i] * read[i] : sum[i];
}

// Where reversing[i], the outputs fade toward the two grains' sum (out1) and out (out2), four samples at a time with
// each sample's operations.
TALVANE_SIMD_CLONES void crossfadeGrains (float* __restrict out1, float* __restrict out2,
                                          const float* __restrict grain0, const float* __restrict grain1,
                                          const double* __restrict gain0, const double* __restrict gain1,
                                          const float* __restrict fadeOut, const float* __restrict fadeIn,
                                          const bool* __restrict reversing, int n) noexcept
{
    typedef float Floats4 __attribute__ ((vector_size (16)));
    typedef int Ints4 __attribute__ ((vector_size (16)));
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    const auto floats = [] (const float* x)
    {
        Floats4 v;
        std::memcpy (&v, x, sizeof (v));
        return v;
    };
    const auto doubles = [] (const double* x)
    {
        Doubles4 v;
        std::memcpy (&v, x, sizeof (v));
        return v;
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // The leading 0.0 and the brackets repeat the scalar loop's order of additions. The sum
        // stays in double and is narrowed once, before the fade gain, so a sample gets the same
        // result from either loop.
        const Doubles4 reversed = (0.0 + doubles (gain0 + i) * widenFour (floats (grain0 + i))) +
                                  doubles (gain1 + i) * widenFour (floats (grain1 + i));
        // The four flags' bytes widened to lanes in the register they were loaded into.
        int four;
        std::memcpy (&four, reversing + i, sizeof (four));
        const __m128i zero = _mm_setzero_si128(), bytes = _mm_unpacklo_epi8 (_mm_cvtsi32_si128 (four), zero);
        const Ints4 on = (Ints4)_mm_unpacklo_epi16 (bytes, zero) != 0;
        const Floats4 o1 = floats (out1 + i), o2 = floats (out2 + i), out = floats (fadeOut + i);
        const Floats4 faded1 = o1 * out + __builtin_convertvector(reversed, Floats4) * floats (fadeIn + i);
        const Floats4 faded2 = o2 * out;
        // Samples outside reverse are written back with the value they were loaded with, so the
        // quad can be stored whole.
        const Floats4 n1 = on ? faded1 : o1, n2 = on ? faded2 : o2;
        std::memcpy (out1 + i, &n1, sizeof (n1));
        std::memcpy (out2 + i, &n2, sizeof (n2));
    }
    for (; i < n; ++i)
        if (reversing[i])
        {
            const double reversed = (0.0 + gain0[i] * grain0[i]) + gain1[i] * grain1[i];
            out1[i] = out1[i] * fadeOut[i] + (float)reversed * fadeIn[i];
            out2[i] = out2[i] * fadeOut[i];
        }
}
} // namespace

void EchoTaps::Run::readLoop (const talvane::dsp::DelayLine& line, int at, int written, int start, int end, float* loop,
                              bool fast) const noexcept
{
    const auto readRun =
        fast ? &talvane::dsp::DelayLine::readLagrangeRunFast : &talvane::dsp::DelayLine::readLagrangeRun;
    const int n = end - start;
    float read[runLength];
    // Only this stretch is cleared and summed, so a caller can read a run piece by piece into one
    // array without losing the earlier pieces.
    std::fill (loop + start, loop + end, 0.0f);
    for (int s = 0; s < slots; ++s)
    {
        (line.*readRun) (at, written, loopAt[s] + start, read, n);
        // The slots are added in rising order, as process adds its taps; another order could round
        // differently.
        addSlot (loop + start, gain[s] + start, read, reads + start, nullptr, s, n);
    }
}

void EchoTaps::Run::readOutputs (const talvane::dsp::DelayLine& line, int at, int written, int start, int end,
                                 float* out1, float* out2, bool fast) const noexcept
{
    const auto readRun =
        fast ? &talvane::dsp::DelayLine::readLagrangeRunFast : &talvane::dsp::DelayLine::readLagrangeRun;
    const int n = end - start;
    float read[runLength];
    std::fill (out1 + start, out1 + end, 0.0f);
    std::fill (out2 + start, out2 + end, 0.0f);
    bool allOutputs = true, noOutputs = true;
    testFlags (outputs + start, end - start, allOutputs, noOutputs);
    // When no sample of the stretch has outputs, both stay at 0 and the output rows are not read.
    // placeReads may have left those rows unfilled in that case.
    const bool anyOutputs = !noOutputs;
    for (int s = 0; s < slots && anyOutputs; ++s)
    {
        (line.*readRun) (at, written, out1At[s] + start, read, n);
        addSlot (out1 + start, gain[s] + start, read, reads + start, outputs + start, s, n);
        (line.*readRun) (at, written, out2At[s] + start, read, n);
        addSlot (out2 + start, gain[s] + start, read, reads + start, outputs + start, s, n);
    }

    // The count is for the whole run, so a stretch before reverse begins may still read the
    // grains; its flags then keep them out. The crossfade comes after all slots because it scales
    // their finished sums.
    if (reverseRuns == 0)
        return;
    float grain[2][runLength];
    for (int g = 0; g < 2; ++g)
        (line.*readRun) (at, written, reverseAt[g] + start, grain[g], n);
    crossfadeGrains (out1 + start, out2 + start, grain[0], grain[1], reverseGain[0] + start, reverseGain[1] + start,
                     fadeOut + start, fadeIn + start, reversing + start, n);
}

namespace
{
// Meant for types without padding, whose stray bytes memcmp would compare too. It also takes whole
// arrays, and equal NaN bits count as equal.
template <typename T> bool sameBits (const T& a, const T& b) noexcept
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
} // namespace

bool EchoTaps::sameState (const EchoTaps& o) const noexcept
{
    // Member by member (padding may differ), each compared by its bits: +0 and -0 count as different.
    const auto sameTap = [] (const FadeTap& x, const FadeTap& y)
    {
        return sameBits (x.delay, y.delay) && sameBits (x.swing, y.swing) &&
               sameBits (x.fadePosition, y.fadePosition) && sameBits (x.fadeStep, y.fadeStep) &&
               sameBits (x.sine, y.sine) && sameBits (x.cosine, y.cosine) && sameBits (x.turnSin, y.turnSin) &&
               sameBits (x.turnCos, y.turnCos) && x.turnsLeft == y.turnsLeft;
    };
    const auto& g = grains;
    const auto& h = o.grains;
    const bool sameGrains =
        sameBits (g.phase, h.phase) && sameBits (g.half, h.half) && sameBits (g.increment, h.increment) &&
        sameBits (g.sine, h.sine) && sameBits (g.cosine, h.cosine) && sameBits (g.turnSin, h.turnSin) &&
        sameBits (g.turnCos, h.turnCos) && sameBits (g.turnIncrement, h.turnIncrement) && g.turnsLeft == h.turnsLeft &&
        sameBits (g.mixSeen, h.mixSeen) && sameBits (g.fadeOut, h.fadeOut) && sameBits (g.fadeIn, h.fadeIn);
    // Both lists must name the same members in the same order, since they are compared as one
    // block. A new member that affects the steps has to join the comparison, because planRunPair
    // overwrites b with a on the strength of it.
    const double mine[] = { sampleRate,       maxDelay,           fadeLength,           nudgeCoef,
                            swingCoef,        targetDelay,        currentDelay,         swingTarget,
                            swingCurrent,     nudgeTarget,        nudgeCurrent,         newLoopLatency,
                            newOutputLatency, oldLoopLatency,     oldOutputLatency,     latencyFade,
                            latencyFadeStep,  pendingLoopLatency, pendingOutputLatency, glideUpCoef,
                            glideDownCoef,    pendingFadeDelay,   pendingFadeSwing,     reverseTarget,
                            reverseCurrent,   reverseStep };
    const double theirs[] = { o.sampleRate,       o.maxDelay,           o.fadeLength,           o.nudgeCoef,
                              o.swingCoef,        o.targetDelay,        o.currentDelay,         o.swingTarget,
                              o.swingCurrent,     o.nudgeTarget,        o.nudgeCurrent,         o.newLoopLatency,
                              o.newOutputLatency, o.oldLoopLatency,     o.oldOutputLatency,     o.latencyFade,
                              o.latencyFadeStep,  o.pendingLoopLatency, o.pendingOutputLatency, o.glideUpCoef,
                              o.glideDownCoef,    o.pendingFadeDelay,   o.pendingFadeSwing,     o.reverseTarget,
                              o.reverseCurrent,   o.reverseStep };
    if (!sameBits (mine, theirs) || !sameGrains || timeMode != o.timeMode || fadeTapCount != o.fadeTapCount ||
        firstUpdate != o.firstUpdate)
        return false;
    // All four entries are compared, also those past fadeTapCount. A leftover difference there
    // only makes planRunPair plan the two channels separately.
    for (size_t t = 0; t < fadeTaps.size(); ++t)
        if (!sameTap (fadeTaps[t], o.fadeTaps[t]))
            return false;
    return true;
}

void EchoTaps::planRunPair (EchoTaps& a, EchoTaps& b, int lineSize, const double* mA, const double* mB, Run& runA,
                            Run& runB, double* nearestLoopA, double* farthestOutA, double* nearestLoopB,
                            double* farthestOutB, int n) noexcept
{
    // placeReads knows only the new latency, so while the old one is still fading out each channel
    // plans for itself.
    if (a.latencyFade < 1.0 || !a.sameState (b))
    {
        a.planRun (lineSize, mA, runA, nearestLoopA, farthestOutA, n);
        b.planRun (lineSize, mB, runB, nearestLoopB, farthestOutB, n);
        return;
    }

    // The same steps from the same state: b ends where a does, and its run holds a's but for the positions.
    RunRows rows;
    a.planSteps (runA, rows, n);
    // This has to run before the copies below: it sets runA.slots and zeroes the gains of unused
    // slots, and both are relied on when the gains are copied.
    a.placeReads (lineSize, mA, rows, runA, nearestLoopA, farthestOutA, n);
    // Valid because the two were equal before planSteps. Without it b would stay n samples behind,
    // and the next call would find the states different.
    b = a;
    // slots is not copied, since placeReads works it out again from reads.
    runB.reverseRuns = runA.reverseRuns;
    std::copy (runA.reads, runA.reads + n, runB.reads);
    std::copy (runA.outputs, runA.outputs + n, runB.outputs);
    std::copy (runA.reversing, runA.reversing + n, runB.reversing);
    for (int s = 0; s < runA.slots; ++s)
        std::copy (runA.gain[s], runA.gain[s] + n, runB.gain[s]);
    for (int g = 0; g < 2; ++g)
        std::copy (runA.reverseGain[g], runA.reverseGain[g] + n, runB.reverseGain[g]);
    std::copy (runA.fadeOut, runA.fadeOut + n, runB.fadeOut);
    std::copy (runA.fadeIn, runA.fadeIn + n, runB.fadeIn);
    // rows can be used again: the first placement only cleared unused slots and the padding, which
    // this one would clear in the same way. Only the offsets mB make the positions differ.
    b.placeReads (lineSize, mB, rows, runB, nearestLoopB, farthestOutB, n);
}
} // namespace skerrow
