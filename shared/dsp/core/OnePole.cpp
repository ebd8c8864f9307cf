/*
 * Derives per-sample smoothing coefficients from a cutoff or a time constant.
 */
#include "shared/dsp/core/OnePole.h"

#include <cmath>

namespace talvane::dsp
{

namespace
{
constexpr double kTwoPi = 6.283185307179586;
}

float onePoleCoefficient (double cutoffHz, double sampleRate) noexcept
{
    return (float)(1.0 - std::exp (-kTwoPi * cutoffHz / sampleRate));
}

float onePoleTimeCoefficient (double seconds, double sampleRate) noexcept
{
    // Zero seconds makes the exponent −∞ and the coefficient 1, an immediate jump.
    return (float)(1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

} // namespace talvane::dsp
