#pragma once

#include <cmath>

// Tiny helpers the engine's sources share (one definition, so files compiled
// together never clash).
namespace vesk
{
// The fractional part, in [0, 1) for any finite x.
inline float frac (float x) noexcept
{
    return x - std::floor (x);
}
} // namespace vesk
