#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/core/ZeroDelayOnePole.h"

#include <array>
#include <cstdint>

namespace fennockref
{
// SPACE: adds generated overtones, even harmonics from the band below 300 Hz
// and odd ones from 1350..5500 Hz, in a character set by four factors that a
// 64-bit seed chooses, so every bus instance colours a little differently.
class OvertoneSpace
{
public:
    struct Factors
    {
        float f0 = 1.0f, f1 = 1.0f, f2 = 0.5f, f3 = 0.5f;
    };

    // The factors a seed gives: seed 0 the neutral set, otherwise four draws
    // of xorshift64*.
    static Factors factorsForSeed (std::uint64_t seed) noexcept;

    void prepare (double sampleRate, int channels) noexcept;
    void setFactors (const Factors& f) noexcept { factors = f; }
    const Factors& currentFactors() const noexcept { return factors; }

    float process (int channel, float x, float amount) noexcept;

private:
    struct Filters
    {
        // In double: at high rates float sections this far below the rate add audible-level rounding noise.
        std::array<talvane::dsp::BiquadDouble, 3> low{}, high{};
        std::array<talvane::dsp::BiquadDouble, 2> highTop{};
        talvane::dsp::ZeroDelayOnePole dc;
    };

    Factors factors;
    std::array<Filters, 2> filters{};
};
} // namespace fennockref
