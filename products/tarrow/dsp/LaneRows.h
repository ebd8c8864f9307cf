#pragma once

#include "shared/dsp/core/LaneTranspose.h"

#include <cstring>

// Rows of four lanes: a row loaded from (or stored to) four values side by side, and four rows turned into four
// columns, so four objects' fields laid out alike go into lanes with a few shuffles.
namespace skerrow::lanerows
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef long long Longs4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));

// Four rows of four into four columns (or back).
__attribute__ ((always_inline)) inline void transposeFour (Doubles4& r0, Doubles4& r1, Doubles4& r2,
                                                           Doubles4& r3) noexcept
{
    const Doubles4 t0 = __builtin_shuffle (r0, r1, Longs4{ 0, 4, 2, 6 }),
                   t1 = __builtin_shuffle (r0, r1, Longs4{ 1, 5, 3, 7 });
    const Doubles4 t2 = __builtin_shuffle (r2, r3, Longs4{ 0, 4, 2, 6 }),
                   t3 = __builtin_shuffle (r2, r3, Longs4{ 1, 5, 3, 7 });
    r0 = __builtin_shuffle (t0, t2, Longs4{ 0, 1, 4, 5 });
    r1 = __builtin_shuffle (t1, t3, Longs4{ 0, 1, 4, 5 });
    r2 = __builtin_shuffle (t0, t2, Longs4{ 2, 3, 6, 7 });
    r3 = __builtin_shuffle (t1, t3, Longs4{ 2, 3, 6, 7 });
}

__attribute__ ((always_inline)) inline void transposeFour (Floats4& r0, Floats4& r1, Floats4& r2, Floats4& r3) noexcept
{
    talvane::dsp::lanes::transpose (r0, r1, r2, r3);
}

template <typename V, typename T> __attribute__ ((always_inline)) inline V rowAt (const T& first) noexcept
{
    V v;
    std::memcpy (&v, &first, sizeof (v));
    return v;
}

template <typename V, typename T> __attribute__ ((always_inline)) inline void storeRow (T& first, V v) noexcept
{
    std::memcpy (&first, &v, sizeof (v));
}
} // namespace skerrow::lanerows
