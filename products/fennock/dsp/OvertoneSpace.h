#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/core/ZeroDelayOnePole.h"

#include <array>
#include <cstdint>

namespace fennock::dsp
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
    // Both channels of a stereo sample at once, in place: the same as process for each.
    void processPair (float& left, float& right, float amount) noexcept;

private:
    // Both channels' states side by side (channel 0, channel 1), one design.
    typedef double Pair __attribute__ ((vector_size (16)));
    struct Section
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        Pair s1{}, s2{};

        // The plain transposed-direct-form-II step on both channels.
        Pair run (Pair x) noexcept
        {
            const Pair y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    // The overtone a channel adds to x from its band outputs.
    float colour (int channel, float x, float low, float high, float amount) noexcept;

    // In double: at high rates float sections this far below the rate add audible-level rounding noise.
    std::array<Section, 3> low{}, high{};
    std::array<Section, 2> highTop{};
    std::array<talvane::dsp::ZeroDelayOnePole, 2> dc{};
    Factors factors;
};
} // namespace fennock::dsp
