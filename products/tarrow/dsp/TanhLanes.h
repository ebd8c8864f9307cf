#pragma once

#include "products/tarrow/dsp/Tanh.h"
#include "shared/dsp/core/FastMathLanes.h"

namespace skerrow
{
// skerrow::tanhf on four floats at once, every branch computed and the right
// one selected per lane, each with the scalar form's operations in its order,
// so each lane gives the scalar form's bits. Lanes at 22 and beyond, infinite
// or NaN take the scalar form.
namespace tanhlanes
{
using talvane::dsp::lanes::LaneInts;
using talvane::dsp::lanes::Lanes;
using talvane::dsp::lanes::select;
using talvane::dsp::lanes::splat;
using talvane::dsp::lanes::splatInt;

inline Lanes fromInts (LaneInts bits) noexcept
{
    return (Lanes)bits;
}

// expm1Small for arguments the tanh gives it: y = 2|x| in [2, 44) or y = -2|x| in (-2, 0).
inline Lanes expm1Small (Lanes y) noexcept
{
    constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;
    constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f,
                    q5 = -2.0109921195e-07f;

    const LaneInts bits = (LaneInts)y;
    const LaneInts hy = bits & splatInt (0x7fffffff);
    const LaneInts negative = bits < splatInt (0);

    // Range reduction: none at or below ln2 / 2, k = -1 below 1.5 ln2 (negative arguments only), else general.
    const LaneInts reduced = hy > splatInt (0x3eb17218);
    const LaneInts minusOne = reduced & negative & (hy < splatInt (0x3F851592));
    const LaneInts general = reduced & ~minusOne;
    const LaneInts kGeneral =
        __builtin_convertvector(invLn2 * y + select (negative, splat (-0.5f), splat (0.5f)), LaneInts);
    const Lanes kf = __builtin_convertvector(kGeneral, Lanes);
    const Lanes hi = select (minusOne, y + ln2Hi, y - kf * ln2Hi);
    const Lanes lo = select (minusOne, splat (-ln2Lo), kf * ln2Lo);
    const Lanes reducedX = hi - lo;
    const Lanes x = select (reduced, reducedX, y);
    const Lanes c = select (reduced, (hi - reducedX) - lo, splat (0.0f));
    const LaneInts k = (minusOne & splatInt (-1)) | (general & kGeneral);

    const Lanes hfx = 0.5f * x;
    const Lanes hxs = x * hfx;
    const Lanes r1 = 1.0f + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
    const Lanes t = 3.0f - r1 * hfx;
    const Lanes e = hxs * ((r1 - t) / (6.0f - x * t));
    const Lanes noShift = x - (x * e - hxs);

    const Lanes e2 = (x * (e - c) - c) - hxs;
    const Lanes halfway = 0.5f * (x - e2) - 0.5f;
    const LaneInts scale = k << 23;
    // k <= -2 or k > 56
    const Lanes far = fromInts ((LaneInts)(1.0f - (e2 - x)) + scale) - 1.0f;
    // 2 <= k < 23: 1 - 2^-k is exact in single precision
    const Lanes powMinusK = fromInts ((splatInt (0x7f) - k) << 23);
    const Lanes middle = fromInts ((LaneInts)((1.0f - powMinusK) - (e2 - x)) + scale);
    // 23 <= k <= 56
    const Lanes high = fromInts ((LaneInts)((x - (e2 + powMinusK)) + 1.0f) + scale);

    const LaneInts isFar = (k <= splatInt (-2)) | (k > splatInt (56));
    const LaneInts isMiddle = (k >= splatInt (2)) & (k < splatInt (23));
    Lanes result = select (isFar, far, select (isMiddle, middle, high));
    result = select (k == splatInt (-1), halfway, result);
    result = select (k == splatInt (0), noShift, result);
    return select (hy < splatInt (0x33000000), y, result); // |y| < 2^-25
}

inline Lanes tanh (Lanes x) noexcept
{
    const LaneInts bits = (LaneInts)x;
    const LaneInts ix = bits & splatInt (0x7fffffff);
    const Lanes magnitude = fromInts (ix);
    const LaneInts atLeastOne = ix >= splatInt (0x3f800000);
    const Lanes t = expm1Small (select (atLeastOne, magnitude + magnitude, magnitude * -2.0f));
    const Lanes q = select (atLeastOne, splat (2.0f), -t) / (t + 2.0f);
    Lanes z = select (atLeastOne, 1.0f - q, q);
    z = fromInts ((LaneInts)z ^ (bits & splatInt ((int)0x80000000)));
    z = select (ix < splatInt (0x24000000), x * (1.0f + x), z); // |x| < 2^-55
    return select (ix == splatInt (0), x, z);
}
} // namespace tanhlanes

// y[i] = skerrow::tanhf (x[i]) for n samples; x and y may be the same array.
inline void tanhBlock (const float* x, float* y, int n) noexcept
{
    using namespace tanhlanes;
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes v;
        __builtin_memcpy (&v, x + i, sizeof (v));
        const LaneInts ix = (LaneInts)v & splatInt (0x7fffffff);
        const LaneInts outside = ix >= splatInt (0x41b00000); // |x| >= 22, infinite or NaN
        const Lanes r = tanh (v);
        __builtin_memcpy (y + i, &r, sizeof (r));
        if (__builtin_expect (_mm_movemask_ps ((__m128)outside) != 0, 0))
            for (int j = 0; j < 4; ++j)
                y[i + j] = skerrow::tanhf (v[j]);
    }
    for (; i < n; ++i)
        y[i] = skerrow::tanhf (x[i]);
}
} // namespace skerrow
