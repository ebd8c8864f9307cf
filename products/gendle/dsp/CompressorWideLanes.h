#pragma once

// Eight lanes, both channels' four samples side by side, for the output and mix of a stereo part beside the
// feedback detector's loop: one vector where an AVX2 build has the width (two where it has not), in the
// arithmetic of the four-lane forms in CompressorLanes.h, so each lane gives the same bits.

#include "products/gendle/dsp/CompressorLanes.h"

namespace compressor_wide
{
using compressor_loop::LaneInts;
using compressor_loop::Lanes;

typedef float Wide __attribute__ ((vector_size (32)));
typedef int WideInts __attribute__ ((vector_size (32)));

inline Wide wideOf (Lanes low, Lanes high) noexcept
{
    return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Four floats from each of low and high (no alignment needed).
inline Wide loadWide (const float* low, const float* high) noexcept
{
    return wideOf (compressor_loop::loadLanes (low), compressor_loop::loadLanes (high));
}

inline Lanes lowOf (Wide x) noexcept
{
    return __builtin_shufflevector (x, x, 0, 1, 2, 3);
}

inline Lanes highOf (Wide x) noexcept
{
    return __builtin_shufflevector (x, x, 4, 5, 6, 7);
}

inline Wide splatWide (float x) noexcept
{
    return Wide{ x, x, x, x, x, x, x, x };
}

inline Wide select (WideInts mask, Wide a, Wide b) noexcept
{
    return (Wide)((mask & (WideInts)a) | (~mask & (WideInts)b));
}

inline Wide finiteOrZeroOf (Wide x) noexcept
{
    return select ((x - x) == 0.0f, x, splatWide (0.0f));
}

} // namespace compressor_wide
