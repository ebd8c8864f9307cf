#pragma once

#include "shared/dsp/core/Biquad.h"

#include <cmath>
#include <complex>

namespace talvane::test
{
// A biquad's gain in dB at a frequency, from its coefficients.
inline float gainDbAt (const talvane::dsp::Biquad& f, double freq, double sampleRate)
{
    const double w = 6.283185307179586 * freq / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    const auto h =
        ((double)f.b0 + (double)f.b1 * z1 + (double)f.b2 * z2) / (1.0 + (double)f.a1 * z1 + (double)f.a2 * z2);
    return (float)(20.0 * std::log10 (std::abs (h)));
}
} // namespace talvane::test
