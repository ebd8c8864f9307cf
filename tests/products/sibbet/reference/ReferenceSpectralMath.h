#pragma once

#include <algorithm>
#include <cmath>

// Level conversions with the floors the detector and the masks use.
namespace sibbetref
{
inline float clamp01 (float x) noexcept
{
    return std::clamp (x, 0.0f, 1.0f);
}

// x^2 (3 - 2x) for x in 0..1.
inline float smoothstep (float x) noexcept
{
    return x * x * (3.0f - 2.0f * x);
}

// dB of an amplitude; -120 for silence and below.
inline float levelDb (float amplitude) noexcept
{
    return amplitude > 0.0f ? std::max (20.0f * std::log10 (amplitude), -120.0f) : -120.0f;
}

// dB of a power, taken as the amplitude sqrt (power).
inline float amplitudeDb (float power) noexcept
{
    return power > 0.0f ? levelDb (std::sqrt (power)) : -120.0f;
}

// Linear gain of a dB value; 0 at -100 dB and below.
inline float gainFromDb (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}
} // namespace sibbetref
