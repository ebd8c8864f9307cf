#pragma once

#include "shared/dsp/core/FastMathLanes.h"

#include <cmath>

namespace gendle::dsp
{
// The sidechain's high-pass: a TPT state-variable filter (resonance 1/√2) for
// the left and right channels side by side in lanes 0 and 1, each lane in the
// arithmetic of juce::dsp::StateVariableTPTFilter's high-pass on its channel.
struct SidechainHighPass
{
    using Lanes = talvane::dsp::lanes::Lanes;

    float g = 0.0f, r2 = 0.0f, h = 0.0f;
    Lanes s1{}, s2{};

    void setCutoff (double sampleRate, float hz) noexcept
    {
        constexpr float resonance = (float)0.70710678118654752440;
        g = (float)std::tan (3.14159265358979323846 * hz / sampleRate);
        r2 = (float)(1.0 / resonance);
        h = (float)(1.0 / (1.0 + r2 * g + g * g));
    }

    void reset() noexcept { s1 = s2 = Lanes{}; }

    Lanes process (Lanes x) noexcept
    {
        const Lanes high = h * (x - s1 * (g + r2) - s2);
        const Lanes band = high * g + s1;
        s1 = high * g + band;
        const Lanes low = band * g + s2;
        s2 = band * g + low;
        return high;
    }
};
} // namespace gendle::dsp
