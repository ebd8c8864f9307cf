#pragma once

#include <cmath>

// Constants and tiny helpers the engine's sources share (one definition, so
// files compiled together never clash).
namespace vesk
{
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr float kTwoPiF = 6.2831853071795865f;

// The fractional part, in [0, 1) for any finite x.
inline float frac (float x) noexcept
{
    return x - std::floor (x);
}
} // namespace vesk
