#pragma once

#include "shared/dsp/core/OnePole.h"

#include <algorithm>
#include <cmath>

namespace tarrowref
{
// Lowers the echoes while the input is loud: a peak envelope (attack and
// release) of four times the input peak, turned into a smoothed gain.
struct DuckFollower
{
    double sampleRate = 48000.0;
    float attackCoef = 0.01f, releaseCoef = 0.001f;
    float amount = 0.0f;
    float envelope = 0.0f, gain = 1.0f, gainCoef = 1.0f;

    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        gainCoef = talvane::dsp::onePoleTimeCoefficient (0.005, rate);
        setTimes (5.0f, 250.0f);
        reset();
    }

    void reset() noexcept
    {
        envelope = 0.0f;
        gain = 1.0f;
    }

    // Attack at least 0.05 ms, release at least 5 ms.
    void setTimes (float attackMs, float releaseMs) noexcept
    {
        attackCoef = talvane::dsp::onePoleTimeCoefficient (std::max (attackMs, 0.05f) * 0.001, sampleRate);
        releaseCoef = talvane::dsp::onePoleTimeCoefficient (std::max (releaseMs, 5.0f) * 0.001, sampleRate);
    }

    // The gain for the next sample, from the input's peak p.
    float process (float p) noexcept
    {
        const float d = std::min (4.0f * p, 1.0f);
        envelope += (d - envelope) * (d > envelope ? attackCoef : releaseCoef);
        gain += ((1.0f - envelope * amount) - gain) * gainCoef;
        return gain;
    }
};
} // namespace tarrowref
