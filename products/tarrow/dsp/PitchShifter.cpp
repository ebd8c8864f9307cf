/*
 * Shifts pitch by writing the input to a ring buffer and reading it back through two overlapping
 * grains whose delays sweep across a window. Each phase moves by (1 - ratio) / window per sample,
 * so the delay changes by 1 - ratio: at ratio 2 it shrinks by one sample per sample and the read
 * point runs at double speed. Sine windows weight the two reads, and a mode change crossfades
 * between two grain sets. Call prepare first, as it sizes the ring that the processing calls
 * index. The run forms repeat process's steps on local copies of the state and write them back at
 * the end.
 */
#include "products/tarrow/dsp/PitchShifter.h"

#include "shared/dsp/core/DelayLine.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;
typedef double Doubles __attribute__ ((vector_size (16)));
// Comparing two Doubles gives a lane of all ones where true and zero where false, which pick uses
// as a bit mask.
typedef long long DoubleMask __attribute__ ((vector_size (16)));
typedef float Floats __attribute__ ((vector_size (16)));
typedef int Ints __attribute__ ((vector_size (16)));

Doubles pick (DoubleMask mask, Doubles a, Doubles b) noexcept
{
    return (Doubles)((mask & (DoubleMask)a) | (~mask & (DoubleMask)b));
}

Doubles widenLow (Floats x) noexcept
{
    return (Doubles)_mm_cvtps_pd ((__m128)x);
}

// The conversion reads just the lower two floats, so the upper two are moved down first.
Doubles widenHigh (Floats x) noexcept
{
    return (Doubles)_mm_cvtps_pd (_mm_movehl_ps ((__m128)x, (__m128)x));
}
} // namespace

void PitchShifter::prepare (double rate, uint32_t seed)
{
    sampleRate = rate;
    // A power-of-two length lets & mask do the wrapping. At 48000 Hz, 9600 samples become 16384,
    // well above the longest grain delay of about 2884.
    const int size = talvane::dsp::nextPowerOfTwo ((int)(0.2 * rate));
    buffer.assign ((size_t)size + 1, 0.0f); // the last mirrors the first for processRunTwoPairs' paired reads
    mask = size - 1;
    glide = talvane::dsp::onePoleTimeCoefficient (0.08, rate);
    modeFadeStep = 1.0 / (0.03 * rate);
    random.state = seed;
    current.quartz = true;
    setWindow (current);
    // Copied after the window is set, so the idle fading set also holds valid lengths.
    fading = current;
    reset();
}

// Keeps sin and cos of pi times each phase by turning them by pi * inc, which avoids four library
// calls per sample. A jumped phase or a new step makes the turn wrong, so both force fresh values;
// the countdown limits how far rounding drifts. Call it after advance, with the phases already
// stepped.
inline void PitchShifter::WindowPhasors::follow (const GrainSet& set, double inc, bool replaced) noexcept
{
    if (replaced || inc != lastIncrement || --recomputeCountdown <= 0)
    {
        sin1 = std::sin (kPi * set.phase1);
        cos1 = std::cos (kPi * set.phase1);
        sin2 = std::sin (kPi * set.phase2);
        cos2 = std::cos (kPi * set.phase2);
        stepSin = std::sin (kPi * inc);
        stepCos = std::cos (kPi * inc);
        lastIncrement = inc;
        recomputeCountdown = 4096;
    }
    else
    {
        // Angle addition: sin(x + d) = sin x cos d + cos x sin d. The new sine waits in s1 because
        // the cosine line still needs the old one.
        const double s1 = sin1 * stepCos + cos1 * stepSin;
        cos1 = cos1 * stepCos - sin1 * stepSin;
        sin1 = s1;
        const double s2 = sin2 * stepCos + cos2 * stepSin;
        cos2 = cos2 * stepCos - sin2 * stepSin;
        sin2 = s2;
    }
}

// Keeps the mode but returns the ratio to 1 and ends a running crossfade. The phases start half a
// cycle apart, where both windows are sin(pi / 4) = 0.707. A countdown of 0 makes the next follow
// compute afresh.
void PitchShifter::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    phasors.recomputeCountdown = 0;
    current.phase1 = 0.25;
    current.phase2 = 0.75;
    ratio = ratioTarget = 1.0;
    modeFade = 1.0;
    phasors.lastIncrement = 1.0e9;
}

void PitchShifter::setWindow (GrainSet& set) const noexcept
{
    set.window = sampleRate * (set.quartz ? 0.06 : 0.045);
    // Centres the sweep: at phase 0.5 the delay is 0.03 * sampleRate + 4 in either mode. At 48000
    // Hz quartz sweeps 4 to 2884 samples and the other mode 364 to 2524.
    set.base = 0.03 * sampleRate + 4.0 - set.window / 2.0;
}

