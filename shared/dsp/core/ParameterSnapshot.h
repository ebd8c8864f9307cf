#pragma once

#include <array>
#include <cstddef>

namespace talvane::dsp
{
// One block's parameter values, indexed by a product's parameter enum and
// filled by its processor before each engine call. Units are the parameters'
// real values: choices are indices, switches 0 or 1.
template <typename Enum, int N> struct ParameterSnapshot
{
    std::array<float, (size_t)N> values{};

    float operator[] (Enum p) const noexcept { return values[(size_t)p]; }
    float& operator[] (Enum p) noexcept { return values[(size_t)p]; }

    // A choice or integer parameter: its value truncated toward zero.
    int index (Enum p) const noexcept { return (int)values[(size_t)p]; }

    // A switch: on above one half.
    bool on (Enum p) const noexcept { return values[(size_t)p] > 0.5f; }
};
} // namespace talvane::dsp
