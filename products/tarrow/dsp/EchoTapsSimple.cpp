// The simple taps: one forward Repitch tap per channel, placed a run at a time,
// and the reverse grains' phases walked on while no grain is heard.

#include "products/tarrow/dsp/EchoTaps.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>

namespace skerrow
{
// Works out where the loop tap and the two output taps read the delay line, and keeps the reverse
// grains' phases moving meanwhile. planSimple does one sample: it moves three glides, clamps the
// positions and steps the phase. planSimpleRun repeats it while a glide moves; once all rest,
// placeSettled does the run with the fixed sums taken once. planSimpleRunPair does this for two
// channels and can leave work to its caller: the outputs for placeRestingOutputs, the phase steps
// for walkGrains, or for takeGrains and putGrains.
EchoTaps::Positions EchoTaps::planSimple (int lineSize, double m) noexcept
{
    nudgeCurrent += (nudgeTarget - nudgeCurrent) * nudgeCoef;
    swingCurrent += (swingTarget - swingCurrent) * swingCoef;
    currentDelay += (targetDelay - currentDelay) * (targetDelay > currentDelay ? glideUpCoef : glideDownCoef);

    // The loop tap also stops six samples short of the line's end: a lineSize of 1024 gives 1018
    // when maxDelay is longer.
    const double lineEnd = std::min (maxDelay, (double)(lineSize - 6));
    const double outOffset = -newLoopLatency - newOutputLatency + nudgeCurrent + m;
    const Positions p{ std::clamp (currentDelay - newLoopLatency + m, 3.0, lineEnd),
                       std::clamp (currentDelay * swingCurrent + outOffset, 3.0, maxDelay),
                       std::clamp (currentDelay + outOffset, 3.0, maxDelay) };

    // A delay of 4800 gives a half of 2400 and a step of 1/2400. The floor of 16 keeps the step at
    // 1/16 or less, so one subtraction is enough to wrap the phase.
    const double half = currentDelay / 2.0;
    if (half != grains.half)
    {
        grains.half = half;
        grains.increment = 1.0 / std::max (half, 16.0);
    }
    grains.phase += grains.increment;
    grains.phase = grains.phase >= 1.0 ? grains.phase - 1.0 : grains.phase;
    return p;
}

// Tries one step of each glide and asks whether the rounded sum moves. A glide can come to rest a
// hair short of its target, where comparing with the target would never succeed. The formulas must
// stay the same as planSimple's, or a run would skip steps that still move something.
bool EchoTaps::glidesSettled() const noexcept
{
    const double delayCoef = targetDelay > currentDelay ? glideUpCoef : glideDownCoef;
    return nudgeCurrent + (nudgeTarget - nudgeCurrent) * nudgeCoef == nudgeCurrent &&
           swingCurrent + (swingTarget - swingCurrent) * swingCoef == swingCurrent &&
           currentDelay + (targetDelay - currentDelay) * delayCoef == currentDelay;
}

TALVANE_SIMD_CLONES void EchoTaps::placeSettled (int lineSize, const double* m, double* loop, double* out1,
                                                 double* out2, int n) noexcept
{
    // Glides at rest: planSimple's sums with their fixed parts taken once.
    if (n > 0)
        planSimple (lineSize, m[0]); // also settles the reverse step for this length
    const double lineEnd = std::min (maxDelay, (double)(lineSize - 6));
    // Summed in planSimple's order, with m added last, because regrouping floating-point sums can
    // change their last bits.
    const double fixedOffset = -newLoopLatency - newOutputLatency + nudgeCurrent;
    const double loopBase = currentDelay - newLoopLatency;
    placedAtRest = true;
    resting = { loopBase, currentDelay * swingCurrent + fixedOffset, currentDelay + fixedOffset, lineEnd, maxDelay };
    if (lineEnd >= 3.0)
    {
        // With lo <= hi, std::clamp is a min then a max (a NaN passing through both): one instruction each.
        for (int i = 0; i < n; ++i)
        {
            const double v = loopBase + m[i], below = lineEnd < v ? lineEnd : v;
            loop[i] = 3.0 > below ? 3.0 : below;
        }
    }
    else
        // std::clamp's comparisons as selects, so the loop vectorises.
        for (int i = 0; i < n; ++i)
        {
            // Here the upper limit lies below 3, so the order of the tests matters: with lineEnd
            // 2, v = 5 gives 2 and v = 1 gives 3, where the min and max above would give 3 for
            // both.
            const double v = loopBase + m[i];
            loop[i] = v < 3.0 ? 3.0 : (lineEnd < v ? lineEnd : v);
        }
    if (out1 != nullptr)
        placeRestingOutputs (m, out1, out2, n);
}

// Works from the glides' present values, so a call put off until after placeSettled must come
// before the next planning step and use the same m.
TALVANE_SIMD_CLONES void EchoTaps::placeRestingOutputs (const double* m, double* out1, double* out2,
                                                        int n) const noexcept
{
    const double fixedOffset = -newLoopLatency - newOutputLatency + nudgeCurrent;
    const double swung = currentDelay * swingCurrent, d = currentDelay, limit = maxDelay;
    if (limit >= 3.0)
    {
        for (int i = 0; i < n; ++i)
        {
            const double outOffset = fixedOffset + m[i];
            const double v1 = swung + outOffset, below1 = limit < v1 ? limit : v1;
            const double v2 = d + outOffset, below2 = limit < v2 ? limit : v2;
            out1[i] = 3.0 > below1 ? 3.0 : below1;
            out2[i] = 3.0 > below2 ? 3.0 : below2;
        }
        return;
    }
    const auto clamp = [] (double v, double lo, double hi) { return v < lo ? lo : (hi < v ? hi : v); };
    for (int i = 0; i < n; ++i)
    {
        const double outOffset = fixedOffset + m[i];
        out1[i] = clamp (swung + outOffset, 3.0, limit);
        out2[i] = clamp (d + outOffset, 3.0, limit);
    }
}

void EchoTaps::planSimpleRun (int lineSize, const double* m, double* loop, double* out1, double* out2, int n) noexcept
{
    if (!glidesSettled())
    {
        placedAtRest = false;
        for (int i = 0; i < n; ++i)
        {
            const auto p = planSimple (lineSize, m[i]);
            loop[i] = p.loop;
            out1[i] = p.out1;
            out2[i] = p.out2;
        }
        return;
    }
    placeSettled (lineSize, m, loop, out1, out2, n);
    double phase = grains.phase;
    const double step = grains.increment;
    // Sample 0's step was already taken by planSimple inside placeSettled. Adding the step each
    // time, not n - 1 steps at once, keeps the rounding of the per-sample path.
    for (int i = 1; i < n; ++i)
    {
        phase += step;
        phase = phase >= 1.0 ? phase - 1.0 : phase;
    }
    grains.phase = phase;
}

void EchoTaps::planSimpleRunPair (EchoTaps& a, EchoTaps& b, int lineSize, const double* mA, const double* mB,
                                  double* loopA, double* out1A, double* out2A, double* loopB, double* out1B,
                                  double* out2B, int n, int* grainSteps, bool outputsLater) noexcept
{
    if (grainSteps != nullptr)
        *grainSteps = 0;
    if (!a.glidesSettled() || !b.glidesSettled())
    {
        // One moving glide sends both channels here. planSimpleRun walks the phases itself, so
        // grainSteps stays 0, and the outputs are written even with outputsLater set.
        a.planSimpleRun (lineSize, mA, loopA, out1A, out2A, n);
        b.planSimpleRun (lineSize, mB, loopB, out1B, out2B, n);
        return;
    }
    a.placeSettled (lineSize, mA, loopA, outputsLater ? nullptr : out1A, out2A, n);
    b.placeSettled (lineSize, mB, loopB, outputsLater ? nullptr : out1B, out2B, n);
    // placeSettled took the first step, so a run of 64 leaves the caller 63.
    if (grainSteps != nullptr)
    {
        *grainSteps = std::max (n - 1, 0);
        return;
    }
    // The grains' phases wait only on their own steps: both in one loop.
    double phaseA = a.grains.phase, phaseB = b.grains.phase;
    const double stepA = a.grains.increment, stepB = b.grains.increment;
    for (int i = 1; i < n; ++i)
    {
        phaseA += stepA;
        phaseA = phaseA >= 1.0 ? phaseA - 1.0 : phaseA;
        phaseB += stepB;
        phaseB = phaseB >= 1.0 ? phaseB - 1.0 : phaseB;
    }
    a.grains.phase = phaseA;
    b.grains.phase = phaseB;
}

void EchoTaps::walkGrains (EchoTaps* const* taps, const int* steps) noexcept
{
    // Each phase waits only on its own steps: four chains in one loop fill each other's waits.
    if (steps[0] == steps[1] && steps[0] == steps[2] && steps[0] == steps[3])
    {
        double phase[4], step[4];
        for (int k = 0; k < 4; ++k)
        {
            phase[k] = taps[k]->grains.phase;
            step[k] = taps[k]->grains.increment;
        }
        for (int i = 0; i < steps[0]; ++i)
            for (int k = 0; k < 4; ++k)
            {
                phase[k] += step[k];
                phase[k] = phase[k] >= 1.0 ? phase[k] - 1.0 : phase[k];
            }
        for (int k = 0; k < 4; ++k)
            taps[k]->grains.phase = phase[k];
        return;
    }
    for (int k = 0; k < 4; ++k)
    {
        double phase = taps[k]->grains.phase;
        const double step = taps[k]->grains.increment;
        for (int i = 0; i < steps[k]; ++i)
        {
            phase += step;
            phase = phase >= 1.0 ? phase - 1.0 : phase;
        }
        taps[k]->grains.phase = phase;
    }
}

// Lends the four phases and steps to a loop of the caller's own; the taps keep their old phases
// until putGrains. Unequal counts return false with both arrays unwritten.
bool EchoTaps::takeGrains (EchoTaps* const* taps, const int* steps, double* phase, double* step) noexcept
{
    if (steps[0] != steps[1] || steps[0] != steps[2] || steps[0] != steps[3])
        return false;
    for (int k = 0; k < 4; ++k)
    {
        phase[k] = taps[k]->grains.phase;
        step[k] = taps[k]->grains.increment;
    }
    return true;
}

void EchoTaps::putGrains (EchoTaps* const* taps, const double* phase) noexcept
{
    for (int k = 0; k < 4; ++k)
        taps[k]->grains.phase = phase[k];
}
} // namespace skerrow
