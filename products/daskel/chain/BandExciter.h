#pragma once

#include "products/daskel/chain/StagePrimitives.h"

#include <array>

namespace daskel::dsp
{
// The colour stage's parallel exciter: the band below 300 Hz through an
// even-leaning saturator and a 10 Hz high-pass, and the presence band
// (1350 .. 5500 Hz) through a soft clipper, both added to the input in small
// amounts. Per channel, up to two.
class BandExciter
{
public:
    float lowWeight = 1.0f, presenceWeight = 1.0f, evenness = 0.5f, presenceMix = 0.5f;

    // Designs the filters for the rate and clears every state.
    void prepare (double sampleRate, int channels) noexcept;

    float process (int channel, float x, float amount) noexcept;

private:
    struct Channel
    {
        std::array<Biquad, 3> low;      // 300 Hz sixth-order low-pass
        std::array<Biquad, 3> high;     // 1350 Hz sixth-order high-pass
        std::array<Biquad, 2> presence; // 5500 Hz fourth-order low-pass
        float dcState = 0.0f;
    };
    std::array<Channel, 2> channelState;
    float dcG = 0.0f;
};
} // namespace daskel::dsp
