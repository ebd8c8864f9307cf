/*
 * Evaluates two filter sections on the unit circle, one bin at a time, and writes the product of
 * their power responses to the caller's table. Nothing is kept between calls, so a new sample rate
 * or FFT length needs a new fill.
 */
#include "products/sibbet/dsp/KWeighting.h"

#include "shared/dsp/core/KWeighting.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace sibbet::engine
{
namespace
{
// |b(e^jw)|^2 / |a(e^jw)|^2 with the denominator floored.
double powerResponse (const talvane::dsp::BiquadDouble& s, double omega)
{
    const std::complex<double> z1 = std::polar (1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    const double numerator = std::norm (s.b0 + s.b1 * z1 + s.b2 * z2);
    const double denominator = std::norm (1.0 + s.a1 * z1 + s.a2 * z2);
    return numerator / std::max (denominator, 1.0e-30);
}
} // namespace

void fillKWeightingTable (float* table, int numBins, int fftLength, double sampleRate)
{
    talvane::dsp::BiquadDouble shelf, pass;
    talvane::dsp::designKWeighting (sampleRate, shelf, pass);
    const double binWidth = sampleRate / fftLength;
    for (int i = 0; i < numBins; ++i)
    {
        // With 256 points at 48000 Hz only bin 0 is moved, since bin 1 already sits at 187.5 Hz.
        const double f = std::max (i * binWidth, 1.0);
        const double omega = 2.0 * M_PI * f / sampleRate;
        table[i] = (float)(powerResponse (shelf, omega) * powerResponse (pass, omega));
    }
}
} // namespace sibbet::engine
