#include "products/sibbet/dsp/KWeighting.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace sibbet::engine
{
namespace
{
struct Stage
{
    double b0, b1, b2, a1, a2;
};

// |b(e^jw)|^2 / |a(e^jw)|^2 with the denominator floored.
double powerResponse (const Stage& s, double omega)
{
    const std::complex<double> z1 = std::polar (1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    const double numerator = std::norm (s.b0 + s.b1 * z1 + s.b2 * z2);
    const double denominator = std::norm (1.0 + s.a1 * z1 + s.a2 * z2);
    return numerator / std::max (denominator, 1.0e-30);
}

Stage highShelf (double sampleRate)
{
    constexpr double f0 = 1681.974450955533;
    constexpr double gainDb = 3.999843853973347;
    constexpr double q = 0.7071752369554196;
    const double k = std::tan (M_PI * f0 / sampleRate);
    const double vh = std::pow (10.0, gainDb / 20.0);
    const double vb = std::pow (vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}

Stage highPass (double sampleRate)
{
    constexpr double f0 = 38.13547087602444;
    constexpr double q = 0.5003270373238773;
    const double k = std::tan (M_PI * f0 / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}
} // namespace

void fillKWeightingTable (float* table, int numBins, int fftLength, double sampleRate)
{
    const auto shelf = highShelf (sampleRate);
    const auto pass = highPass (sampleRate);
    const double binWidth = sampleRate / fftLength;
    for (int i = 0; i < numBins; ++i)
    {
        const double f = std::max (i * binWidth, 1.0);
        const double omega = 2.0 * M_PI * f / sampleRate;
        table[i] = (float)(powerResponse (shelf, omega) * powerResponse (pass, omega));
    }
}
} // namespace sibbet::engine
