#pragma once

#include "products/tarrow/dsp/Tanh.h"

namespace skerrow
{
// skerrow::tanhf on a vector of floats, every branch computed and the right
// one selected per lane, each with the scalar form's operations in its order,
// so each lane gives the scalar form's bits. tanhBlock gives lanes at 22 and
// beyond, infinite or NaN to the scalar form.
namespace tanhlanes
{
typedef float Lanes8 __attribute__ ((vector_size (32)));
typedef int LaneInts8 __attribute__ ((vector_size (32)));

// F: a vector of floats, I: the ints of its width.
template <typename F, typename I> __attribute__ ((always_inline)) inline F select (I mask, F a, F b) noexcept
{
    return (F)((mask & (I)a) | (~mask & (I)b));
}

template <typename F> inline F splat (float x) noexcept
{
    return F{} + x;
}

template <typename I> inline I splatInt (int x) noexcept
{
    return I{} + x;
}

// expm1Small for arguments the tanh gives it: y = 2|x| in [2, 44) or y = -2|x| in (-2, 0]. With belowOne, every
// lane's y is the latter, so k is 0 to -3 and only the branches for those are worked out.
template <typename F, typename I, bool belowOne = false>
__attribute__ ((always_inline)) inline F expm1Small (F y) noexcept
{
    constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;
    constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f,
                    q5 = -2.0109921195e-07f;

    const I bits = (I)y;
    const I hy = bits & 0x7fffffff;
    const I negative = bits < 0;

    // Range reduction: none at or below ln2 / 2, k = -1 below 1.5 ln2 (negative arguments only), else general.
    const I reduced = hy > 0x3eb17218;
    const I minusOne = reduced & negative & (hy < 0x3F851592);
    const I general = reduced & ~minusOne;
    const F half = belowOne ? splat<F> (-0.5f) : select (negative, splat<F> (-0.5f), splat<F> (0.5f));
    const I kGeneral = __builtin_convertvector(invLn2 * y + half, I);
    const F kf = __builtin_convertvector(kGeneral, F);
    const F hi = select (minusOne, y + ln2Hi, y - kf * ln2Hi);
    const F lo = select (minusOne, splat<F> (-ln2Lo), kf * ln2Lo);
    const F reducedX = hi - lo;
    const F x = select (reduced, reducedX, y);
    const F c = select (reduced, (hi - reducedX) - lo, splat<F> (0.0f));
    const I k = (minusOne & -1) | (general & kGeneral);

    const F hfx = 0.5f * x;
    const F hxs = x * hfx;
    const F r1 = 1.0f + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
    const F t = 3.0f - r1 * hfx;
    const F e = hxs * ((r1 - t) / (6.0f - x * t));
    const F noShift = x - (x * e - hxs);

    const F e2 = (x * (e - c) - c) - hxs;
    const F halfway = 0.5f * (x - e2) - 0.5f;
    const I scale = k << 23;
    // k <= -2 or k > 56
    const F far = (F)((I)(1.0f - (e2 - x)) + scale) - 1.0f;
    F result = far;
    if constexpr (!belowOne)
    {
        // 2 <= k < 23: 1 - 2^-k is exact in single precision
        const F powMinusK = (F)((0x7f - k) << 23);
        const F middle = (F)((I)((1.0f - powMinusK) - (e2 - x)) + scale);
        // 23 <= k <= 56
        const F high = (F)((I)((x - (e2 + powMinusK)) + 1.0f) + scale);

        const I isFar = (k <= -2) | (k > 56);
        const I isMiddle = (k >= 2) & (k < 23);
        result = select (isFar, far, select (isMiddle, middle, high));
    }
    result = select (k == -1, halfway, result);
    result = select (k == 0, noShift, result);
    return select (hy < 0x33000000, y, result); // |y| < 2^-25
}

// skerrow::tanhf per lane for |x| below 22; with belowOne, for lanes all below 1 (and so only its branches).
template <typename F, typename I, bool belowOne = false> __attribute__ ((always_inline)) inline F tanh (F x) noexcept
{
    const I bits = (I)x;
    const I ix = bits & 0x7fffffff;
    const F magnitude = (F)ix;
    F z;
    if constexpr (belowOne)
    {
        const F t = expm1Small<F, I, true> (magnitude * -2.0f);
        z = -t / (t + 2.0f);
    }
    else
    {
        const I atLeastOne = ix >= 0x3f800000;
        const F t = expm1Small<F, I> (select (atLeastOne, magnitude + magnitude, magnitude * -2.0f));
        const F q = select (atLeastOne, splat<F> (2.0f), -t) / (t + 2.0f);
        z = select (atLeastOne, 1.0f - q, q);
    }
    z = (F)((I)z ^ (bits & (int)0x80000000));
    z = select (ix < 0x24000000, x * (1.0f + x), z); // |x| < 2^-55
    return select (ix == 0, x, z);
}
} // namespace tanhlanes

// y[i] = skerrow::tanhf (x[i]) for n samples, eight at a time; x and y may be the same array.
void tanhBlock (const float* x, float* y, int n) noexcept;

// y[i] = softLimit (y[i]) for n samples, eight at a time, each with the scalar form's bits.
void softLimitBlock (float* y, int n) noexcept;

// tanh within 4e-7 of it, from a rational form in x² (clamped where tanh reaches 1 in floats), one division per
// sample: for stages whose last bits nothing downstream depends on. F: a float or a vector of floats (each lane
// with the float's operations).
template <typename F> struct TanhFastParts
{
    F numerator, denominator;
};

// tanhFast's rational before its division.
template <typename F> __attribute__ ((always_inline)) inline TanhFastParts<F> tanhFastParts (F v) noexcept
{
    constexpr float limit = 7.90531110763549805f; // the form reaches 1 here
    const F high = F{} + limit, low = F{} - limit;
    const F c = v < low ? low : (v > high ? high : v); // NaN stays NaN
    const F c2 = c * c;
    F p = c2 * -2.76076847742355e-16f + 2.00018790482477e-13f;
    p = p * c2 - 8.60467152213735e-11f;
    p = p * c2 + 5.12229709037114e-08f;
    p = p * c2 + 1.48572235717979e-05f;
    p = p * c2 + 6.37261928875436e-04f;
    p = p * c2 + 4.89352455891786e-03f;
    F q = c2 * 1.19825839466702e-06f + 1.18534705686654e-04f;
    q = q * c2 + 2.26843463243900e-03f;
    q = q * c2 + 4.89352518554385e-03f;
    return { p * c, q };
}

template <typename F> __attribute__ ((always_inline)) inline F tanhFast (F v) noexcept
{
    const TanhFastParts<F> t = tanhFastParts (v);
    return t.numerator / t.denominator;
}

// tanhFast (v) / g with one division: the rational's denominator times g.
template <typename F> __attribute__ ((always_inline)) inline F tanhFastOver (F v, F g) noexcept
{
    const TanhFastParts<F> t = tanhFastParts (v);
    return t.numerator / (t.denominator * g);
}

// y[i] = tanhFast (x[i]) for n samples; x and y may be the same array.
void tanhBlockFast (const float* x, float* y, int n) noexcept;
} // namespace skerrow
