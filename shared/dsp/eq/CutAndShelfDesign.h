#pragma once

#include "shared/dsp/core/Biquad.h"

#include <array>

namespace talvane::dsp
{
/** A plain second-order high-pass (any type but eqLowPass) or low-pass (eqLowPass) with a free Q, as
    b0, b1, b2, a0 = 1, a1, a2. The frequency is clamped to 10 Hz .. 0.475 × rate and Q to 0.1 .. 40; the
    design runs in single precision (K = tan (π·f/fs) of floats), as the stages that use it always did. */
std::array<float, 6> makeCutCoefficients (int type, double frequencyHz, float q, double sampleRate) noexcept;

/** Writes a cookbook high shelf with shelf slope S (1 is the steepest without overshoot) into the
    section's coefficients, leaving its state alone: A = 10^(dB/40), ω = 2π·f/fs in single precision. */
void setShelf (Biquad& section, float frequencyHz, float gainDb, double sampleRate, float slope) noexcept;

/** Copies b0, b1, b2, a1, a2 of a set with a0 = 1 into a section, leaving its state alone. */
inline void setCoefficients (Biquad& section, const std::array<float, 6>& c) noexcept
{
    section.b0 = c[0];
    section.b1 = c[1];
    section.b2 = c[2];
    section.a1 = c[4];
    section.a2 = c[5];
}
} // namespace talvane::dsp
