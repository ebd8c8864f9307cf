#pragma once

#include <cmath>

namespace talvane::dsp
{

/** Trapezoidal (zero-delay) one-pole: g = G/(1 + G), G = tan(π·f/fs). The frequency ratio is formed in
    double, the rest in float, so coefficients match across sample rates given in double. */
struct ZeroDelayOnePole
{
    float g = 0.0f;
    float s = 0.0f;

    static float coefficient (double cutoffHz, double sampleRate) noexcept
    {
        const float ratio = (float)(cutoffHz / sampleRate);
        const float G = std::tan (3.14159265358979f * ratio);
        return G / (1.0f + G);
    }

    void setCutoff (double cutoffHz, double sampleRate) noexcept { g = coefficient (cutoffHz, sampleRate); }

    void reset() noexcept { s = 0.0f; }

    /** The low-pass output; the high-pass output is x minus it. */
    float lowPass (float x) noexcept
    {
        const float v = (x - s) * g;
        const float lp = v + s;
        s = lp + v;
        return lp;
    }
};

} // namespace talvane::dsp
