#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vesk::ui::art
{
// The sRGB transfer function (IEC 61966-2-1) both ways: 8-bit components to
// linear light, and linear light in 4096 steps back to 8 bits.
struct LightTables
{
    std::array<float, 256> toLinear;
    std::array<juce::uint8, 4096> toSrgb;

    // The toSrgb index of a linear value: (x * 4095 + 0.5) truncated, clamped.
    static int srgbIndex (float linear) noexcept { return juce::jlimit (0, 4095, (int)(linear * 4095.0f + 0.5f)); }

    juce::uint8 encode (float linear) const noexcept { return toSrgb[(size_t)srgbIndex (linear)]; }
};

// Filled once per process.
const LightTables& lightTables();
} // namespace vesk::ui::art
