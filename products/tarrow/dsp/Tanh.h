#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace skerrow
{
// tanh in single precision, operation for operation as the C library's
// tanhf (the classic expm1f-based single-precision algorithm), so it returns
// the same bits; inlined, it costs far less than the two library calls. The
// loop's saturation stages use it: a Ghost machine's quantiser turns any
// last-bit difference upstream into a different sound.
namespace tanhdetail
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

// e^x - 1 for |x| < 22 (what tanh asks of it).
inline float expm1Small (float x) noexcept
{
    constexpr float one = 1.0f;
    constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;
    constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f,
                    q5 = -2.0109921195e-07f;

    const uint32_t hx = bitsOf (x) & 0x7fffffffu;
    const bool negative = (bitsOf (x) & 0x80000000u) != 0;
    if (hx >= 0x4195b844u && negative) // x < -27 ln 2
        return -1.0f;

    float c = 0.0f;
    int k = 0;
    if (hx > 0x3eb17218u) // |x| > ln2 / 2
    {
        float hi, lo;
        if (hx < 0x3F851592u) // |x| < 1.5 ln2
        {
            hi = negative ? x + ln2Hi : x - ln2Hi;
            lo = negative ? -ln2Lo : ln2Lo;
            k = negative ? -1 : 1;
        }
        else
        {
            k = (int)(invLn2 * x + (negative ? -0.5f : 0.5f));
            const auto t = (float)k;
            hi = x - t * ln2Hi;
            lo = t * ln2Lo;
        }
        x = hi - lo;
        c = (hi - x) - lo;
    }
    else if (hx < 0x33000000u) // |x| < 2^-25
    {
        return x;
    }

    const float hfx = 0.5f * x;
    const float hxs = x * hfx;
    const float r1 = one + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
    float t = 3.0f - r1 * hfx;
    float e = hxs * ((r1 - t) / (6.0f - x * t));
    if (k == 0)
        return x - (x * e - hxs);

    e = (x * (e - c) - c);
    e -= hxs;
    if (k == -1)
        return 0.5f * (x - e) - 0.5f;
    if (k == 1)
        return x < -0.25f ? -2.0f * (e - (x + 0.5f)) : one + 2.0f * (x - e);
    if (k <= -2 || k > 56)
    {
        const float y = one - (e - x);
        return fromBits (bitsOf (y) + ((uint32_t)k << 23)) - one;
    }
    if (k < 23)
    {
        t = fromBits (0x3f800000u - (0x1000000u >> k)); // 1 - 2^-k
        const float y = t - (e - x);
        return fromBits (bitsOf (y) + ((uint32_t)k << 23));
    }
    t = fromBits ((uint32_t)(0x7f - k) << 23); // 2^-k
    float y = x - (e + t);
    y += one;
    return fromBits (bitsOf (y) + ((uint32_t)k << 23));
}
} // namespace tanhdetail

inline float tanhf (float x) noexcept
{
    using namespace tanhdetail;
    const uint32_t jx = bitsOf (x);
    const uint32_t ix = jx & 0x7fffffffu;
    const bool negative = (jx & 0x80000000u) != 0;

    if (ix >= 0x7f800000u) // infinity or NaN
        return negative ? 1.0f / x - 1.0f : 1.0f / x + 1.0f;

    float z;
    if (ix < 0x41b00000u) // |x| < 22
    {
        if (ix == 0)
            return x;
        if (ix < 0x24000000u) // |x| < 2^-55
            return x * (1.0f + x);
        const float magnitude = fromBits (ix);
        if (ix >= 0x3f800000u) // |x| >= 1
        {
            const float t = expm1Small (magnitude + magnitude);
            z = 1.0f - 2.0f / (t + 2.0f);
        }
        else
        {
            const float t = expm1Small (magnitude * -2.0f);
            z = -t / (t + 2.0f);
        }
    }
    else
    {
        z = 1.0f - 1.0e-30f;
    }
    return negative ? -z : z;
}

// Soft above 0.8 and bounded below 1, so feedback above 100 % saturates.
inline float softLimit (float y) noexcept
{
    constexpr float knee = 0.8f;
    constexpr float range = 0.19999999f; // the float just below 0.2
    const float magnitude = std::abs (y);
    if (magnitude <= knee)
        return y;
    const float limited = knee + range * skerrow::tanhf ((magnitude - knee) / range);
    return y < 0.0f ? -limited : limited;
}
} // namespace skerrow
