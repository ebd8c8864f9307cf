#pragma once

#include "shared/dsp/core/FastMathLanes.h"

#include <emmintrin.h>

namespace skerrow
{
// Four Xorshift states side by side.
typedef unsigned int XorshiftLanes __attribute__ ((vector_size (16)));

// Xorshift::bipolar in four lanes. The state as a signed integer times 2^-31, rounded to float once, is the
// integer rounded to float times 2^-31: both round the same value, and the power of two scales exactly.
inline talvane::dsp::lanes::Lanes bipolarFour (XorshiftLanes& state) noexcept
{
    XorshiftLanes s = state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    state = s;
    return (talvane::dsp::lanes::Lanes)_mm_cvtepi32_ps ((__m128i)s) * (1.0f / 2147483648.0f);
}
} // namespace skerrow
