/*
 * Signal helpers for the reverb tests: a band-pass filter, a decay-time measurement built on it, a
 * repeatable noise source and a single-frequency energy probe. They keep no state between calls;
 * the noise state belongs to the caller.
 */
#pragma once

#include "shared/dsp/core/Biquad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace reverbtest
{
inline constexpr double kRate = 48000.0;
inline constexpr int kBlock = 64;

inline constexpr double kBandCentresHz[6] = { 63.291141510009766, 244.948974609375, 692.8203125,
                                              2049.39013671875,   5291.50244140625, 18960.0 };

/** Cookbook band-pass with 0 dB peak. */
inline talvane::dsp::Biquad bandPass (double rate, double f, double q)
{
    const double w = 2.0 * 3.141592653589793 * f / rate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    talvane::dsp::Biquad b;
    b.b0 = (float)(alpha / a0);
    b.b1 = 0.0f;
    b.b2 = (float)(-alpha / a0);
    // Dividing by a0 normalises the filter, with signs for a denominator of 1 + a1 z^-1 + a2 z^-2.
    b.a1 = (float)(-2.0 * std::cos (w) / a0);
    b.a2 = (float)((1.0 - alpha) / a0);
    return b;
}

/** Decay time from a response: band-passed twice, Schroeder-integrated, slope fitted between -5 and -25 dB. */
inline double measureT60 (const std::vector<float>& response, double rate, double centreHz)
{
    auto f1 = bandPass (rate, centreHz, 2.0);
    // Copied before any sample is run, so both stages start from the same state.
    auto f2 = f1;
    std::vector<double> energy (response.size());
    for (size_t n = 0; n < response.size(); ++n)
    {
        const double y = f2.process (f1.process (response[n]));
        energy[n] = y * y;
    }

    // Summing backwards turns each entry into the energy still to come: 4, 2, 1 becomes 7, 3, 1.
    // The curve never rises, which is why the fit below can stop at the first point under -25 dB.
    for (size_t n = energy.size() - 1; n > 0; --n)
        energy[n - 1] += energy[n];

    const double total = energy[0];
    if (total <= 0.0)
        return 0.0;

    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t n = 0; n < energy.size(); ++n)
    {
        // The floor of 1e-30 keeps the logarithm finite when the tail is exactly zero.
        const double db = 10.0 * std::log10 (std::max (energy[n] / total, 1e-30));
        if (db > -5.0)
            continue;
        if (db < -25.0)
            break;
        const double t = (double)n / rate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }

    if (count < 10)
        return 0.0;

    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    // The slope is in dB per second, so -24 gives 2.5 s.
    return -60.0 / slope;
}

/** Next value of a small linear-congruential white noise in [-1, 1). */
inline float noise (uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly: 0 maps to -1 and the largest value to just under 1.
    return (float)(state >> 8) / 8388608.0f - 1.0f;
}

/** Energy of a signal at one frequency (Goertzel). */
inline double toneEnergy (const std::vector<float>& x, double rate, double f)
{
    const double w = 2.0 * 3.141592653589793 * f / rate;
    const double c = 2.0 * std::cos (w);
    double s1 = 0, s2 = 0;
    for (float v : x)
    {
        const double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Not divided by the length, so compare only signals of equal length.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

} // namespace reverbtest
