#pragma once

#include "shared/dsp/core/SmallMath.h"

#include <cstdint>

namespace tarrowref
{
// The engines' noise and splice source: 32-bit xorshift, seeded per channel.
struct Xorshift
{
    uint32_t state = 1;

    uint32_t next() noexcept
    {
        state = talvane::dsp::xorshift32 (state);
        return state;
    }

    // The next value read as signed 32-bit, scaled to [-1, 1).
    float bipolar() noexcept { return (float)((double)(int32_t)next() * (1.0 / 2147483648.0)); }
};
} // namespace tarrowref
