#pragma once

#include <cstdint>
#include <cstring>

// Logarithms, powers and tanh for detectors, gain computers and shapers that
// run them per sample: within a few float roundings of the library functions,
// as straight-line code (selects, no calls), so loops over them vectorise.
namespace talvane::dsp
{
namespace fastdetail
{
inline uint32_t bitsOf (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline float fromBits (uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}
} // namespace fastdetail

/** log2 x for a normal, finite x > 0, within 2.5e-7 of std::log2 plus the rounding of the result (half a
    unit in its last place). Zero, denormals and negatives give a value below −126 or garbage: callers floor
    or guard them. */
inline float log2Fast (float x) noexcept
{
    using namespace fastdetail;
    const uint32_t bits = bitsOf (x);
    // x = 2^e · m with m in [√½, √2): ln m = 2 atanh s, s = (m − 1) / (m + 1), |s| <= 0.1716.
    const uint32_t mantissa = (bits & 0x007fffffu) | 0x3f800000u;
    const bool high = mantissa > 0x3fb504f3u; // m > √2
    const float m = fromBits (high ? mantissa - 0x00800000u : mantissa);
    const float e = (float)((int)((bits >> 23) & 0xffu) - (high ? 126 : 127));
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    // 2/ln2 · (s + s³/3 + s⁵/5 + s⁷/7 + s⁹/9): the series' rest is below 2e-9.
    const float series =
        s * (2.8853901f + s2 * (0.96179669f + s2 * (0.57707801f + s2 * (0.41219858f + s2 * 0.32059889f))));
    return e + series;
}

/** 2^y, within 3e-7 relative of std::exp2 for y in [−126, 126]; below −126 the result is 2^−126 times the
    fraction (at most 1.2e-38), above 126 it stays at 2^126 times it. */
inline float exp2Fast (float y) noexcept
{
    using namespace fastdetail;
    y = y < -126.0f ? -126.0f : (y > 126.0f ? 126.0f : y);
    // 2^y = 2^k · 2^f with k whole and f in [−½, ½]; 2^f by its Taylor series to the seventh power.
    const float shifted = y + 0.5f;
    const auto truncated = (float)(int)shifted;
    const float k = truncated > shifted ? truncated - 1.0f : truncated;
    const float f = y - k;
    const float high = 9.6181291e-3f + f * (1.3333558e-3f + f * (1.5403530e-4f + f * 1.5252734e-5f));
    const float p = 1.0f + f * (0.69314718f + f * (0.24022651f + f * (0.055504109f + f * high)));
    return p * fromBits ((uint32_t)((int)k + 127) << 23);
}

/** 20 · log10 x for a normal, finite x > 0, within 2e-6 dB of the library's value plus the rounding of the
    result (8e-6 dB at ±120 dB). */
inline float decibelsFast (float magnitude) noexcept
{
    return 6.0205999f * log2Fast (magnitude);
}

/** 10^(dB/20) within 5e-7 relative of std::pow for dB in [−758, 758]. */
inline float gainFromDecibelsFast (float decibels) noexcept
{
    return exp2Fast (decibels * 0.16609640f);
}

/** tanh x within 4e-7 of std::tanh (absolute) for every finite x: a rational fit of odd degree 13 over even
    degree 6 on [−7.9, 7.9], ±1 beyond, x itself below 4e-4. */
inline float tanhFast (float x) noexcept
{
    const float small = x < 0.0f ? -x : x;
    const float c = x < -7.9053111f ? -7.9053111f : (x > 7.9053111f ? 7.9053111f : x);
    const float c2 = c * c;
    const float p = c * (4.89352455891786e-03f +
                         c2 * (6.37261928875436e-04f +
                               c2 * (1.48572235717979e-05f +
                                     c2 * (5.12229709037114e-08f +
                                           c2 * (-8.60467152213735e-11f +
                                                 c2 * (2.00018790482477e-13f + c2 * -2.76076847742355e-16f))))));
    const float q = 4.89352518554385e-03f +
                    c2 * (2.26843463243900e-03f + c2 * (1.18534705686654e-04f + c2 * 1.19825839466702e-06f));
    return small < 0.0004f ? x : p / q;
}
} // namespace talvane::dsp
