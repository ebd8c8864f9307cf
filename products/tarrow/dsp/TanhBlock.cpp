#include "products/tarrow/dsp/TanhLanes.h"

#include "shared/dsp/core/SimdClones.h"

#include <cstdint>

namespace skerrow
{
TALVANE_SIMD_CLONES void tanhBlock (const float* x, float* y, int n) noexcept
{
    using namespace tanhlanes;
    constexpr int width = 8;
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
    for (int i = 0; i < n; i += width)
    {
        // The last few samples go through with zeros after them.
        const int m = n - i < width ? n - i : width;
        Lanes8 v{};
        if (m == width)
            __builtin_memcpy (&v, x + i, sizeof (v));
        else
            for (int j = 0; j < m; ++j)
                v[j] = x[i + j];
        const Lanes8 r = tanh<Lanes8, LaneInts8> (v);
        if (m == width)
            __builtin_memcpy (y + i, &r, sizeof (r));
        else
            for (int j = 0; j < m; ++j)
                y[i + j] = r[j];
        if (__builtin_expect (!anyOutside, 1))
            continue;
        const LaneInts8 outside = ((LaneInts8)v & 0x7fffffff) >= 0x41b00000;
        int any = 0;
        for (int j = 0; j < width; ++j)
            any |= outside[j];
        if (any != 0)
            for (int j = 0; j < m; ++j)
                y[i + j] = skerrow::tanhf (v[j]);
    }
}
} // namespace skerrow
