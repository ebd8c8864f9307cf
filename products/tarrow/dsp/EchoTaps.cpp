/*
 * Works out where a delay line is read for the feedback loop and for two outputs, and with what
 * gains. After prepare, update takes the targets and sets up fades, while plan moves the state
 * towards them one sample at a time and fills a SamplePlan that process turns into line reads.
 * planRun does the same over a run of samples, so a change to plan's steps or their order has to
 * be matched in stepFadeTaps and planSteps. In time mode 0 a single read glides to the new length;
 * otherwise a list of fading taps, oldest first and newest last, crossfades to it. A reversed read
 * made of two overlapping grains can replace the plain outputs.
 */
#include "products/tarrow/dsp/EchoTaps.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace
{
constexpr double kHalfPi = 1.5707963267948966;
using talvane::dsp::kPi;

// Lengths and latencies are in samples, so changes of up to half a sample count as none and start
// no crossfade.
bool differs (double a, double b) noexcept
{
    return std::abs (a - b) > 0.5;
}
} // namespace

// Sets the limits and the speeds for this rate. The line read later must be no smaller than
// lineSize, since output and reverse reads are clamped to maxDelay alone. lineSize must be at
// least 9, or the clamps from 3 to maxDelay would have their bounds crossed.
void EchoTaps::prepare (double rate, int lineSize)
{
    sampleRate = rate;
    maxDelay = (double)(lineSize - 6);
    // Fade lengths are in samples: 80 ms is 3840 at 48 kHz. The latency and reverse fades are
    // stored as steps per sample instead, 1/1440 at that rate for 30 ms.
    fadeLength = 0.08 * rate;
    nudgeCoef = talvane::dsp::onePoleTimeCoefficient (0.03, rate);
    swingCoef = talvane::dsp::onePoleTimeCoefficient (0.06, rate);
    latencyFadeStep = 1.0 / (0.03 * rate);
    reverseStep = 1.0 / (0.03 * rate);
    reset();
}

// Uses newLoopLatency, so the latencies must be brought up to date before a length is clamped.
// With a latency of 200 samples, a request for 100 becomes 205.
double EchoTaps::clampedLength (double d) const noexcept
{
    // The loop may not be shorter than its own stages; that floor wins over the line's end.
    return std::max (std::min (d, maxDelay), newLoopLatency + 5.0);
}

// Treats the two latencies as one pair and crossfades between the old and the new pair, as a jump
// in latency would jump the read positions. Only one crossfade runs at a time; a further pair
// waits in the pending fields, where a later one overwrites it and -1 means none.
void EchoTaps::updateLatencies (double loopLatency, double outputLatency) noexcept
{
    // Already at this pair or fading to it, so a pair that was waiting is out of date and is
    // dropped.
    if (!differs (loopLatency, newLoopLatency) && !differs (outputLatency, newOutputLatency))
    {
        pendingLoopLatency = pendingOutputLatency = -1.0;
        return;
    }

    if (latencyFade >= 1.0)
    {
        oldLoopLatency = newLoopLatency;
        oldOutputLatency = newOutputLatency;
        newLoopLatency = loopLatency;
        newOutputLatency = outputLatency;
        latencyFade = 0.0;
    }
    else if (!differs (loopLatency, oldLoopLatency) && !differs (outputLatency, oldOutputLatency))
    {
        // Back to where the running crossfade came from: run it backwards.
        std::swap (oldLoopLatency, newLoopLatency);
        std::swap (oldOutputLatency, newOutputLatency);
        // The gains are the sine and cosine of the fade, so swapping the pairs and mirroring the
        // position keeps each pair's gain. At 0.3 the old pair has cos(27°) = 0.89; after the swap
        // it is the new pair at 0.7, with sin(63°) = 0.89.
        latencyFade = 1.0 - latencyFade;
        pendingLoopLatency = pendingOutputLatency = -1.0;
    }
    else
    {
        pendingLoopLatency = loopLatency;
        pendingOutputLatency = outputLatency;
    }
}

