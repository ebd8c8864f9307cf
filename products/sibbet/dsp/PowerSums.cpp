/*
 * Converts arrays of powers to decibels or natural logarithms, four at a time where GCC vector
 * types exist, and leaves the rest to the scalar functions. Both conversions share one vector
 * logarithm. A value's index decides which route it takes, so the vector and scalar arithmetic
 * must stay in step.
 */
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

// The vectors go by reference: passed by value they would take an ABI of their own in the build without AVX.
void doublesOf (const Bits4& bits, Doubles4& x) noexcept
{
    std::memcpy (&x, &bits, sizeof (x));
}

// logForLevels of four doubles, with its operations.
inline void logsForLevels (const Doubles4& x, Doubles4& log) noexcept
{
    // Needs positive normal input: the sign bit is masked away and a zero would read as an
    // ordinary exponent. The callers' floor and offset keep zero powers out.
    Bits4 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    // The biased exponent (0..2047) made a double exactly through 2^52.
    Doubles4 biased, m;
    doublesOf (((bits >> 52) & 0x7ffull) | 0x4330000000000000ull, biased);
    doublesOf ((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull, m);
    // For x = 8 the exponent field is 1026, so e is 3 and m is 1.
    Doubles4 e = (biased - 4503599627370496.0) - 1023.0;
    // Halving keeps m between about 0.707 and 1.414, so s stays within about 0.172 either way and
    // the short series suffices.
    const auto high = m > 1.4142135623730951;
    m = high ? m * 0.5 : m;
    e = high ? e + 1.0 : e;
    const Doubles4 s = (m - 1.0) / (m + 1.0), s2 = s * s, s4 = s2 * s2;
    const Doubles4 series = (1.0 / 3.0 + s2 * (1.0 / 5.0)) + s4 * ((1.0 / 7.0 + s2 * (1.0 / 9.0)) + s4 * (1.0 / 11.0));
    log = e * 0.6931471805599453 + 2.0 * s * (1.0 + s2 * series);
}

void floatsAt (const float* values, Floats4& v) noexcept
{
    std::memcpy (&v, values, sizeof (v));
}
} // namespace
#endif

TALVANE_SIMD_CLONES void powerLevels (const float* power, float* db, int count) noexcept
{
    int i = 0;
#if defined(__GNUC__)
    for (; i + 4 <= count; i += 4)
    {
        Floats4 p;
        floatsAt (power + i, p);
        // This floor only keeps the logarithm defined: 1e-24 is -240 dB, far below the -120 dB
        // limit on the result.
        const Floats4 floored = p < 1.0e-24f ? 1.0e-24f : p;
        Doubles4 log;
        logsForLevels (__builtin_convertvector(floored, Doubles4), log);
        // The factor is 10 / ln 10: a power of 0.01 has logarithm -4.605 and gives -20 dB.
        const Floats4 level = __builtin_convertvector(4.3429448190325182 * log, Floats4);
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
        Floats4 p;
        floatsAt (power + i, p);
        Doubles4 out;
        // A zero power gives about -46.05 here.
        logsForLevels (__builtin_convertvector(p, Doubles4) + 1.0e-20, out);
        std::memcpy (logs + i, &out, sizeof (out));
    }
#endif
    for (; i < count; ++i)
        logs[i] = logForLevels ((double)power[i] + 1.0e-20);
}
} // namespace sibbet::engine
