#pragma once

#include <cmath>

namespace talvane::dsp
{

/** Glide coefficient from a per-sample factor k defined at 48 kHz, c = 1 − k^(48000/fs), so the glide
    takes the same time at any rate (k = 0.998 is about 10.4 ms). A value updated once every
    samplesPerUpdate samples uses that many samples per step. */
inline float onePoleFactorCoefficient (double k, double sampleRate, double samplesPerUpdate = 1.0) noexcept
{
    return (float)(1.0 - std::pow (k, 48000.0 * samplesPerUpdate / sampleRate));
}

} // namespace talvane::dsp