void PitchShifter::setMode (bool quartz) noexcept
{
    if (quartz == current.quartz)
        return;

    // Going back to the mode still fading out swaps the sets and mirrors the fade. At 0.3 the old
    // set has gain cos(0.3 * pi / 2), which equals sin(0.7 * pi / 2), its gain after the swap, so
    // the level does not jump.
    if (modeFade < 1.0 && quartz == fading.quartz)
    {
        std::swap (current, fading);
        modeFade = 1.0 - modeFade;
    }
    else
    {
        fading = current;
        current.quartz = quartz;
        setWindow (current);
        modeFade = 0.0;
    }
    // The phasors belong to the current set, which has just changed; an increment no real step
    // equals makes follow start afresh.
    phasors.lastIncrement = 1.0e9;
}

// In quartz mode the new ratio applies at once; otherwise the processing calls glide towards the
// target sample by sample.
void PitchShifter::setRatio (double newRatio) noexcept
{
    ratioTarget = newRatio;
    if (current.quartz)
        ratio = newRatio;
}

double PitchShifter::read (double delay) const noexcept
{
    return readAt (buffer.data(), mask, writeIndex, delay);
}

// Interpolates linearly between two neighbours: a delay of 10.25 gives 0.75 of the sample 10 back
// and 0.25 of the one 11 back. The mask also wraps negative indices, so at = 3 and whole = 10 give
// -7 & 16383 = 16377.
inline double PitchShifter::readAt (const float* ring, int mask, int at, double delay) noexcept
{
    delay = std::max (1.0, delay);
    const auto whole = (int)delay;
    const double frac = delay - whole;
    const float newer = ring[(at - whole) & mask];
    const float older = ring[(at - whole - 1) & mask];
    return newer + (older - newer) * frac;
}

// The order matters: the input is stored before the reads count back from it, and the ratio moves
// before the step is derived from it.
float PitchShifter::process (float y) noexcept
{
    buffer[(size_t)writeIndex] = y;

    if (!current.quartz)
        ratio += (ratioTarget - ratio) * glide;

    const double inc = (1.0 - ratio) / current.window;
    const bool replaced = advance (current, inc);

    phasors.follow (current, inc, replaced);

    double p = phasors.sin1 * read (current.phase1 * current.window + current.base) +
               phasors.sin2 * read (current.phase2 * current.window + current.base);

    if (modeFade < 1.0)
    {
        // The outgoing set keeps sweeping at the same ratio over its own window. Its sines are
        // computed directly, since the phasors follow the current set.
        advance (fading, (1.0 - ratio) / fading.window);
        const double old = std::sin (kPi * fading.phase1) * read (fading.phase1 * fading.window + fading.base) +
                           std::sin (kPi * fading.phase2) * read (fading.phase2 * fading.window + fading.base);
        modeFade = std::min (modeFade + modeFadeStep, 1.0);
        // Equal-power gains: halfway through both are 0.707. The clamp at 1 ends the fade, and the
        // next sample skips this branch.
        p = std::cos (modeFade * kPi / 2.0) * old + std::sin (modeFade * kPi / 2.0) * p;
    }

    writeIndex = (writeIndex + 1) & mask;
    return (float)p;
}

namespace
{
// True when any mix[i] > 0.001 (the runs the shifter takes part in), without an early exit, so it vectorises.
TALVANE_SIMD_CLONES bool anyMixed (const float* mix, int n) noexcept
{
    int any = 0;
    for (int i = 0; i < n; ++i)
        any |= mix[i] > 0.001f ? 1 : 0;
    return any != 0;
}
} // namespace

