#include "products/tarrow/dsp/TanhLanes.h"

#include "shared/dsp/core/SimdClones.h"

#include <cstdint>

namespace skerrow
{
namespace
{
using tanhlanes::Lanes8;
constexpr int tanhBlockWidth = 8;

// m (at most eight) floats from x, zeros after them.
inline __attribute__ ((always_inline)) Lanes8 loadEight (const float* x, int m) noexcept
{
    Lanes8 v{};
    if (m == tanhBlockWidth)
        __builtin_memcpy (&v, x, sizeof (v));
    else
        for (int j = 0; j < m; ++j)
            v[j] = x[j];
    return v;
}

inline __attribute__ ((always_inline)) void storeEight (float* y, const Lanes8& r, int m) noexcept
{
    if (m == tanhBlockWidth)
        __builtin_memcpy (y, &r, sizeof (r));
    else
        for (int j = 0; j < m; ++j)
            y[j] = r[j];
}
} // namespace

TALVANE_SIMD_CLONES void tanhBlock (const float* x, float* y, int n) noexcept
{
    using namespace tanhlanes;
    // The largest magnitude's bits first, in one pass: most blocks have no sample at 22 or beyond, and then no
    // vector needs its own test.
    uint32_t largest = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits;
        __builtin_memcpy (&bits, x + i, sizeof (bits));
        bits &= 0x7fffffffu;
        largest = bits > largest ? bits : largest;
    }
    const bool anyOutside = largest >= 0x41b00000u; // |x| >= 22, infinite or NaN
    if (largest < 0x3f800000u)
    {
        // Every sample below 1 (as a loop's drive mostly gives it): the lanes take only the branches it reaches.
        for (int i = 0; i < n; i += tanhBlockWidth)
        {
            const int m = n - i < tanhBlockWidth ? n - i : tanhBlockWidth;
            storeEight (y + i, tanh<Lanes8, LaneInts8, true> (loadEight (x + i, m)), m);
        }
        return;
    }
    for (int i = 0; i < n; i += tanhBlockWidth)
    {
        // The last few samples go through with zeros after them.
        const int m = n - i < tanhBlockWidth ? n - i : tanhBlockWidth;
        const Lanes8 v = loadEight (x + i, m);
        storeEight (y + i, tanh<Lanes8, LaneInts8> (v), m);
        if (__builtin_expect (!anyOutside, 1))
            continue;
        const LaneInts8 outside = ((LaneInts8)v & 0x7fffffff) >= 0x41b00000;
        int any = 0;
        for (int j = 0; j < tanhBlockWidth; ++j)
            any |= outside[j];
        if (any != 0)
            for (int j = 0; j < m; ++j)
                y[i + j] = skerrow::tanhf (v[j]);
    }
}

TALVANE_SIMD_CLONES void softLimitBlock (float* y, int n) noexcept
{
    using namespace tanhlanes;
    constexpr float knee = 0.8f, range = 0.19999999f; // as softLimit
    for (int i = 0; i < n; i += tanhBlockWidth)
    {
        const int m = n - i < tanhBlockWidth ? n - i : tanhBlockWidth;
        const Lanes8 v = loadEight (y + i, m);
        const Lanes8 magnitude = (Lanes8)((LaneInts8)v & 0x7fffffff);
        const LaneInts8 above = ~(magnitude <= knee); // NaN included
        int any = 0, outside = 0;
        const Lanes8 argument = (magnitude - knee) / range;
        // tanh's lanes hold below 22; beyond, infinite or NaN the scalar form takes the vector.
        const LaneInts8 far = above & (((LaneInts8)argument & 0x7fffffff) >= 0x41b00000);
        for (int j = 0; j < tanhBlockWidth; ++j)
        {
            any |= above[j];
            outside |= far[j];
        }
        if (any == 0)
            continue;
        if (__builtin_expect (outside != 0, 0))
        {
            for (int j = 0; j < m; ++j)
                y[i + j] = softLimit (y[i + j]);
            continue;
        }
        const Lanes8 limited = knee + range * tanh<Lanes8, LaneInts8> (argument);
        storeEight (y + i, select (above, (Lanes8)((LaneInts8)limited | ((LaneInts8)v & (int)0x80000000)), v), m);
    }
}

TALVANE_SIMD_CLONES void tanhBlockFast (const float* x, float* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = tanhFast (x[i]);
}
} // namespace skerrow
