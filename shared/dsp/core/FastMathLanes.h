#pragma once

#include <cmath>

// The fast logarithm, power and tanh of FastMath.h on four floats at once, in
// the same arithmetic (each lane gives the bits the scalar form gives), for
// loops that run a few related values side by side (channels, detectors);
// and shorter table forms of the logarithm and power for loops whose every
// sample waits on the one before (a feedback detector).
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

inline Lanes maxOf (Lanes a, Lanes b) noexcept
{
    return select (a > b, a, b);
}

inline Lanes minOf (Lanes a, Lanes b) noexcept
{
    return select (a < b, a, b);
}

// std::max (lo, std::min (x, hi)) as std::clamp gives it for ordered bounds.
inline Lanes clampOf (Lanes x, Lanes lo, Lanes hi) noexcept
{
    return select (x < lo, lo, select (hi < x, hi, x));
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

// The tables of the short forms, filled when the program loads.
struct ShortFormTables
{
    static constexpr int logCells = 128, powerCells = 64;
    float logOfCentre[logCells], inverseOfCentre[logCells]; // cell i of [1, 2): centre 1 + (i + ½) / 128
    float power[powerCells];                                // 2^(i / 64)

    ShortFormTables() noexcept
    {
        for (int i = 0; i < logCells; ++i)
        {
            const double centre = 1.0 + (i + 0.5) / logCells;
            logOfCentre[i] = (float)std::log2 (centre);
            inverseOfCentre[i] = (float)(1.0 / centre);
        }
        for (int i = 0; i < powerCells; ++i)
            power[i] = (float)std::exp2 (i / (double)powerCells);
    }
};

inline const ShortFormTables shortFormTables;

/** log2 x for a normal, finite x > 0 within 2e-7 (plus the rounding of the result): the table's value at the
    centre of x's 1/128 of an octave and a cubic in the rest. Zero and denormals give a value below −126. */
inline Lanes log2Short (Lanes x) noexcept
{
    const auto& table = shortFormTables;
    const LaneInts bits = (LaneInts)x;
    const Lanes m = (Lanes)((bits & splatInt (0x007fffff)) | splatInt (0x3f800000));
    const LaneInts cell = (bits >> 16) & splatInt (ShortFormTables::logCells - 1);
    const Lanes inverse = { table.inverseOfCentre[cell[0]], table.inverseOfCentre[cell[1]],
                            table.inverseOfCentre[cell[2]], table.inverseOfCentre[cell[3]] };
    const Lanes centre = { table.logOfCentre[cell[0]], table.logOfCentre[cell[1]], table.logOfCentre[cell[2]],
                           table.logOfCentre[cell[3]] };
    const Lanes e = __builtin_convertvector(((bits >> 23) & splatInt (0xff)) - splatInt (127), Lanes);
    // log2 (1 + r) for |r| < 1/255: r/ln2 − r²/(2 ln2) + r³/(3 ln2), the rest below 1e-10.
    const Lanes r = m * inverse - 1.0f;
    return e + (centre + r * (1.4426950f + r * (-0.72134752f + r * 0.48089835f)));
}

/** 2^y within 3e-7 relative for y in [−126, 126] (clamped there): the table's power of the 1/64 below y and
    a cubic in the rest. */
inline Lanes exp2Short (Lanes y) noexcept
{
    y = select (y < -126.0f, splat (-126.0f), select (y > 126.0f, splat (126.0f), y));
    const Lanes t = y * 64.0f;
    const LaneInts truncated = __builtin_convertvector(t, LaneInts);
    const LaneInts below = truncated + ((LaneInts)(__builtin_convertvector(truncated, Lanes) > t));
    const Lanes f = t - __builtin_convertvector(below, Lanes); // [0, 1): the rest in 64ths
    const LaneInts cell = below & splatInt (ShortFormTables::powerCells - 1);
    const auto& power = shortFormTables.power;
    const Lanes start = { power[cell[0]], power[cell[1]], power[cell[2]], power[cell[3]] };
    // 2^(f/64) = 1 + a f + a² f²/2 + a³ f³/6 with a = ln2 / 64, the rest below 6e-10.
    const Lanes p = 1.0f + f * (1.0830425e-2f + f * (5.8649050e-5f + f * 2.1173137e-7f));
    return (Lanes)((LaneInts)(start * p) + ((below >> 6) << 23));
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