// A sample whose mix is 0.001 or less is passed over entirely: it is not written to the ring and
// no phase or ratio moves, so the shifter's time stands still there.
void PitchShifter::processRun (float* y, const float* mix, int n) noexcept
{
    if (!anyMixed (mix, n))
        return; // nothing in the run moves the shifter
    if (modeFade < 1.0)
    {
        // process serves the rest of the run even if the fade ends partway, as it tests modeFade
        // itself.
        for (int i = 0; i < n; ++i)
            if (mix[i] > 0.001f)
                y[i] = y[i] + (process (y[i]) - y[i]) * mix[i];
        return;
    }

    // process with its state in locals while no mode crossfade runs.
    float* const ring = buffer.data();
    GrainSet set = current;
    int at = writeIndex;
    double r = ratio;
    WindowPhasors w = phasors;
    // Quartz holds its ratio, so the phase step is taken once; Slide takes it again each sample.
    double inc = (1.0 - r) / set.window;
    for (int i = 0; i < n; ++i)
    {
        // Written as a negated comparison so that a NaN mix is skipped too, in line with anyMixed.
        if (!(mix[i] > 0.001f))
            continue;
        const float x = y[i];
        ring[at] = x;
        if (!set.quartz)
        {
            r += (ratioTarget - r) * glide;
            inc = (1.0 - r) / set.window;
        }
        const bool replaced = advance (set, inc);
        w.follow (set, inc, replaced);
        const double p = w.sin1 * readAt (ring, mask, at, set.phase1 * set.window + set.base) +
                         w.sin2 * readAt (ring, mask, at, set.phase2 * set.window + set.base);
        at = (at + 1) & mask;
        y[i] = x + ((float)p - x) * mix[i];
    }
    // Only what the loop moved goes back; the target, the mode and the fade do not change during a
    // run.
    current = set;
    writeIndex = at;
    ratio = r;
    phasors = w;
}

