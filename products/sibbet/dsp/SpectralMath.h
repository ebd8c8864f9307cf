#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Level conversions with the floors the detector and the masks use.
namespace sibbet::engine
{
inline float clamp01 (float x) noexcept
{
    return std::clamp (x, 0.0f, 1.0f);
}

// x^2 (3 - 2x) for x in 0..1.
inline float smoothstep (float x) noexcept
{
    return x * x * (3.0f - 2.0f * x);
}

// dB of an amplitude; -120 for silence and below.
inline float levelDb (float amplitude) noexcept
{
    return amplitude > 0.0f ? std::max (20.0f * std::log10 (amplitude), -120.0f) : -120.0f;
}

// dB of a power, taken as the amplitude sqrt (power).
inline float amplitudeDb (float power) noexcept
{
    return power > 0.0f ? levelDb (std::sqrt (power)) : -120.0f;
}

// Linear gain of a dB value; 0 at -100 dB and below.
inline float gainFromDb (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}

// ln x for x from 1e-300 up, good to about 1e-10 relative: the detector's and
// the masks' levels end as floats. x = 2^e m, m in [sqrt 1/2, sqrt 2), and
// ln m = 2 atanh s with s = (m - 1) / (m + 1), the series to s^11.
inline double logForLevels (double x) noexcept
{
    uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    double e = (double)((int)((bits >> 52) & 0x7ff) - 1023);
    bits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    double m;
    std::memcpy (&m, &bits, sizeof (m));
    const bool high = m > 1.4142135623730951;
    m = high ? m * 0.5 : m;
    e = high ? e + 1.0 : e;
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s, s4 = s2 * s2;
    const double series = (1.0 / 3.0 + s2 * (1.0 / 5.0)) + s4 * ((1.0 / 7.0 + s2 * (1.0 / 9.0)) + s4 * (1.0 / 11.0));
    return e * 0.6931471805599453 + 2.0 * s * (1.0 + s2 * series);
}

// 10 log10 of a power through the straight-line logarithm (the same but for the
// last bit), floored at -120 dB.
inline float powerLevelDb (float power) noexcept
{
    const auto db = (float)(4.3429448190325182 * logForLevels ((double)std::max (power, 1.0e-24f)));
    return std::max (db, -120.0f);
}

// gainFromDb through an exponential in double good to about 1e-11, which is
// plenty for a float: the same gain but for rare last-bit differences, in
// short straight-line code.
inline float gainFromDbFast (float db) noexcept
{
    const double exponent = std::clamp ((double)(db / 20.0f), -10.0, 38.0); // past either end: 0 or overflow
    const double x = exponent * 2.302585092994046;
    // e^x = 2^k e^r, |r| <= ln2 / 2; the series to r^9 in Estrin's order, so its terms go side by side.
    const double k = (double)(int64_t)(x * 1.4426950408889634 + (x < 0.0 ? -0.5 : 0.5));
    const double r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    const double r2 = r * r, r4 = r2 * r2;
    const double p = (1.0 + r) + r2 * (0.5 + r * (1.0 / 6.0)) +
                     r4 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0 + r * (1.0 / 5040.0))) +
                     r4 * r4 * (1.0 / 40320.0 + r * (1.0 / 362880.0));
    const auto bits = (uint64_t)((int64_t)k + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return db <= -100.0f ? 0.0f : (float)(p * scale);
}
} // namespace sibbet::engine
