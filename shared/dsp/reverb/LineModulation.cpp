/*
 * Turns a space's row into eight streams of delay offsets, from sines or random wanders with
 * optional jitter on top. setUp stores the row and seeds the state, so it comes before setRate,
 * which scales the stored rate. generate advances that state and saves it, so the next chunk
 * carries on where the last one ended.
 */
#include "shared/dsp/reverb/LineModulation.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>

namespace cavorn::dsp
{

void LineModulation::setUp (double newSampleRate, const SpaceProfile& row)
{
    sampleRate = newSampleRate;
    profile = row;
    sine = row.sineMode == 1;
    // NaN equals nothing, so the next setRate recomputes the rates whatever multiple it gets.
    lastMultiple = std::numeric_limits<float>::quiet_NaN();

    for (int i = 0; i < numLines; ++i)
    {
        jitter[i].setUp (sampleRate, 700.0, ((uint32_t)i + 0x1234567u) ^ row.seed);

        if (sine)
        {
            phase[i] = (float)i * 0.125f;
            increment[i] = (float)(row.modRateHz * (1.0 + 0.11 * i) / sampleRate);
        }
        else
        {
            wander[i].setUp (sampleRate, std::max ((double)row.modRateHz * (1.0 + 0.13 * i), 0.01),
                             row.seed + (uint32_t)i * 0x68E31DA4u);
        }
    }
}

void LineModulation::setRate (float multiple)
{
    if (multiple == lastMultiple)
        return;
    lastMultiple = multiple;

    for (int i = 0; i < numLines; ++i)
    {
        const double f = (double)profile.modRateHz * (1.0 + 0.11 * i) * (double)multiple;
        // Only the increment changes; the phase carries on, so the offset does not jump.
        if (sine)
            increment[i] = (float)(f / sampleRate);
        else
            wander[i].setRate (std::max (f, 0.01));
    }
}

TALVANE_SIMD_CLONES void LineModulation::generate (float* out, int n) noexcept
{
    if (sine)
    {
        // The lines side by side in local copies, so the line loop vectorises.
        float p[numLines], step[numLines];
        std::copy (phase, phase + numLines, p);
        std::copy (increment, increment + numLines, step);
        for (int k = 0; k < n; ++k)
        {
            float* __restrict o = out + k * numLines;
            for (int i = 0; i < numLines; ++i)
            {
                const float next = p[i] + step[i];
                // One subtraction is enough to wrap as long as the increment stays below a full
                // cycle.
                p[i] = next >= 1.0f ? next - 1.0f : next;
                o[i] = talvane::dsp::sinZeroToTwoPi (6.2831853f * p[i]) * depthSamples;
            }
        }
        std::copy (p, p + numLines, phase);
    }
    else if (std::all_of (wander, wander + numLines, [n] (const RandomWander& w) { return w.countdown > n; }))
    {
        // No line takes a new step within the chunk: only the glides run, side by side in local copies.
        float value[numLines], target[numLines], coefficient[numLines];
        for (int i = 0; i < numLines; ++i)
        {
            value[i] = wander[i].value;
            target[i] = wander[i].target;
            coefficient[i] = wander[i].coefficient;
            // Takes off the whole chunk at once, in place of one count per sample.
            wander[i].countdown -= n;
        }
        for (int k = 0; k < n; ++k)
        {
            float* __restrict o = out + k * numLines;
            for (int i = 0; i < numLines; ++i)
            {
                value[i] += (target[i] - value[i]) * coefficient[i];
                o[i] = value[i] * depthSamples;
            }
        }
        for (int i = 0; i < numLines; ++i)
            wander[i].value = value[i];
    }
    else
    {
        // Some line may take a new step within this chunk, so each one advances through next().
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < numLines; ++i)
                out[k * numLines + i] = wander[i].next() * depthSamples;
    }

    // Jitter generators advance only while jitter is on.
    if (jitterOn)
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < numLines; ++i)
                out[k * numLines + i] += jitter[i].next() * jitterSamples;
}

} // namespace cavorn::dsp
