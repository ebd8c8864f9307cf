#pragma once

#include <cmath>
#include <xmmintrin.h>

// The fast logarithm, power and tanh of FastMath.h on four floats at once, in
// the same arithmetic (each lane gives the bits the scalar form gives), for
// loops that run a few related values side by side (channels, detectors);
// and short forms of the logarithm, power and tanh, in few dependent steps,
// for loops whose every sample waits on the one before (a feedback detector).
namespace talvane::dsp::lanes
{
typedef float Lanes __attribute__ ((vector_size (16)));
typedef int LaneInts __attribute__ ((vector_size (16)));

inline Lanes splat (float x) noexcept
{
    return Lanes{ x, x, x, x };
}

inline LaneInts splatInt (int x) noexcept
{
    return LaneInts{ x, x, x, x };
}

// mask ? a : b per lane (mask lanes all ones or all zeros).
inline Lanes select (LaneInts mask, Lanes a, Lanes b) noexcept
{
    return (Lanes)((mask & (LaneInts)a) | (~mask & (LaneInts)b));
}

// maxps/minps give exactly these selects (the second operand where the comparison fails), in one step.
inline Lanes maxOf (Lanes a, Lanes b) noexcept
{
    return (Lanes)_mm_max_ps ((__m128)a, (__m128)b); // a > b ? a : b
}

inline Lanes minOf (Lanes a, Lanes b) noexcept
{
    return (Lanes)_mm_min_ps ((__m128)a, (__m128)b); // a < b ? a : b
}

// std::max (lo, std::min (x, hi)) as std::clamp gives it for ordered bounds.
inline Lanes clampOf (Lanes x, Lanes lo, Lanes hi) noexcept
{
    return maxOf (lo, minOf (hi, x));
}

inline Lanes log2Fast (Lanes x) noexcept
{
    const LaneInts bits = (LaneInts)x;
    const LaneInts mantissa = (bits & splatInt (0x007fffff)) | splatInt (0x3f800000);
    const LaneInts high = mantissa > splatInt (0x3fb504f3);
    const Lanes m = (Lanes)((high & (mantissa - splatInt (0x00800000))) | (~high & mantissa));
    const LaneInts exponent = ((bits >> 23) & splatInt (0xff)) - ((high & splatInt (126)) | (~high & splatInt (127)));
    const Lanes e = __builtin_convertvector(exponent, Lanes);
    const Lanes s = (m - 1.0f) / (m + 1.0f);
    const Lanes s2 = s * s;
    const Lanes series =
        s * (2.8853901f + s2 * (0.96179669f + s2 * (0.57707801f + s2 * (0.41219858f + s2 * 0.32059889f))));
    return e + series;
}

inline Lanes exp2Fast (Lanes y) noexcept
{
    y = select (y < -126.0f, splat (-126.0f), select (y > 126.0f, splat (126.0f), y));
    const Lanes shifted = y + 0.5f;
    const Lanes truncated = __builtin_convertvector(__builtin_convertvector(shifted, LaneInts), Lanes);
    const Lanes k = select (truncated > shifted, truncated - 1.0f, truncated);
    const Lanes f = y - k;
    const Lanes high = 9.6181291e-3f + f * (1.3333558e-3f + f * (1.5403530e-4f + f * 1.5252734e-5f));
    const Lanes p = 1.0f + f * (0.69314718f + f * (0.24022651f + f * (0.055504109f + f * high)));
    return p * (Lanes)((__builtin_convertvector(k, LaneInts) + 127) << 23);
}

inline Lanes decibelsFast (Lanes magnitude) noexcept
{
    return 6.0205999f * log2Fast (magnitude);
}

inline Lanes gainFromDecibelsFast (Lanes decibels) noexcept
{
    return exp2Fast (decibels * 0.16609640f);
}

inline Lanes tanhFast (Lanes x) noexcept
{
    const Lanes small = select (x < 0.0f, -x, x);
    const Lanes c = select (x < -7.9053111f, splat (-7.9053111f), select (x > 7.9053111f, splat (7.9053111f), x));
    const Lanes c2 = c * c;
    const Lanes p = c * (4.89352455891786e-03f +
                         c2 * (6.37261928875436e-04f +
                               c2 * (1.48572235717979e-05f +
                                     c2 * (5.12229709037114e-08f +
                                           c2 * (-8.60467152213735e-11f +
                                                 c2 * (2.00018790482477e-13f + c2 * -2.76076847742355e-16f))))));
    const Lanes q = 4.89352518554385e-03f +
                    c2 * (2.26843463243900e-03f + c2 * (1.18534705686654e-04f + c2 * 1.19825839466702e-06f));
    return select (small < 0.0004f, x, p / q);
}

/** log2 x for a normal, finite x > 0 within 1e-7 (plus the rounding of the result), for loops whose every
    sample waits on the one before: no table and no division, a polynomial of degree 8 in m − 1 for the mantissa
    m in [√½, √2), its terms paired so that few steps wait on each other. Zero and denormals give a value below
    −126. */
inline Lanes log2Short (Lanes x) noexcept
{
    const LaneInts shifted = (LaneInts)x - splatInt (0x3f3504f3); // the mantissa's cell starts at √½
    const Lanes e = __builtin_convertvector(shifted >> 23, Lanes);
    const Lanes r = (Lanes)((shifted & splatInt (0x007fffff)) + splatInt (0x3f3504f3)) - 1.0f;
    const Lanes r2 = r * r, r4 = r2 * r2;
    const Lanes low = 1.442694783f * r + r2 * (-0.7213571668f + 0.4809394479f * r);
    const Lanes mid = (-0.3600872159f + 0.2867074609f * r) + r2 * (-0.2500690222f + 0.2368903905f * r);
    return e + ((low + r4 * r4 * -0.1457445174f) + r4 * mid);
}

/** 2^y within 2e-7 relative for y in [−126, 126], exactly 1 at 0: 2^k times a polynomial of degree 5 in the
    rest f in [−½, ½], paired like log2Short's. For a y known to lie in that range. */
inline Lanes exp2ShortInRange (Lanes y) noexcept
{
    const Lanes rounder = y + 12582912.0f; // 1.5 · 2^23: k sits in the low bits of the mantissa
    const Lanes f = y - (rounder - 12582912.0f);
    const Lanes f2 = f * f;
    const Lanes p = ((1.0f + 0.6931470037f * f) + f2 * (0.2402224243f + 0.05550733581f * f)) +
                    f2 * f2 * (0.009671512991f + 0.001326472731f * f);
    return (Lanes)((LaneInts)p + (((LaneInts)rounder - splatInt (0x4b400000)) << 23));
}

// The same for any y, clamped to [−126, 126].
inline Lanes exp2Short (Lanes y) noexcept
{
    return exp2ShortInRange (clampOf (y, splat (-126.0f), splat (126.0f)));
}

// tanhShort's numerator and denominator before the division (the denominator is positive), for a caller
// that wants their logarithms rather than the quotient.
struct TanhParts
{
    Lanes numerator, denominator;
};

inline TanhParts tanhShortParts (Lanes x) noexcept
{
    const Lanes c = clampOf (x, splat (-7.9053111f), splat (7.9053111f));
    const Lanes c2 = c * c, c4 = c2 * c2;
    const Lanes p =
        c * (((4.89352455891786e-03f + c2 * 6.37261928875436e-04f) +
              c4 * (1.48572235717979e-05f + c2 * 5.12229709037114e-08f)) +
             c4 * c4 * ((-8.60467152213735e-11f + c2 * 2.00018790482477e-13f) + c4 * -2.76076847742355e-16f));
    const Lanes q = (4.89352518554385e-03f + c2 * 2.26843463243900e-03f) +
                    c4 * (1.18534705686654e-04f + c2 * 1.19825839466702e-06f);
    return { p, q };
}

// x where |x| < 0.0004 (tanh x rounds to x there), else the parts' quotient.
inline Lanes tanhShortOf (Lanes x, const TanhParts& parts) noexcept
{
    const Lanes small = (Lanes)((LaneInts)x & splatInt (0x7fffffff));
    return select (small < 0.0004f, x, parts.numerator / parts.denominator);
}

/** tanhFast's rational in fewer dependent steps (its powers of x² paired): within the same 4e-7 of std::tanh,
    not always the same bits. */
inline Lanes tanhShort (Lanes x) noexcept
{
    return tanhShortOf (x, tanhShortParts (x));
}

inline Lanes decibelsShort (Lanes magnitude) noexcept
{
    return 6.0205999f * log2Short (magnitude);
}

inline Lanes gainFromDecibelsShort (Lanes decibels) noexcept
{
    return exp2Short (decibels * 0.16609640f);
}
} // namespace talvane::dsp::lanes