void PitchShifter::processRunPair (PitchShifter& a, PitchShifter& b, float* yA, float* yB, const float* mix,
                                   int n) noexcept
{
    if (!anyMixed (mix, n))
        return; // neither moves (as processRun)
    // The lanes share one mode test and have no crossfade step, so a fade in either shifter or
    // differing modes send each through its own run.
    if (a.modeFade < 1.0 || b.modeFade < 1.0 || a.current.quartz != b.current.quartz)
    {
        a.processRun (yA, mix, n);
        b.processRun (yB, mix, n);
        return;
    }

    // processRun's steps with the two shifters in the lanes, each lane with its own operations in their order;
    // a lane whose phase leaves [0, 1) or whose phasors are due afresh takes that step alone.
    PitchShifter* const shifter[] = { &a, &b };
    // Each lane keeps its own ring, mask and write index, so the two shifters need not stand at
    // the same position.
    float* const ring[] = { a.buffer.data(), b.buffer.data() };
    float* const y[] = { yA, yB };
    const int mask[] = { a.mask, b.mask };
    int at[] = { a.writeIndex, b.writeIndex };
    int countdown[] = { a.phasors.recomputeCountdown, b.phasors.recomputeCountdown };
    const bool quartz = a.current.quartz;
    const Doubles window{ a.current.window, b.current.window }, base{ a.current.base, b.current.base };
    const Doubles ratioTarget{ a.ratioTarget, b.ratioTarget }, glide{ a.glide, b.glide };
    const Doubles one{ 1.0, 1.0 }, zero{ 0.0, 0.0 };
    Doubles phase1{ a.current.phase1, b.current.phase1 }, phase2{ a.current.phase2, b.current.phase2 };
    Doubles r{ a.ratio, b.ratio };
    Doubles sin1{ a.phasors.sin1, b.phasors.sin1 }, cos1{ a.phasors.cos1, b.phasors.cos1 };
    Doubles sin2{ a.phasors.sin2, b.phasors.sin2 }, cos2{ a.phasors.cos2, b.phasors.cos2 };
    Doubles stepSin{ a.phasors.stepSin, b.phasors.stepSin }, stepCos{ a.phasors.stepCos, b.phasors.stepCos };
    Doubles lastIncrement{ a.phasors.lastIncrement, b.phasors.lastIncrement };
    Doubles inc = (one - r) / window;
    for (int i = 0; i < n; ++i)
    {
        if (!(mix[i] > 0.001f))
            continue;
        const float x[] = { yA[i], yB[i] };
        ring[0][at[0]] = x[0];
        ring[1][at[1]] = x[1];
        if (!quartz)
        {
            r += (ratioTarget - r) * glide;
            inc = (one - r) / window;
        }

        // advance, both phases staying inside [0, 1) in both lanes, else lane by lane.
        const Doubles next1 = phase1 + inc, next2 = phase2 + inc;
        const DoubleMask inside = (next1 >= zero) & (next1 < one) & (next2 >= zero) & (next2 < one);
        bool replaced[] = { false, false };
        // The mask has one bit per lane, so 3 means both lanes stayed inside. If either left, both
        // go through advance.
        if (__builtin_expect (_mm_movemask_pd ((__m128d)inside) == 3, 1))
        {
            phase1 = next1;
            phase2 = next2;
        }
        else
        {
            for (int l = 0; l < 2; ++l)
            {
                // The shifter's stored phases are stale until the run ends, so a copy of its set
                // takes the lane's live phases. advance is called on the lane's own shifter and
                // its result read back.
                GrainSet set = shifter[l]->current;
                set.phase1 = phase1[l];
                set.phase2 = phase2[l];
                replaced[l] = shifter[l]->advance (set, inc[l]);
                phase1[l] = set.phase1;
                phase2[l] = set.phase2;
            }
        }

        // WindowPhasors::follow: turned in both lanes, then taken afresh in a lane due for it.
        const Doubles s1 = sin1 * stepCos + cos1 * stepSin, c1 = cos1 * stepCos - sin1 * stepSin;
        const Doubles s2 = sin2 * stepCos + cos2 * stepSin, c2 = cos2 * stepCos - sin2 * stepSin;
        sin1 = s1;
        cos1 = c1;
        sin2 = s2;
        cos2 = c2;
        const int sameStep = _mm_movemask_pd ((__m128d)(inc == lastIncrement));
        // The tests keep follow's order: the countdown drops only when the phase was not replaced
        // and the step is unchanged. Reordering them would shift the fresh computations away from
        // processRun's.
        for (int l = 0; l < 2; ++l)
            if (replaced[l] || !(sameStep & (1 << l)) || --countdown[l] <= 0)
            {
                sin1[l] = std::sin (kPi * phase1[l]);
                cos1[l] = std::cos (kPi * phase1[l]);
                sin2[l] = std::sin (kPi * phase2[l]);
                cos2[l] = std::cos (kPi * phase2[l]);
                stepSin[l] = std::sin (kPi * inc[l]);
                stepCos[l] = std::cos (kPi * inc[l]);
                lastIncrement[l] = inc[l];
                countdown[l] = 4096;
            }

        // readAt for both grains of both lanes.
        const Doubles d1 = phase1 * window + base, d2 = phase2 * window + base;
        // Matches std::max (1.0, delay) lane by lane, keeping 1 where the two are equal.
        const Doubles delay1 = pick (one < d1, d1, one), delay2 = pick (one < d2, d2, one);
        // Truncates towards zero like the int cast in readAt, leaving the two whole delays in the
        // lower lanes.
        const __m128i whole1 = _mm_cvttpd_epi32 ((__m128d)delay1), whole2 = _mm_cvttpd_epi32 ((__m128d)delay2);
        const Doubles frac1 = delay1 - (Doubles)_mm_cvtepi32_pd (whole1);
        const Doubles frac2 = delay2 - (Doubles)_mm_cvtepi32_pd (whole2);
        const Ints w1 = (Ints)whole1, w2 = (Ints)whole2;
        Floats newer, older;
        for (int l = 0; l < 2; ++l)
        {
            // Lanes 0 and 1 take the first grain of a and b, lanes 2 and 3 the second, which is
            // why read1 widens the low half and read2 the high half.
            newer[l] = ring[l][(at[l] - w1[l]) & mask[l]];
            older[l] = ring[l][(at[l] - w1[l] - 1) & mask[l]];
            newer[l + 2] = ring[l][(at[l] - w2[l]) & mask[l]];
            older[l + 2] = ring[l][(at[l] - w2[l] - 1) & mask[l]];
        }
        // Subtracted in float before widening, as readAt does; doing it in double would round
        // differently from the single path.
        const Floats step = older - newer;
        const Doubles read1 = widenLow (newer) + widenLow (step) * frac1;
        const Doubles read2 = widenHigh (newer) + widenHigh (step) * frac2;
        const Doubles p = sin1 * read1 + sin2 * read2;
        const Floats shifted = (Floats)_mm_cvtpd_ps ((__m128d)p);
        for (int l = 0; l < 2; ++l)
        {
            at[l] = (at[l] + 1) & mask[l];
            y[l][i] = x[l] + (shifted[l] - x[l]) * mix[i];
        }
    }

    // Returns all that the loop advanced, phasors and countdown included, so a later process or
    // processRun continues from the same point.
    for (int l = 0; l < 2; ++l)
    {
        auto& s = *shifter[l];
        s.current.phase1 = phase1[l];
        s.current.phase2 = phase2[l];
        s.writeIndex = at[l];
        s.ratio = r[l];
        s.phasors.sin1 = sin1[l];
        s.phasors.cos1 = cos1[l];
        s.phasors.sin2 = sin2[l];
        s.phasors.cos2 = cos2[l];
        s.phasors.stepSin = stepSin[l];
        s.phasors.stepCos = stepCos[l];
        s.phasors.lastIncrement = lastIncrement[l];
        s.phasors.recomputeCountdown = countdown[l];
    }
}
} // namespace skerrow