// Takes new targets. The first call jumps to them, as there is nothing to fade from; later calls
// leave the moving to plan or planRun.
void EchoTaps::update (const Targets& t) noexcept
{
    if (firstUpdate)
    {
        oldLoopLatency = newLoopLatency = t.loopLatency;
        oldOutputLatency = newOutputLatency = t.outputLatency;
        latencyFade = 1.0;
        pendingLoopLatency = pendingOutputLatency = -1.0;

        // Must follow the latency assignments above, because the floor in clampedLength depends on
        // newLoopLatency.
        const double d = clampedLength (t.loopLength);
        fadeTaps.fill (FadeTap{ 0.0, 0.5, 0.0, 0.0 });
        fadeTaps[0] = { d, t.swing, 1.0, 0.0 };
        fadeTapCount = 1;
        pendingFadeDelay = -1.0;
        targetDelay = currentDelay = d;
        swingTarget = swingCurrent = t.swing;
        nudgeTarget = nudgeCurrent = t.nudge;
        // Starts at 0 even when reverse is asked for, so the reversed sound still fades in over 30
        // ms.
        reverseCurrent = 0.0;
        grains.phase = 0.0;
        grains.turnsLeft = 0;
        timeMode = t.timeMode;
        firstUpdate = false;
    }
    else
    {
        swingTarget = t.swing;
        nudgeTarget = t.nudge;
        if (t.timeMode == 1 && timeMode != 1)
        {
            // Entering Fade: one tap where Repitch stands now, so the reads
            // continue from there and a pending target fades in from it.
            fadeTaps[0] = { currentDelay, swingCurrent, 1.0, 0.0 };
            fadeTapCount = 1;
            pendingFadeDelay = -1.0;
            // Comparing against where the read stands makes the test below start a fade if the
            // requested length is elsewhere.
            targetDelay = currentDelay;
        }
        timeMode = t.timeMode;
        updateLatencies (t.loopLatency, t.outputLatency);
    }

    reverseTarget = t.reverse ? 1.0 : 0.0;
    glideUpCoef = t.glideUpCoef;
    glideDownCoef = t.glideDownCoef;

    // Clamped again after updateLatencies, which may have raised or lowered the floor.
    const double d = clampedLength (t.loopLength);
    if (timeMode == 0)
    {
        targetDelay = d;
        pendingFadeDelay = -1.0;
    }
    else if (differs (d, targetDelay))
    {
        // The comparison is with the last accepted target, so slow drift still adds up: from
        // 1000.0, a move to 1000.4 is ignored, but 1000.8 is then taken.
        targetDelay = d;
        // While the newest tap is less than half way in, the length waits and a later one replaces
        // it. A steadily moving control thus starts a tap at most about every 40 ms instead of on
        // each update.
        if (fadeTaps[(size_t)(fadeTapCount - 1)].fadePosition < 0.5)
        {
            pendingFadeDelay = d;
            pendingFadeSwing = t.swing;
        }
        else
        {
            addFadeTap (d, t.swing);
        }
    }
}

// Starts a tap at silence and turns the others towards silence from wherever they stand, so no
// gain jumps. A tap that had reached 0.6 needs 0.6 of the fade length to vanish, 48 ms. A tap
// keeps the swing it was given here.
void EchoTaps::addFadeTap (double delay, double swing) noexcept
{
    if (fadeTapCount >= maxFadeTaps)
    {
        // With the list full, the quietest tap goes, as its loss is heard least. The search stops
        // before the last entry, which is the newest tap, and the shift keeps the order by age
        // that the other methods rely on.
        int weakest = 0;
        for (int i = 1; i < maxFadeTaps - 1; ++i)
            if (fadeTaps[(size_t)i].fadePosition < fadeTaps[(size_t)weakest].fadePosition)
                weakest = i;
        for (int i = weakest; i < fadeTapCount - 1; ++i)
            fadeTaps[(size_t)i] = fadeTaps[(size_t)i + 1];
        --fadeTapCount;
    }

    for (int i = 0; i < fadeTapCount; ++i)
    {
        fadeTaps[(size_t)i].fadeStep = -1.0 / fadeLength;
        fadeTaps[(size_t)i].turnsLeft = 0;
    }
    fadeTaps[(size_t)fadeTapCount++] = { delay, swing, 0.0, 1.0 / fadeLength };
}

