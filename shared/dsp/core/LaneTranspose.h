#pragma once

#include "shared/dsp/core/FastMathLanes.h"

namespace talvane::dsp::lanes
{
// Four rows into four columns: a, b, c, d become their first, second, third and fourth lanes (and back).
__attribute__ ((always_inline)) inline void transpose (Lanes& a, Lanes& b, Lanes& c, Lanes& d) noexcept
{
    const Lanes ab0 = __builtin_shuffle (a, b, LaneInts{ 0, 4, 1, 5 }),
                ab1 = __builtin_shuffle (a, b, LaneInts{ 2, 6, 3, 7 });
    const Lanes cd0 = __builtin_shuffle (c, d, LaneInts{ 0, 4, 1, 5 }),
                cd1 = __builtin_shuffle (c, d, LaneInts{ 2, 6, 3, 7 });
    a = __builtin_shuffle (ab0, cd0, LaneInts{ 0, 1, 4, 5 });
    b = __builtin_shuffle (ab0, cd0, LaneInts{ 2, 3, 6, 7 });
    c = __builtin_shuffle (ab1, cd1, LaneInts{ 0, 1, 4, 5 });
    d = __builtin_shuffle (ab1, cd1, LaneInts{ 2, 3, 6, 7 });
}
} // namespace talvane::dsp::lanes
