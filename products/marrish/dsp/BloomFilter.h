#pragma once

#include "shared/dsp/core/Biquad.h"

namespace marrish::dsp
{
// A Q 2 peak of up to 6 dB that lifts the sub signal around the sub
// frequency of generator 0. Redesigns only when its inputs move beyond small
// tolerances; switching off and on keeps the filter's state.
class BloomFilter
{
public:
    void prepare (double fs) noexcept { sampleRate = fs; }

    // Zeroes the state and forgets the last design, so the next update designs.
    void reset() noexcept;

    void update (bool enable, float centreHz, float amount) noexcept;

    float process (float x) noexcept { return on ? peak.process (x) : x; }

    bool isOn() const noexcept { return on; }
    const talvane::dsp::Biquad& coefficients() const noexcept { return peak; }

private:
    talvane::dsp::Biquad peak;
    double sampleRate = 48000.0;
    bool on = false;
    int lastOn = -1;
    float lastCentre = 0.0f;
    float lastAmount = -1.0f;
};
} // namespace marrish::dsp
