#pragma once

// The compressor loops' lane helpers: the left, right and linked detection
// paths side by side in one vector (or four samples of one channel), through
// level, detector, static curve, gain and colour.

#include "products/gendle/dsp/CompressorLaws.h"
#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/LaneTranspose.h"

#include <algorithm>
#include <cmath>

namespace compressor_loop
{
using namespace talvane::dsp::lanes;

constexpr float kLoopFloorDb = -100.0f;

inline Lanes absOf (Lanes x) noexcept
{
    return (Lanes)((LaneInts)x & splatInt (0x7fffffff));
}

inline Lanes finiteOrZeroOf (Lanes x) noexcept
{
    return select ((x - x) == 0.0f, x, splat (0.0f));
}

// y <- x + (y - x) c
inline Lanes towards (Lanes y, Lanes x, Lanes c) noexcept
{
    return x + (y - x) * c;
}

// The same with c the rise coefficient where x > y, else the fall one: both moves worked out while the
// comparison runs, so the choice is the last step.
inline Lanes towardsEither (Lanes y, Lanes x, Lanes rise, Lanes fall) noexcept
{
    const Lanes d = y - x;
    return select (x > y, x + d * rise, x + d * fall);
}

// The suite's soft knee, lane by lane, for a knee fixed across the lanes, as one expression with no choice of
// region: with t the overshoot's way through the knee (clamped to [0, knee]), the knee's quadratic
// s t² / (2 knee) plus the straight slope s beyond it. s is the slope's share (1 - 1 / ratio); a knee under
// 0.01 dB is hard (knee and halfOverKnee 0).
inline Lanes softKnee (Lanes levelDb, Lanes s, float offset, float knee, float halfOverKnee) noexcept
{
    const Lanes t = clampOf (levelDb + (offset + 0.5f * knee), splat (0.0f), splat (knee));
    const Lanes beyond = maxOf (levelDb + (offset - 0.5f * knee), splat (0.0f));
    return -s * (t * t * halfOverKnee + beyond);
}

inline float slopeOf (float ratio) noexcept
{
    return 1.0f - 1.0f / std::max (1.0001f, ratio);
}

// What a cell fixes of a mode's curve.
struct CurveConstants
{
    float slope = 0.0f, knee = 0.0f, halfOverKnee = 0.0f, offset = 0.0f;