// Gains for an equal-power crossfade: the squares add up to 1, and at x = 0.5 both are 0.707.
EchoTaps::SineCosine EchoTaps::quarterTurn (double x) noexcept
{
    return { std::sin (x * kHalfPi), std::cos (x * kHalfPi) };
}

// Closes the gaps in place, keeping the order. A tap at 0 with a positive step is just starting
// and must stay. The newest stays in any case, so the list is never empty and currentDelay can
// follow it, which lets a later switch to Repitch glide from there.
void EchoTaps::dropSilentTaps() noexcept
{
    int kept = 0;
    for (int i = 0; i < fadeTapCount; ++i)
    {
        const auto& tap = fadeTaps[(size_t)i];
        const bool newest = i == fadeTapCount - 1;
        if (newest || tap.fadePosition > 0.0 || tap.fadeStep > 0.0)
        {
            if (kept != i)
                fadeTaps[(size_t)kept] = tap;
            ++kept;
        }
    }
    fadeTapCount = std::max (kept, 1);
    currentDelay = fadeTaps[(size_t)(fadeTapCount - 1)].delay;
}

// Appends reads to the plan without clearing it, so plan can call it twice during a latency
// crossfade; the arrays then need room for two reads per tap.
void EchoTaps::planTaps (double lineEnd, double loopLatency, double outputLatency, double m, float gain,
                         SamplePlan& p) const noexcept
{
    // The latencies are taken off the delay because the signal spends that time elsewhere on its
    // path. With delay 24000, swing 0.5, latencies 100 and 50 and no nudge or m, the loop reads at
    // 23900, out1 at 11850 and out2 at 23850.
    const double outOffset = -loopLatency - outputLatency + nudgeCurrent + m;
    auto add = [&] (double delay, double swing, float g)
    {
        const int r = p.reads++;
        p.loopAt[r] = std::clamp (delay - loopLatency + m, 3.0, lineEnd);
        p.out1At[r] = std::clamp (delay * swing + outOffset, 3.0, maxDelay);
        p.out2At[r] = std::clamp (delay + outOffset, 3.0, maxDelay);
        p.gain[r] = g;
    };

    if (timeMode == 0)
    {
        add (currentDelay, swingCurrent, gain);
        return;
    }

    for (int i = 0; i < fadeTapCount; ++i)
    {
        const auto& tap = fadeTaps[(size_t)i];
        if (tap.fadePosition > 0.0 || tap.fadeStep > 0.0)
        {
            const double tapGain = tap.fadePosition >= 1.0 ? 1.0 : tap.sine;
            add (tap.delay, tap.swing, (float)(gain * tapGain));
        }
    }
}

// Gives the phases and gains of two grains half a turn apart, and the fades for the mix. At phase
// 0.2 the phases are 0.2 and 0.7 and the gains 0.588 and 0.809. A grain's gain is 0 where its
// phase wraps, which hides the jump in its read position. Call it before step, which turns the
// sine and cosine seeded here.
inline void EchoTaps::ReverseGrains::at (double mix, double* phases, double* gains) noexcept
{
    // Reseeding from the phase now and then stops the rounding errors of the repeated rotation
    // from building up.
    if (turnsLeft == 0)
    {
        sine = std::sin (phase * kPi);
        cosine = std::cos (phase * kPi);
        turnsLeft = turnsPerSeed;
    }
    for (int g = 0; g < 2; ++g)
    {
        // The phase is in [0, 1): fmod's exact result without the call.
        const double shifted = phase + 0.5 * g;
        phases[g] = shifted >= 1.0 ? shifted - 1.0 : shifted;
    }
    // sin (f * pi) of the two grains, half a turn apart.
    gains[0] = std::abs (sine);
    gains[1] = std::abs (cosine);
    const auto r = (float)mix;
    // The mix is constant for long stretches, so its sine and cosine are worked out only when it
    // changes.
    if (r != mixSeen)
    {
        mixSeen = r;
        fadeOut = std::cos (r * (float)kHalfPi);
        fadeIn = std::sin (r * (float)kHalfPi);
    }
}

