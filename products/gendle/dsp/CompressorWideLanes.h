#pragma once

// Eight lanes, both channels' four samples side by side, for the colour and mix of a stereo part beside the
// feedback detector's loop: one vector where an AVX2 build has the width (two where it has not), in the
// arithmetic of the four-lane forms in CompressorLanes.h and FastMathLanes.h, so each lane gives the same bits.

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

// As maxps and minps choose: the second operand where the comparison fails.
inline Wide maxOf (Wide a, Wide b) noexcept
{
    return a > b ? a : b;
}

inline Wide minOf (Wide a, Wide b) noexcept
{
    return a < b ? a : b;
}

inline Wide clampOf (Wide x, Wide lo, Wide hi) noexcept
{
    return maxOf (lo, minOf (hi, x));
}

inline Wide absOf (Wide x) noexcept
{
    return (Wide)((WideInts)x & 0x7fffffff);
}

inline Wide finiteOrZeroOf (Wide x) noexcept
{
    return select ((x - x) == 0.0f, x, splatWide (0.0f));
}

inline Wide exp2ShortInRange (Wide y) noexcept
{
    const Wide rounder = y + 12582912.0f;
    const Wide f = y - (rounder - 12582912.0f);
    const Wide f2 = f * f;
    const Wide p = ((1.0f + 0.6931470037f * f) + f2 * (0.2402224243f + 0.05550733581f * f)) +
                   f2 * f2 * (0.009671512991f + 0.001326472731f * f);
    return (Wide)((WideInts)p + (((WideInts)rounder - 0x4b400000) << 23));
}

inline Wide tanhShort (Wide x) noexcept
{
    const Wide c = clampOf (x, splatWide (-7.9053111f), splatWide (7.9053111f));
    const Wide c2 = c * c, c4 = c2 * c2;
    const Wide p =
        c * (((4.89352455891786e-03f + c2 * 6.37261928875436e-04f) +
              c4 * (1.48572235717979e-05f + c2 * 5.12229709037114e-08f)) +
             c4 * c4 * ((-8.60467152213735e-11f + c2 * 2.00018790482477e-13f) + c4 * -2.76076847742355e-16f));
    const Wide q = (4.89352518554385e-03f + c2 * 2.26843463243900e-03f) +
                   c4 * (1.18534705686654e-04f + c2 * 1.19825839466702e-06f);
    return select (absOf (x) < 0.0004f, x, p / q);
}

// compressor_loop::colourValueOf in eight lanes.
template <int Mode>
[[gnu::always_inline]] inline Wide colourValueOf (Wide y, Wide reductionDb, float fetBase, float fetScale) noexcept
{
    if constexpr (!compressor_loop::colours<Mode>)
        return y;
    Wide drive;
    if constexpr (Mode == modeFet)
        drive = (fetBase + 0.015f * reductionDb) * fetScale;
    else if constexpr (Mode == modeOpto)
        drive = 0.12f + 0.008f * reductionDb;
    else
        drive = 0.2f + 0.012f * reductionDb;
    const Wide v = minOf (drive, splatWide (3.0f));
    const Wide z = clampOf (y, splatWide (-8.0f), splatWide (8.0f));
    Wide coloured;
    if constexpr (Mode == modeFet)
    {
        const Wide k = maxOf (0.5f * v, splatWide (0.05f));
        coloured = tanhShort (z * (k + (0.08f * v * k) * z)) * (1.0f / k);
    }
    else
    {
        const Wide k = maxOf ((Mode == modeOpto ? 0.3f : 0.45f) * v, splatWide (0.05f));
        coloured = (tanhShort (k * (z + 0.15f)) - tanhShort (0.15f * k)) * (1.0f / k);
    }
    return select (v <= 0.0f, y, coloured);
}
} // namespace compressor_wide
