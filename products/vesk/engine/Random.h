#pragma once

#include <cstdint>

// The engine's seeded randomness: every stream starts from hashWords of three
// words and steps with SplitMix64, so renders are the same on every run.
namespace vesk
{
// FNV-1a 64 over the 24 little-endian bytes of a, b and c.
constexpr std::uint64_t hashWords (std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    const std::uint64_t words[] = { a, b, c };
    for (const auto w : words)
        for (int i = 0; i < 8; ++i)
        {
            h ^= (w >> (8 * i)) & 0xFFu;
            h *= 0x100000001B3ull;
        }
    return h;
}

// One SplitMix64 step: advances the state and returns the mixed output.
inline std::uint64_t splitMix64 (std::uint64_t& state) noexcept
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 24 bits of the next output as a float in [0, 1).
inline float randomUnit (std::uint64_t& state) noexcept
{
    return (float)(splitMix64 (state) >> 40) * (1.0f / 16777216.0f);
}

// One step as a float in [-1, 1).
inline float randomBipolar (std::uint64_t& state) noexcept
{
    return randomUnit (state) * 2.0f - 1.0f;
}
} // namespace vesk
