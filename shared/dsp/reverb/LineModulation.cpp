#include "shared/dsp/reverb/LineModulation.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>

namespace cavorn::dsp
{

namespace
{
constexpr float twoPi = 6.2831853f;
} // namespace

void LineModulation::setUp (double newSampleRate, const SpaceProfile& row)
{
    sampleRate = newSampleRate;
    profile = row;
    sine = row.sineMode == 1;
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
        if (sine)
            increment[i] = (float)(f / sampleRate);
        else
            wander[i].setRate (std::max (f, 0.01));
    }
}

float LineModulation::sineStep (int line) noexcept
{
    float p = phase[line] + increment[line];
    p = p >= 1.0f ? p - 1.0f : p;
    phase[line] = p;
    return talvane::dsp::sinZeroToTwoPi (twoPi * p);
}

void LineModulation::generate (float* out, int n) noexcept
{
    if (sine)
    {
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < numLines; ++i)
                out[k * numLines + i] = sineStep (i) * depthSamples;
    }
    else
    {
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < numLines; ++i)
                out[k * numLines + i] = wander[i].next() * depthSamples;
    }

    if (jitterOn)
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < numLines; ++i)
                out[k * numLines + i] += jitter[i].next() * jitterSamples;
}

} // namespace cavorn::dsp
