#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace talvane::dsp
{
inline constexpr double kPi = 3.141592653589793, kTwoPi = 6.283185307179586;
inline constexpr float kTwoPiF = 6.2831853071795865f;

/** x, or 0 when x is not a finite number. */
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}


/** value moved toward target by at most maxStep. */
inline float stepToward (float value, float target, float maxStep) noexcept
{
    return value + std::clamp (target - value, -maxStep, maxStep);
}

/** 0 for magnitudes below 1e-20, so decaying feedback never reaches denormals. */
inline float flushTiny (float x) noexcept
{
    return std::abs (x) < 1.0e-20f ? 0.0f : x;
}

/** One xorshift32 step (shifts 13, 17, 5): a cheap seeded generator whose sequence is the same on every
    platform. A zero state stays zero. */
inline uint32_t xorshift32 (uint32_t s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

/** floor (x) for |x| below 2^31, as straight-line code so that loops over it vectorise. */
inline float floorSmall (float x) noexcept
{
    const auto t = (float)(int)x;
    return t > x ? t - 1.0f : t;
}

namespace detail
{
// sin r for r in [−π/2, π/2] in double: the Taylor series to r^17, whose error there is below 5e-15.
inline double sinNearZero (double r) noexcept
{
    const double r2 = r * r;
    const double high = -2.5052108385441720e-8 +
                        r2 * (1.6059043836821613e-10 + r2 * (-7.6471637318198164e-13 + r2 * 2.8114572543455208e-15));
    return r +
           r * r2 *
               (-0.16666666666666666 + r2 * (8.3333333333333332e-3 +
                                             r2 * (-1.9841269841269841e-4 + r2 * (2.7557319223985893e-6 + r2 * high))));
}

inline constexpr double kHalfPi = 1.5707963267948966;
} // namespace detail

/** sin x for x in [0, 2π], rounded from a double evaluation, so it agrees with std::sin on floats to the
    last bit but for rare ties; straight-line code, so loops over it vectorise. */
inline float sinZeroToTwoPi (float x) noexcept
{
    // sin x = −sin r with r = x − π, folded onto [−π/2, π/2] by sin r = sin (±π − r).
    using namespace detail;
    const double r = (double)x - kPi;
    const double folded = r > kHalfPi ? kPi - r : (r < -kHalfPi ? -kPi - r : r);
    return (float)-sinNearZero (folded);
}

/** cos x for x in [0, 2π], as sinZeroToTwoPi is made. */
inline float cosZeroToTwoPi (float x) noexcept
{
    // cos x = −cos r with r = x − π, and cos r = sin (π/2 − |r|).
    using namespace detail;
    const double r = std::abs ((double)x - kPi);
    return (float)-sinNearZero (kHalfPi - r);
}

/** std::round (x): halves away from zero. */
inline double roundHalfAway (double x) noexcept
{
    if (!(std::abs (x) < 4.0e15)) // already whole (or not finite)
        return x;
    const auto t = (double)(int64_t)x; // toward zero
    const double rest = x - t;         // exact
    return rest >= 0.5 ? t + 1.0 : (rest <= -0.5 ? t - 1.0 : t);
}

/** 10^(x/20), a gain from decibels, for x in [−60, 60] within 5e-7 relative of std::pow; straight-line code. */
inline float decibelsToGainFast (float x) noexcept
{
    // 2^y with y = x·log2(10)/20, split into a whole power of two and 2^f for f in [−0.5, 0.5].
    const float y = x * 0.16609640f;
    const float whole = floorSmall (y + 0.5f);
    const float f = y - whole;
    const float high = 9.6181291e-3f + f * (1.3333558e-3f + f * (1.5403530e-4f + f * 1.5252734e-5f));
    const float p = 1.0f + f * (0.69314718f + f * (0.24022651f + f * (0.055504109f + f * high)));
    const auto bits = (uint32_t)((int)whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

} // namespace talvane::dsp