// Moves the phase one sample on, a full turn lasting half the loop. The read position is twice the
// phase times that half, so it grows by 2 a sample while the line advances by 1, and the sound
// runs backwards at normal speed.
inline void EchoTaps::ReverseGrains::step (double loopHalf, bool reversing) noexcept
{
    if (loopHalf != half)
    {
        half = loopHalf;
        increment = 1.0 / std::max (loopHalf, 16.0);
    }
    phase += increment; // at most 1/16, so one wrap is enough
    phase = phase >= 1.0 ? phase - 1.0 : phase;

    // The grains' sine and cosine follow the phase (a wrap only turns both signs).
    if (reversing && turnsLeft > 1)
    {
        if (increment != turnIncrement)
        {
            turnIncrement = increment;
            turnSin = std::sin (increment * kPi);
            turnCos = std::cos (increment * kPi);
        }
        // Angle addition: turns the pair by one increment without calling sin or cos. The new sine
        // waits in s because the cosine still needs the old one.
        const double s = sine * turnCos + cosine * turnSin;
        cosine = cosine * turnCos - sine * turnSin;
        sine = s;
        --turnsLeft;
    }
    else
    {
        // The phase has moved but the sine and cosine have not, or the seed is used up, so the
        // next at must seed afresh.
        turnsLeft = 0;
    }
}

// Advances the state by one sample and lists the reads for it. The steps come before the reads are
// placed, and planSteps has to keep the same order to give the same results.
void EchoTaps::plan (int lineSize, double m, SamplePlan& p) noexcept
{
    nudgeCurrent += (nudgeTarget - nudgeCurrent) * nudgeCoef;
    swingCurrent += (swingTarget - swingCurrent) * swingCoef;
    reverseCurrent += std::clamp (reverseTarget - reverseCurrent, -reverseStep, reverseStep);

    if (latencyFade < 1.0)
    {
        latencyFade = std::min (latencyFade + latencyFadeStep, 1.0);
        if (latencyFade >= 1.0)
        {
            oldLoopLatency = newLoopLatency;
            oldOutputLatency = newOutputLatency;
            if (pendingLoopLatency >= 0.0)
            {
                // A waiting pair starts its fade at once. At position 0 the old pair, which has
                // just settled, has gain 1 and the new one 0, so the change of roles is not heard.
                newLoopLatency = pendingLoopLatency;
                newOutputLatency = pendingOutputLatency;
                latencyFade = 0.0;
                pendingLoopLatency = pendingOutputLatency = -1.0;
            }
        }
    }

    if (timeMode == 0)
    {
        currentDelay += (targetDelay - currentDelay) * (targetDelay > currentDelay ? glideUpCoef : glideDownCoef);
    }
    else
    {
        if (pendingFadeDelay >= 0.0 && fadeTaps[(size_t)(fadeTapCount - 1)].fadePosition >= 0.5)
        {
            // Done before the taps are stepped, so the new tap takes its first step in this same
            // sample.
            addFadeTap (pendingFadeDelay, pendingFadeSwing);
            pendingFadeDelay = -1.0;
        }
        for (int i = 0; i < fadeTapCount; ++i)
            stepFade (fadeTaps[(size_t)i]);
    }

    p.reads = 0;
    // Near full reverse the plain outputs would be scaled by at most cos(0.999 · 90°), about
    // 0.0016, so their reads are skipped. The loop is still read.
    p.outputs = reverseCurrent < 0.999;
    const double lineEnd = std::min (maxDelay, (double)(lineSize - 6));
    if (latencyFade < 1.0)
    {
        planTaps (lineEnd, newLoopLatency, newOutputLatency, m, (float)std::sin (latencyFade * kHalfPi), p);
        planTaps (lineEnd, oldLoopLatency, oldOutputLatency, m, (float)std::cos (latencyFade * kHalfPi), p);
    }
    else
    {
        planTaps (lineEnd, newLoopLatency, newOutputLatency, m, 1.0f, p);
    }

    // Comes after planTaps, which still walks the list, and before the half loop below, which
    // needs currentDelay to be the newest tap's delay.
    if (timeMode != 0)
        dropSilentTaps();

    const double half = currentDelay / 2.0;
    p.reversing = reverseCurrent > 0.001;
    if (p.reversing)
    {
        double f[2];
        grains.at (reverseCurrent, f, p.reverseGain);
        for (int g = 0; g < 2; ++g)
            p.reverseAt[g] = std::clamp (2.0 * f[g] * half + 3.0 + nudgeCurrent + m, 3.0, maxDelay);
        p.fadeOut = grains.fadeOut;
        p.fadeIn = grains.fadeIn;
    }
    // Runs even when nothing is reversed, so the grain phase keeps moving and does not depend on
    // when reverse is switched on.
    grains.step (half, p.reversing);
}

