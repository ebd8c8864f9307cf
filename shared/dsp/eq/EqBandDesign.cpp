/*
 * Designs one second-order section at a time for an equaliser band. The double-precision entry
 * point settles unknown shapes, clamps frequency and Q, then picks one of three local formulas: a
 * Butterworth pair, a notch or a gain shape. A complete band is the cascade of sections 0 up to
 * the section count for the same shape and slope. Nothing is stored between calls.
 */
#include "shared/dsp/eq/EqBandDesign.h"

#include <algorithm>
#include <cmath>

namespace talvane::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr int kSlopeDbPerOctave[] = { 12, 24, 48, 72, 96 };

bool isCut (int shape) noexcept
{
    return shape == eqHighPass || shape == eqLowPass;
}

std::array<double, 6> cutSection (bool highPass, double f, int count, int section, double rate) noexcept
{
    // The pairs differ only in their damping u. At 24 dB/oct the count is 2 and u is 1.848 for k =
    // 0 and 0.765 for k = 1, that is Q 0.54 and 1.31; only the full set together gives the flat
    // Butterworth passband.
    const int k = std::clamp (section, 0, count - 1);
    // 1 / Q of pair k of a Butterworth filter of order 2 × count.
    const double u = 2.0 * std::cos ((2.0 * k + 1.0) * pi / (4.0 * count));
    const double K = std::tan (pi * f / rate);

    if (highPass)
    {
        const double c = 1.0 / (1.0 + u * K + K * K);
        return { c, -2.0 * c, c, 1.0, 2.0 * c * (K * K - 1.0), c * (1.0 - u * K + K * K) };
    }

    const double N = 1.0 / K;
    const double c = 1.0 / (1.0 + u * N + N * N);
    return { c, 2.0 * c, c, 1.0, 2.0 * c * (1.0 - N * N), c * (1.0 - u * N + N * N) };
}

std::array<double, 6> notchSection (double f, double q, double rate) noexcept
{
    const double N = 1.0 / std::tan (pi * f / rate);
    const double c = 1.0 / (1.0 + N / q + N * N);
    // The symmetric numerator puts both zeros on the unit circle at f, so the null is complete
    // there; sharing b1 with the denominator keeps the gain at DC at 1.
    const double b0 = c * (1.0 + N * N);
    const double b1 = 2.0 * c * (1.0 - N * N);
    return { b0, b1, b0, 1.0, b1, c * (1.0 - N / q + N * N) };
}

std::array<double, 6> gainSection (int shape, double f, float gainDb, double q, double rate) noexcept
{
    const double gainFactor = gainDb <= -100.0f ? 0.0 : std::pow (10.0, (double)gainDb / 20.0);
    // The floor keeps A above zero because the peak divides by it: a gain factor of 0 still gives
    // A ≈ 3.2e-8.
    const double A = std::sqrt (std::max (gainFactor, 1.0e-15));
    const double omega = 2.0 * pi * std::max (f, 2.0) / rate;
    const double cosO = std::cos (omega);

    if (shape == eqLowShelf || shape == eqHighShelf)
    {
        // Equals 2·√A·alpha with alpha = sin ω / (2·q), which is how Q sets the shelf slope.
        const double beta = std::sin (omega) * std::sqrt (A) / q;
        const double am1 = A - 1.0, ap1 = A + 1.0;
        if (shape == eqLowShelf)
            return { A * (ap1 - am1 * cosO + beta), 2.0 * A * (am1 - ap1 * cosO), A * (ap1 - am1 * cosO - beta),
                     ap1 + am1 * cosO + beta,       -2.0 * (am1 + ap1 * cosO),    ap1 + am1 * cosO - beta };
        return { A * (ap1 + am1 * cosO + beta), -2.0 * A * (am1 + ap1 * cosO), A * (ap1 + am1 * cosO - beta),
                 ap1 - am1 * cosO + beta,       2.0 * (am1 - ap1 * cosO),      ap1 - am1 * cosO - beta };
    }

    // Replacing A by 1/A swaps numerator and denominator, so a boost and an equal cut at the same
    // q cancel exactly.
    const double alpha = std::sin (omega) / (2.0 * q);
    const double c2 = -2.0 * cosO;
    return { 1.0 + alpha * A, c2, 1.0 - alpha * A, 1.0 + alpha / A, c2, 1.0 - alpha / A };
}
} // namespace

int eqBandSectionCount (int shape, int slopeIndex) noexcept
{
    if (!isCut (shape))
        return 1;
    // Each section contributes 12 dB/oct: index 3 reads 72 and gives 6 sections.
    return std::clamp (kSlopeDbPerOctave[std::clamp (slopeIndex, 0, 4)] / 12, 1, 8);
}

std::array<double, 6> makeEqBandCoefficientsDouble (int shape, double frequencyHz, float gainDb, float q,
                                                    int slopeIndex, int section, double sampleRate) noexcept
{
    // Has to come before the dispatch below, which treats whatever is not a cut or a notch as a
    // gain shape.
    if (shape < eqPeak || shape > eqLowPass)
        shape = eqPeak;

    // Upper limit first: at a rate below 21 Hz the lower one wins.
    const double f = std::max (std::min (frequencyHz, 0.475 * sampleRate), 10.0);
    const double clampedQ = std::clamp ((double)q, 0.1, 40.0);

    if (isCut (shape))
        return cutSection (shape == eqHighPass, f, eqBandSectionCount (shape, slopeIndex), section, sampleRate);
    if (shape == eqNotch)
        return notchSection (f, clampedQ, sampleRate);
    return gainSection (shape, f, gainDb, clampedQ, sampleRate);
}

std::array<float, 6> makeEqBandCoefficients (int shape, double frequencyHz, float gainDb, float q, int slopeIndex,
                                             int section, double sampleRate) noexcept
{
    const auto precise = makeEqBandCoefficientsDouble (shape, frequencyHz, gainDb, q, slopeIndex, section, sampleRate);
    std::array<float, 6> rounded{};
    for (size_t i = 0; i < precise.size(); ++i)
        rounded[i] = (float)precise[i];
    return rounded;
}
} // namespace talvane::dsp
