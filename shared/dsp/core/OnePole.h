#pragma once

namespace talvane::dsp
{

/** Coefficient of a one-pole low-pass with this cutoff: 1 − e^(−2π·fc/fs). */
float onePoleCoefficient (double cutoffHz, double sampleRate) noexcept;

/** Coefficient of a one-pole glide that covers 1 − 1/e of a step in this many seconds: 1 − e^(−1/(t·fs)). */
float onePoleTimeCoefficient (double seconds, double sampleRate) noexcept;

/** One-pole low-pass, also the glide that smooths a parameter or level toward a target: y += (x − y)·c.
    A coefficient of 1 passes the input straight through. */
struct OnePole
{
    float coefficient = 1.0f;
    float state = 0.0f;

    void reset (float value = 0.0f) noexcept { state = value; }

    float process (float x) noexcept
    {
        state += (x - state) * coefficient;
        return state;
    }
};

} // namespace talvane::dsp