// Produces one sample. Reverse changes the outputs but not the loop, so the repeats fed back stay
// forwards; the reversed sound goes to out1 while out2 just fades out.
void EchoTaps::process (const talvane::dsp::DelayLine& line, double m, float& loop, float& out1, float& out2) noexcept
{
    SamplePlan p;
    plan (line.getSize(), m, p);

    loop = out1 = out2 = 0.0f;
    for (int r = 0; r < p.reads; ++r)
    {
        loop += p.gain[r] * line.readLagrange (p.loopAt[r]);
        if (p.outputs)
        {
            out1 += p.gain[r] * line.readLagrange (p.out1At[r]);
            out2 += p.gain[r] * line.readLagrange (p.out2At[r]);
        }
    }

    if (p.reversing)
    {
        double reversed = 0.0;
        for (int g = 0; g < 2; ++g)
            reversed += p.reverseGain[g] * line.readLagrange (p.reverseAt[g]);
        out1 = out1 * p.fadeOut + (float)reversed * p.fadeIn;
        out2 = out2 * p.fadeOut;
    }
}

// Does plan's tap steps for n samples, which must not exceed runLength, the size of the local
// rows. Slot s at sample k lies at s * runLength + k. The run is cut into stretches, each ending
// where a pending tap may start, so the set of taps is fixed within one.
TALVANE_SIMD_CLONES void EchoTaps::stepFadeTaps (Run& run, double* delays, double* swings, double* newestDelay,
                                                 int n) noexcept
{
    // A silent tap keeps still and reads nothing, so the taps are dropped once a stretch.
    bool silentTaps = false;
    for (int i = 0; i < n;)
    {
        if (silentTaps)
            dropSilentTaps();
        silentTaps = false;
        if (pendingFadeDelay >= 0.0 && fadeTaps[(size_t)(fadeTapCount - 1)].fadePosition >= 0.5)
        {
            addFadeTap (pendingFadeDelay, pendingFadeSwing);
            pendingFadeDelay = -1.0;
        }

        // Every tap stepped side by side over the stretch up to where the newest reaches half way with a tap
        // pending, the others' gains into their own slots; kept if each tap reads throughout.
        const int last = fadeTapCount - 1;
        // Kept because stepTogether moves the taps themselves, and both the steadiness test and
        // the slower path need their state at the start of the stretch.
        const auto before = fadeTaps;
        bool newestReads[runLength];
        float newestGain[runLength];
        const bool pending = pendingFadeDelay >= 0.0;
        const int end = stepTogether (i, n, pending, run.gain, newestReads, newestGain);
        const FadeTap newest = fadeTaps[(size_t)last];
        std::fill (newestDelay + i, newestDelay + end, newest.delay);

        // While every tap reads throughout the stretch (a fading one stays clear of 0 by a margin far wider
        // than the rounding of its steps), each keeps its own slot.
        const int span = end - i;
        bool steady = std::all_of (newestReads + i, newestReads + end, [] (bool b) { return b; });
        for (int t = 0; t < last && steady; ++t)
        {
            const auto& tap = before[(size_t)t];
            // A falling tap must stay above 0 for the whole stretch plus one step. At 48 kHz a
            // step is 1/3840, so over 64 samples it needs to start above about 0.017.
            steady = tap.fadeStep >= 0.0 ? tap.fadePosition > 0.0 || tap.fadeStep > 0.0
                                         : tap.fadePosition + (span + 1) * tap.fadeStep > 1.0e-9;
        }
        if (steady)
        {
            for (int t = 0; t <= last; ++t)
            {
                std::fill (delays + t * runLength + i, delays + t * runLength + end, fadeTaps[(size_t)t].delay);
                std::fill (swings + t * runLength + i, swings + t * runLength + end, fadeTaps[(size_t)t].swing);
            }
            std::copy (newestGain + i, newestGain + end, run.gain[last] + i);
            std::fill (run.reads + i, run.reads + end, last + 1);
            i = end;
            continue;
        }

        // Each tap takes the next free slot of the samples it reads at, in the taps' order: the older taps
        // stepped again from where the stretch began.
        std::copy (before.begin(), before.begin() + last, fadeTaps.begin());
        std::fill (run.reads + i, run.reads + end, 0);
        const auto place = [&] (int k, double delay, double swing, float gain)
        {
            // Slots are counted per sample, so when an older tap falls silent part way, the later
            // taps move down one slot from that sample on and reads stays a gapless count.
            const int slot = run.reads[k]++;
            delays[slot * runLength + k] = delay;
            swings[slot * runLength + k] = swing;
            run.gain[slot][k] = gain;
        };
        for (int t = 0; t < last; ++t)
        {
            FadeTap tap = fadeTaps[(size_t)t];
            for (int k = i; k < end; ++k)
            {
                stepFade (tap);
                const bool reads = tap.fadePosition > 0.0 || tap.fadeStep > 0.0;
                if (reads)
                    place (k, tap.delay, tap.swing, (float)(tap.fadePosition >= 1.0 ? 1.0 : tap.sine));
                silentTaps = silentTaps || !reads;
            }
            fadeTaps[(size_t)t] = tap;
        }
        for (int k = i; k < end; ++k)
            if (newestReads[k])
                place (k, newest.delay, newest.swing, newestGain[k]);
        i = end;
    }
    // Covers taps that fell silent in the last stretch, which no further pass of the loop would
    // drop.
    if (silentTaps)
        dropSilentTaps();
}

