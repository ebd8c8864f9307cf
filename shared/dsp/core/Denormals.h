#pragma once

#include "shared/dsp/core/Biquad.h"

namespace talvane::dsp
{

/** Sets a filter state word to exactly 0 when v·v is 1e-30 or less, so decaying states never reach
    denormal range (the audio itself is left alone). */
template <typename Sample> inline void clearDenormal (Sample& v) noexcept
{
    if (v * v <= (Sample)1.0e-30)
        v = 0;
}

/** clearDenormal on both state words of a section; blocks call it at their end. */
template <typename Sample> inline void clearDenormals (BasicBiquad<Sample>& section) noexcept
{
    clearDenormal (section.s1);
    clearDenormal (section.s2);
}

} // namespace talvane::dsp
