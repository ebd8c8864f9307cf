#pragma once

#include "shared/dsp/core/Biquad.h"

#include <array>
#include <cstddef>

namespace fennock::dsp
{
// The bus EQ: 45 Hz low shelf, bells at 550 Hz and 3 kHz, an air shelf at
// 22 kHz (or 0.45·fs below 48.9 kHz), each ±6 dB. Gains glide with a 30 ms
// time constant; while all four sit exactly at 0 the EQ is skipped.
class BusEq
{
public:
    static constexpr int numBands = 4;

    void prepare (double sampleRate) noexcept;

    // The air shelf's corner: 22 kHz, or 0.45·fs where that is lower.
    static double airShelfHz (double sampleRate) noexcept;

    // Smooths the gains toward the targets (dB) for a sub-block of m samples
    // and redesigns the filters when a gain moved.
    void beginSubBlock (const std::array<float, numBands>& targetDb, int m) noexcept;

    bool isActive() const noexcept { return active; }

    float process (int channel, float x) noexcept
    {
        for (auto& section : filters[(std::size_t)channel])
            x = section.process (x);
        return x;
    }

    // Both channels side by side, n samples in place, in the arithmetic of process().
    void processPair (float* left, float* right, int n) noexcept;

    float gainDb (int band) const noexcept { return state[(std::size_t)band]; }

    // The designed sections of channel 0, for inspection.
    const std::array<talvane::dsp::Biquad, numBands>& sections() const noexcept { return filters[0]; }

private:
    void design() noexcept;

    double sampleRate = 48000.0;
    std::array<float, numBands> state{};
    float c512 = 0.0f;
    bool dirty = true;
    bool active = false;
    std::array<std::array<talvane::dsp::Biquad, numBands>, 2> filters{};
};
} // namespace fennock::dsp
