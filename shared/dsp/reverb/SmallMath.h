#pragma once

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

/** value moved toward target by at most maxStep. */
inline float stepToward (float value, float target, float maxStep) noexcept
{
    return value + std::clamp (target - value, -maxStep, maxStep);
}

/** 0 for magnitudes below 1e-20, so decaying feedback never reaches denormals. */
inline float flushTiny (float x) noexcept
{
    return std::abs (x) < 1.0e-20f ? 0.0f : x;
}

} // namespace cavorn::dsp
