#include "shared/dsp/reverb/PitchShifter.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

using talvane::dsp::cosZeroToTwoPi;
using talvane::dsp::floorSmall;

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
}

float PitchShifter::process (float x) noexcept
{
    line.write (x);

    if (voiceCount <= 0)
        return 0.0f;

    constexpr float twoPi = 6.2831853f;
    const float voiceScale = 0.5f * (1.0f / (float)voiceCount);
    const int at = line.getWriteIndex();
    const bool inside = line.reaches ((int)window + 2); // no tap reads further back than the window
    float sum = 0.0f;

    for (int v = 0; v < std::min (voiceCount, 2); ++v)
    {
        const float step = (1.0f - ratios[v]) / window;
        float delays[4], weights[4];

        for (int k = 0; k < 4; ++k)
        {
            float phase = phases[v][k] + step;
            phase -= floorSmall (phase);
            phases[v][k] = phase;

            delays[k] = std::max ((window - 6.0f) * phase + 2.0f, 1.0f);
            weights[k] = 0.5f - 0.5f * cosZeroToTwoPi (twoPi * phase);
        }

        float voiceSum = 0.0f;
        for (int k = 0; k < 4; ++k)
            voiceSum += (inside ? line.readCubicAtUnchecked (at, delays[k]) : line.readCubic (delays[k])) * weights[k];

        sum += voiceSum * voiceScale;
    }

    return sum;
}

} // namespace cavorn::dsp
