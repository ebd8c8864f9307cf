/*
 * Turns a sample rate into coefficients for two cascaded second-order sections, each built from a
 * tangent K and a Q; prepare then clears the filter memory, so nothing from the old rate rings on.
 */
#include "shared/dsp/core/KWeighting.h"

#include <cmath>

namespace talvane::dsp
{

void designKWeighting (double sampleRate, BiquadDouble& shelf, BiquadDouble& highPass) noexcept
{
    constexpr double pi = 3.141592653589793;
    {
        // The tangent prewarps the corner so the bilinear transform puts it at the right
        // frequency; the rate must exceed twice that frequency.
        const double K = std::tan (pi * 1681.974450955533 / sampleRate);
        const double Q = 0.7071752369554196;
        const double Vh = std::pow (10.0, 3.999843853973347 / 20.0);
        const double Vb = std::pow (Vh, 0.4996667741545416);
        const double a0 = 1.0 + K / Q + K * K;
        // With these numerators the gain is 1 at DC and Vh at Nyquist.
        shelf.b0 = (Vh + Vb * K / Q + K * K) / a0;
        shelf.b1 = 2.0 * (K * K - Vh) / a0;
        shelf.b2 = (Vh - Vb * K / Q + K * K) / a0;
        shelf.a1 = 2.0 * (K * K - 1.0) / a0;
        shelf.a2 = (1.0 - K / Q + K * K) / a0;
    }
    {
        const double K = std::tan (pi * 38.13547087602444 / sampleRate);
        const double Q = 0.5003270373238773;
        const double a0 = 1.0 + K / Q + K * K;
        // The numerator stays 1, −2, 1: the standard's high-pass is not divided by a0.
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (K * K - 1.0) / a0;
        highPass.a2 = (1.0 - K / Q + K * K) / a0;
    }
}

void KWeighting::prepare (double sampleRate) noexcept
{
    designKWeighting (sampleRate, shelf, highPass);
    reset();
}

} // namespace talvane::dsp
