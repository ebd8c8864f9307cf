/*
 * Works out second-order cut and high-shelf coefficients in single precision from closed formulas,
 * dividing by the leading denominator term so that each set comes out with a0 = 1, and leaves
 * filter state untouched.
 */
#include "shared/dsp/eq/CutAndShelfDesign.h"

#include "shared/dsp/eq/EqBandDesign.h"

#include <algorithm>
#include <cmath>

namespace talvane::dsp
{
std::array<float, 6> makeCutCoefficients (int type, double frequencyHz, float q, double sampleRate) noexcept
{
    const double clamped = std::max (std::min (frequencyHz, 0.475 * sampleRate), 10.0);
    const float Q = std::clamp (q, 0.1f, 40.0f);
    const float K = std::tan (3.14159265358979f * (float)clamped / (float)sampleRate);

    if (type == eqLowPass)
    {
        // Working with 1/K puts both zeros at half the rate. At DC numerator and denominator each
        // sum to 4·c, so the gain there is 1.
        const float N = 1.0f / K;
        const float c = 1.0f / (1.0f + N / Q + N * N);
        return { c, 2.0f * c, c, 1.0f, 2.0f * c * (1.0f - N * N), c * (1.0f - N / Q + N * N) };
    }

    const float c = 1.0f / (1.0f + K / Q + K * K);
    return { c, -2.0f * c, c, 1.0f, 2.0f * c * (K * K - 1.0f), c * (1.0f - K / Q + K * K) };
}

void setShelf (Biquad& section, float frequencyHz, float gainDb, double sampleRate, float slope) noexcept
{
    // A is the square root of the linear gain, because the numerator brings in the second factor:
    // +12 dB gives A ≈ 2 and a gain of A² ≈ 4 at half the rate.
    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float w = 2.0f * 3.14159265358979f * (frequencyHz / (float)sampleRate);
    const float cosW = std::cos (w);
    const float alpha = std::sin (w) / 2.0f * std::sqrt ((A + 1.0f / A) * (1.0f / slope - 1.0f) + 2.0f);
    const float twoRootAAlpha = 2.0f * std::sqrt (A) * alpha;

    const float a0 = (A + 1.0f) - (A - 1.0f) * cosW + twoRootAAlpha;
    section.b0 = A * ((A + 1.0f) + (A - 1.0f) * cosW + twoRootAAlpha) / a0;
    section.b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cosW) / a0;
    section.b2 = A * ((A + 1.0f) + (A - 1.0f) * cosW - twoRootAAlpha) / a0;
    section.a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * cosW) / a0;
    section.a2 = ((A + 1.0f) - (A - 1.0f) * cosW - twoRootAAlpha) / a0;
}
} // namespace talvane::dsp