    template <int Mode> static CurveConstants of (const gendle::dsp::StaticCurve& curve) noexcept
    {
        CurveConstants k;
        if constexpr (Mode == modeFet)
        {
            constexpr float ratios[] = { 4.0f, 8.0f, 12.0f, 20.0f, 16.0f };
            const int fetRatio = curve.fetRatio;
            k.slope = slopeOf (fetRatio >= 0 && fetRatio <= fetRatioAll ? ratios[fetRatio] : 4.0f);
            k.knee = fetRatio == fetRatioAll ? 10.0f : 3.0f;
            k.offset = 20.0f;
        }
        else if constexpr (Mode == modeOpto)
        {
            k.knee = 12.0f;
            k.offset = 10.0f;
        }
        else if constexpr (Mode == modeTube)
        {
            k.slope = slopeOf (std::clamp (curve.ratio, 1.5f, 10.0f));
            k.knee = 10.0f;
            k.offset = -curve.threshold;
        }
        else
        {
            k.slope = slopeOf (curve.ratio);
            k.knee = curve.knee;
            k.offset = -curve.threshold;
        }
        if (k.knee < 0.01f)
            k.knee = 0.0f;
        k.halfOverKnee = k.knee > 0.0f ? 0.5f / k.knee : 0.0f;
        return k;
    }
};

template <int Mode> [[gnu::always_inline]] inline Lanes curveGainDb (const CurveConstants& k, Lanes levelDb) noexcept
{
    if constexpr (Mode == modeOpto)
    {
        // Ratio 2 + 3p / (p + 15) over p dB: its slope share 1 - 1 / ratio in one division.
        const Lanes o = levelDb + k.offset;
        const Lanes p = select (0.0f < o, o, splat (0.0f));
        return softKnee (levelDb, (4.0f * p + 15.0f) / (5.0f * p + 30.0f), k.offset, k.knee, k.halfOverKnee);
    }
    else if constexpr (Mode == modeFet || Mode == modeTube || Mode == modeClean)
        return softKnee (levelDb, splat (k.slope), k.offset, k.knee, k.halfOverKnee);
    else
        return splat (0.0f);
}

// Whether a mode colours its output, and its drive for a reduction (positive dB).
template <int Mode> constexpr bool colours = Mode == modeFet || Mode == modeOpto || Mode == modeTube;

template <int Mode>
[[gnu::always_inline]] inline Lanes driveOf (Lanes reductionDb, float fetBase, float fetScale) noexcept
{
    if constexpr (Mode == modeFet)
        return (fetBase + 0.015f * reductionDb) * fetScale;
    else if constexpr (Mode == modeOpto)
        return 0.12f + 0.008f * reductionDb;
    else
        return 0.2f + 0.012f * reductionDb;
}

// Each mode's colour of y for a reduction (positive dB); fetBase: the FET drive's part from the input gain.
// levelDb gets the coloured sample's level in dB in lanes 0 and 1 (the feedback detector's next input), taken
// from the logarithms of the tanh's numerator and denominator so that it need not wait for their quotient.
template <int Mode>
[[gnu::always_inline]] inline Lanes colourOf (Lanes y, Lanes reductionDb, float fetBase, float fetScale,
                                              Lanes& levelDb) noexcept
{
    if constexpr (!colours<Mode>)
        return y;
    const Lanes v = minOf (driveOf<Mode> (reductionDb, fetBase, fetScale), splat (3.0f));
    const Lanes z = clampOf (y, splat (-8.0f), splat (8.0f));
    Lanes coloured, numerator, denominator;
    if constexpr (Mode == modeFet)
    {
        const Lanes k = maxOf (0.5f * v, splat (0.05f));
        const Lanes a = z * (k + (0.08f * v * k) * z);
        const TanhParts parts = tanhShortParts (a);
        coloured = tanhShortOf (a, parts) * (1.0f / k);
        numerator = parts.numerator;
        denominator = parts.denominator * k;
    }
    else
    {
        const Lanes k = maxOf ((Mode == modeOpto ? 0.3f : 0.45f) * v, splat (0.05f));
        // Both tanh of the two channels in one: the curve's in lanes 0 and 1, its offset at silence in 2 and 3.
        const Lanes a = __builtin_shuffle (k * (z + 0.15f), 0.15f * k, LaneInts{ 0, 1, 4, 5 });
        const TanhParts parts = tanhShortParts (a);
        const Lanes both = tanhShortOf (a, parts);
        coloured = (both - __builtin_shuffle (both, LaneInts{ 2, 3, 0, 1 })) * (1.0f / k);
        // The difference of the two quotients over one denominator.
        const Lanes otherNumerator = __builtin_shuffle (parts.numerator, LaneInts{ 2, 3, 0, 1 });
        const Lanes otherDenominator = __builtin_shuffle (parts.denominator, LaneInts{ 2, 3, 0, 1 });
        numerator = parts.numerator * otherDenominator - otherNumerator * parts.denominator;
        denominator = parts.denominator * otherDenominator * k;
    }
    const Lanes logs = log2Short (__builtin_shuffle (absOf (numerator), denominator, LaneInts{ 0, 1, 4, 5 }));
    levelDb = 6.0205999f * (logs - __builtin_shuffle (logs, LaneInts{ 2, 3, 0, 1 }));
    return select (v <= 0.0f, y, coloured);
}

// exp2ShortInRange's polynomial: 2^f for f in [-1/2, 1/2].
[[gnu::always_inline]] inline Lanes exp2Fraction (Lanes f) noexcept
{
    const Lanes f2 = f * f;
    return ((1.0f + 0.6931470037f * f) + f2 * (0.2402224243f + 0.05550733581f * f)) +
           f2 * f2 * (0.009671512991f + 0.001326472731f * f);
}

// Four floats from p (no alignment needed).
inline Lanes loadLanes (const float* p) noexcept
{
    return (Lanes)_mm_loadu_ps (p);
}

// Each mode's colour of y for a reduction (positive dB), lane by lane with no lane shared (four samples of one
// channel): the same arithmetic as colourOf's output.
template <int Mode>
[[gnu::always_inline]] inline Lanes colourValueOf (Lanes y, Lanes reductionDb, float fetBase, float fetScale) noexcept
{
    if constexpr (!colours<Mode>)
        return y;
    const Lanes v = minOf (driveOf<Mode> (reductionDb, fetBase, fetScale), splat (3.0f));
    const Lanes z = clampOf (y, splat (-8.0f), splat (8.0f));
    Lanes coloured;
    if constexpr (Mode == modeFet)
    {
        const Lanes k = maxOf (0.5f * v, splat (0.05f));
        coloured = tanhShort (z * (k + (0.08f * v * k) * z)) * (1.0f / k);
    }
    else
    {
        const Lanes k = maxOf ((Mode == modeOpto ? 0.3f : 0.45f) * v, splat (0.05f));
        coloured = (tanhShort (k * (z + 0.15f)) - tanhShort (0.15f * k)) * (1.0f / k);
    }
    return select (v <= 0.0f, y, coloured);
}
} // namespace compressor_loop
