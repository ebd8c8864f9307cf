/*
 * Shifts pitch by reading a delay line at a speed other than the writing speed. plan() steps the
 * phases of each voice's four taps and turns them into delays, cubic fractions and fade weights;
 * process() then writes a sample, takes the next planned row and sums the weighted reads. The two
 * share the planned and used counters, and rows should be consumed before plan() runs again, as
 * the phases have already moved past them.
 */
#include "shared/dsp/reverb/PitchShifter.h"

#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

using talvane::dsp::cosZeroToTwoPi;
using talvane::dsp::floorSmall;

ShifterVoices intervalVoices (int interval)
{
    switch (std::clamp (interval, 0, 4))
    {
    case 0:
        return { 1, { 2.0f, 0.0f } };
    case 1:
        return { 1, { 1.5f, 0.0f } };
    case 2:
        return { 2, { 2.0f, 3.0f } };
    case 3:
        return { 1, { 0.5f, 0.0f } };
    default:
        return { 2, { std::pow (2.0f, 0.0125f), std::pow (2.0f, -0.0125f) } };
    }
}

void PitchShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    window = (float)(0.08 * sampleRate);
    line.setSize ((int)(0.08 * sampleRate) + 12);
    resetPhases();
}

void PitchShifter::resetPhases() noexcept
{
    for (auto& voice : phases)
        for (int k = 0; k < 4; ++k)
            voice[k] = 0.25f * (float)k;
    planned = used = 0;
}

TALVANE_SIMD_CLONES void PitchShifter::plan (int n) noexcept
{
    constexpr float twoPi = 6.2831853f;
    plannedVoices = std::min (voiceCount, 2);
    planned = std::min (n, maxChunk);
    used = 0;
    if (plannedVoices <= 0)
        return;

    // All taps of the voices side by side, in local copies so the tap loop vectorises.
    const int taps = 4 * plannedVoices;
    float phase[8], step[8];
    for (int v = 0; v < plannedVoices; ++v)
        for (int k = 0; k < 4; ++k)
        {
            phase[4 * v + k] = phases[v][k];
            // The delay moves by about 1 − ratio samples per sample: at ratio 2 and window 3840
            // the step is −1/3840, so the delay shrinks by nearly one sample and the read runs at
            // double speed.
            step[4 * v + k] = (1.0f - ratios[v]) / window;
        }

    for (int j = 0; j < planned; ++j)
        for (int i = 0; i < taps; ++i)
        {
            float p = phase[i] + step[i];
            p -= floorSmall (p);
            phase[i] = p;

            const float delay = std::max ((window - 6.0f) * p + 2.0f, 1.0f);
            const auto whole = (int)delay;
            delays[j][i] = delay;
            wholes[j][i] = whole;
            fractions[j][i] = delay - (float)whole;
            // The weight is 0 at phases 0 and 1, just where the delay jumps from one end to the
            // other, which hides the jump.
            weights[j][i] = 0.5f - 0.5f * cosZeroToTwoPi (twoPi * p);
        }

    for (int v = 0; v < plannedVoices; ++v)
        for (int k = 0; k < 4; ++k)
            phases[v][k] = phase[4 * v + k];
}

float PitchShifter::process (float x) noexcept
{
    line.write (x);

    // The write comes first so that the line keeps its history while no voice sounds.
    if (voiceCount <= 0)
        return 0.0f;
    if (used >= planned)
        plan (1);

    const int j = used++;
    const int taps = 4 * plannedVoices;
    float reads[8];

    // No tap reads further back than the window.
    if (line.reaches ((int)window + 2))
    {
        int starts[8];
        for (int i = 0; i < taps; ++i)
            starts[i] = line.windowStart (line.getWriteIndex(), wholes[j][i]);
        DelayLine::cubicWindows (line.data(), starts, fractions[j], reads, taps);
    }
    else
    {
        for (int i = 0; i < taps; ++i)
            reads[i] = line.readCubic (delays[j][i]);
    }

    // Four Hann weights a quarter cycle apart add up to 2, so 0.5 restores unit gain before the
    // voices are averaged.
    const float voiceScale = 0.5f * (1.0f / (float)voiceCount);
    float sum = 0.0f;
    for (int v = 0; v < plannedVoices; ++v)
    {
        float voiceSum = 0.0f;
        for (int k = 0; k < 4; ++k)
            voiceSum += reads[4 * v + k] * weights[j][4 * v + k];
        sum += voiceSum * voiceScale;
    }

    return sum;
}

} // namespace cavorn::dsp
