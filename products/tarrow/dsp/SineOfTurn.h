#pragma once

#include "shared/dsp/core/SmallMath.h"

namespace skerrow
{
// x + x^3 p(x^2), the Taylor series of sin x to x^15 (within 1e-11 for |x| <= pi/2),
// for a double or lanes of them.
template <typename T> inline T sineSeries (T x) noexcept
{
    const T z = x * x;
    T p = T{} - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return x + x * z * p;
}

// sin (2 pi phase) for a phase in [0, 1), folded to a quarter turn: within
// 1e-11 of std::sin, at a fraction of its cost.
inline double sineOfTurn (double phase) noexcept
{
    double t = phase - (phase >= 0.5 ? 1.0 : 0.0); // [-0.5, 0.5)
    t = t > 0.25 ? 0.5 - t : (t < -0.25 ? -0.5 - t : t);
    return sineSeries (talvane::dsp::kTwoPi * t);
}

typedef double TurnLanes __attribute__ ((vector_size (32)));

// sineOfTurn of four phases, each lane with its operations.
__attribute__ ((always_inline)) inline TurnLanes sinesOfTurn (TurnLanes phase) noexcept
{
    typedef long long Mask __attribute__ ((vector_size (32)));
    const TurnLanes one = TurnLanes{} + 1.0, zero = TurnLanes{}, quarter = TurnLanes{} + 0.25,
                    minusQuarter = TurnLanes{} - 0.25, half = TurnLanes{} + 0.5;
    const auto pick = [](Mask m, TurnLanes a, TurnLanes b) __attribute__ ((always_inline))
    {
        return (TurnLanes)((m & (Mask)a) | (~m & (Mask)b));
    };
    TurnLanes t = phase - pick (phase >= half, one, zero);
    t = pick (t > quarter, 0.5 - t, pick (t < minusQuarter, -0.5 - t, t));
    return sineSeries (talvane::dsp::kTwoPi * t);
}
} // namespace skerrow