// Plans n samples at once. planSteps does not advance the latency crossfade and yields one set of
// reads, so a running crossfade goes to planRunEach. Otherwise planSteps must come first, as
// placeReads works from its rows.
void EchoTaps::planRun (int lineSize, const double* m, Run& run, double* nearestLoop, double* farthestOut,
                        int n) noexcept
{
    if (latencyFade < 1.0)
    {
        planRunEach (lineSize, m, run, nearestLoop, farthestOut, n);
        return;
    }

    RunRows rows;
    planSteps (run, rows, n);
    placeReads (lineSize, m, rows, run, nearestLoop, farthestOut, n);
}

TALVANE_SIMD_CLONES void EchoTaps::planSteps (Run& run, RunRows& rows, int n) noexcept
{
    // plan's steps, each state over the run in turn, with each slot's delay and swing kept.
    if (timeMode != 0)
        stepFadeTaps (run, rows.delays[0], rows.swings[0], rows.newestDelay, n);

    // The glides, the reverse mix and the grains in locals, each sample's results in rows and run.
    const bool nudgeMoves = nudgeCurrent + (nudgeTarget - nudgeCurrent) * nudgeCoef != nudgeCurrent;
    const bool swingMoves = swingCurrent + (swingTarget - swingCurrent) * swingCoef != swingCurrent;
    // The mix moves by clamped steps and its last step is the remaining difference, so it lands on
    // the target and an exact comparison works.
    const bool mixMoves = reverseCurrent != reverseTarget, repitch = timeMode == 0;
    double nudge = nudgeCurrent, swing = swingCurrent, mix = reverseCurrent, delay = currentDelay;
    ReverseGrains reverse = grains;
    int reverseRuns = 0;
    if (!nudgeMoves && !swingMoves && !mixMoves && !repitch)
    {
        // All settled but the taps: only the grains move.
        const bool outputs = mix<0.999, reversing = mix> 0.001;
        std::fill (run.outputs, run.outputs + n, outputs);
        std::fill (run.reversing, run.reversing + n, reversing);
        std::fill (rows.reversing, rows.reversing + n, reversing ? 1.0 : 0.0);
        std::fill (rows.nudge, rows.nudge + n, nudge);
        for (int i = 0; i < n; ++i)
            rows.half[i] = rows.newestDelay[i] / 2.0;
        // at and step handle one sample, then turnOn carries on from the next and returns where
        // this loop resumes.
        for (int i = 0; i < n && reversing;)
        {
            double f[2], g[2];
            reverse.at (mix, f, g);
            for (int k = 0; k < 2; ++k)
            {
                rows.grain[k][i] = f[k];
                run.reverseGain[k][i] = g[k];
            }
            reverse.step (rows.half[i], true);
            i = reverse.turnOn (rows, run, i + 1, n);
        }
        std::fill (run.fadeOut, run.fadeOut + n, reverse.fadeOut);
        std::fill (run.fadeIn, run.fadeIn + n, reverse.fadeIn);
        // Without reverse the grains still step, so their phase ends where sample-by-sample
        // planning would leave it.
        for (int i = 0; i < n && !reversing; ++i)
        {
            rows.grain[0][i] = rows.grain[1][i] = 0.0;
            run.reverseGain[0][i] = run.reverseGain[1][i] = 0.0;
            reverse.step (rows.half[i], false);
        }
        reverseRuns = reversing ? n : 0;
        delay = n > 0 ? rows.newestDelay[n - 1] : delay;
    }
    // The condition does not change inside the loop: it either runs for all n samples or is
    // skipped because the branch above has filled the rows.
    for (int i = 0; i < n && (nudgeMoves || swingMoves || mixMoves || repitch); ++i)
    {
        if (nudgeMoves)
            nudge += (nudgeTarget - nudge) * nudgeCoef;
        if (swingMoves)
            swing += (swingTarget - swing) * swingCoef;
        if (mixMoves)
            mix += std::clamp (reverseTarget - mix, -reverseStep, reverseStep);
        if (repitch)
        {
            // Repitch has a single read with gain 1, its length gliding at separate speeds up and
            // down.
            delay += (targetDelay - delay) * (targetDelay > delay ? glideUpCoef : glideDownCoef);
            rows.delays[0][i] = delay;
            rows.swings[0][i] = swing;
            run.gain[0][i] = 1.0f;
            run.reads[i] = 1;
        }
        else
        {
            delay = rows.newestDelay[i];
        }
        run.outputs[i] = mix < 0.999;

        const double h = delay / 2.0;
        const bool reversing = mix > 0.001;
        run.reversing[i] = reversing;
        rows.reversing[i] = reversing ? 1.0 : 0.0;
        reverseRuns += reversing ? 1 : 0;
        rows.nudge[i] = nudge;
        rows.half[i] = h;
        // Samples without reverse get zero phases and gains, so no values from an earlier run
        // remain in these rows.
        double f[2] = { 0.0, 0.0 }, g[2] = { 0.0, 0.0 };
        if (reversing)
        {
            reverse.at (mix, f, g);
            run.fadeOut[i] = reverse.fadeOut;
            run.fadeIn[i] = reverse.fadeIn;
        }
        for (int k = 0; k < 2; ++k)
        {
            rows.grain[k][i] = f[k];
            run.reverseGain[k][i] = g[k];
        }
        reverse.step (h, reversing);
    }
    // The members are written back once, after the run, and must match what n calls of plan would
    // leave, since the next run or sample goes on from them.
    nudgeCurrent = nudge;
    swingCurrent = swing;
    reverseCurrent = mix;
    currentDelay = delay;
    grains = reverse;
    run.reverseRuns = reverseRuns;
}
} // namespace skerrow
