#pragma once

#include <cmath>

namespace talvane::dsp
{

/** 10^(dB/20) in single precision, with −100 dB or below as silence (exactly 0). */
inline float gainFromDecibelsFloored (float decibels) noexcept
{
    return decibels <= -100.0f ? 0.0f : std::pow (10.0f, decibels / 20.0f);
}

} // namespace talvane::dsp
