#pragma once

#include "products/vesk/engine/Random.h"

#include <algorithm>
#include <cstdint>

namespace vesk
{
// The "Chaos" modulation source: a value gliding toward random targets drawn
// at 0.5 Hz, advanced once per block.
struct ChaosSource
{
    std::uint64_t state = 0;
    float value = 0.0f;
    float target = 0.0f;
    int samplesLeft = 0;

    // The seed every prepare uses, so a prepared engine draws the same sequence.
    void seed() noexcept
    {
        state = hashWords (803845, 803845, 0);
        target = randomBipolar (state);
        value = 0.0f;
        samplesLeft = 0;
    }

    void advance (int blockLength, double sampleRate, double rate = 0.5) noexcept
    {
        samplesLeft -= blockLength;
        if (samplesLeft <= 0)
        {
            samplesLeft = (int)(sampleRate / std::max (rate, 0.01));
            target = randomBipolar (state);
        }
        const float factor = std::min (1.0f, 8.0f * (float)blockLength / (float)(blockLength + samplesLeft));
        value += (target - value) * factor;
    }
};
} // namespace vesk
