#pragma once

#include "shared/dsp/core/SmallMath.h"

#include <cstdint>

namespace cavorn::dsp
{

/** Smoothed random steps from a xorshift generator: a new target every period, a one-pole glide toward it. */
struct RandomWander
{
    double sampleRate = 48000.0;
    uint32_t state = 0;
    int period = 1;
    int countdown = 1;
    float coefficient = 0.0f;
    float value = 0.0f;
    float target = 0.0f;

    float next() noexcept
    {
        if (--countdown <= 0)
        {
            countdown = period;
            step();
        }

        value += (target - value) * coefficient;
        return value;
    }

    /** Set-up for a rate of f Hz: period, countdown, coefficient, seed (0 becomes 0x9E3779B9), one step,
        and value = target at that step. */
    void setUp (double newSampleRate, double f, uint32_t seed) noexcept;

    /** Changes period and coefficient for a new rate, leaving the countdown running. */
    void setRate (double f) noexcept;

    void step() noexcept
    {
        state = talvane::dsp::xorshift32 (state);
        target = (float)(state & 0xFFFFFFu) / 8388607.0f - 1.0f;
    }
};

} // namespace cavorn::dsp
