#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace talvane::dsp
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

/** One xorshift32 step (shifts 13, 17, 5): a cheap seeded generator whose sequence is the same on every
    platform. A zero state stays zero. */
inline uint32_t xorshift32 (uint32_t s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

} // namespace talvane::dsp
