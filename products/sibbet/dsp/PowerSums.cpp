#include "products/sibbet/dsp/PowerSums.h"

#include "shared/dsp/core/SimdClones.h"

#include <cstring>

namespace sibbet::engine
{
#if defined(__GNUC__)
namespace
{
using Floats4 = float __attribute__ ((vector_size (16)));
using Doubles4 = double __attribute__ ((vector_size (32)));
using Bits4 = unsigned long long __attribute__ ((vector_size (32)));

Doubles4 doublesOf (Bits4 bits) noexcept
{
    Doubles4 x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

// logForLevels of four doubles, with its operations.
inline Doubles4 logsForLevels (Doubles4 x) noexcept
{
    Bits4 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    // The biased exponent (0..2047) made a double exactly through 2^52.
    Doubles4 e = (doublesOf (((bits >> 52) & 0x7ffull) | 0x4330000000000000ull) - 4503599627370496.0) - 1023.0;
    Doubles4 m = doublesOf ((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    const auto high = m > 1.4142135623730951;
    m = high ? m * 0.5 : m;
    e = high ? e + 1.0 : e;
    const Doubles4 s = (m - 1.0) / (m + 1.0), s2 = s * s, s4 = s2 * s2;
    const Doubles4 series = (1.0 / 3.0 + s2 * (1.0 / 5.0)) + s4 * ((1.0 / 7.0 + s2 * (1.0 / 9.0)) + s4 * (1.0 / 11.0));
    return e * 0.6931471805599453 + 2.0 * s * (1.0 + s2 * series);
}

Floats4 floatsAt (const float* values) noexcept
{
    Floats4 v;
    std::memcpy (&v, values, sizeof (v));
    return v;
}
} // namespace
#endif

TALVANE_SIMD_CLONES void powerLevels (const float* power, float* db, int count) noexcept
{
    int i = 0;
#if defined(__GNUC__)
    for (; i + 4 <= count; i += 4)
    {
        const Floats4 p = floatsAt (power + i);
        const Floats4 floored = p < 1.0e-24f ? 1.0e-24f : p;
        const Floats4 level = __builtin_convertvector(
            4.3429448190325182 * logsForLevels (__builtin_convertvector(floored, Doubles4)), Floats4);
        const Floats4 out = level < -120.0f ? -120.0f : level;
        std::memcpy (db + i, &out, sizeof (out));
    }
#endif
    for (; i < count; ++i)
        db[i] = powerLevelDb (power[i]);
}

TALVANE_SIMD_CLONES void logsOfPowers (const float* power, double* logs, int count) noexcept
{
    int i = 0;
#if defined(__GNUC__)
    for (; i + 4 <= count; i += 4)
    {
        const Doubles4 out = logsForLevels (__builtin_convertvector(floatsAt (power + i), Doubles4) + 1.0e-20);
        std::memcpy (logs + i, &out, sizeof (out));
    }
#endif
    for (; i < count; ++i)
        logs[i] = logForLevels ((double)power[i] + 1.0e-20);
}
} // namespace sibbet::engine
