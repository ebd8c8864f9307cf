#pragma once

// The feedback detector's arithmetic beside its loop: the output's level in dB the short way (the input's level
// plus the gain and a series in the colour's argument) and the long way (through the tanh's parts and their
// logarithms), the short decibels, and what a cell fixes of the chain.

#include "products/gendle/dsp/CompressorLanes.h"

#include <algorithm>
#include <cmath>

namespace compressor_chain
{
using namespace talvane::dsp::lanes;

constexpr float kDbPerOctave = 6.0205999f; // 20 log10 2

// 20 log10 x for a normal, finite x > 0, within 1.3e-5 dB: a polynomial of degree 6 in m - 1 for the mantissa m in
// [√½, √2) (log2Short's cell), with the decibel scale in its coefficients and the exponent taken into its first
// term while the rest runs. Only the feedback detector hears it; zero and denormals give a value below -700.
template <typename Floats, typename Ints>
[[gnu::always_inline]] inline void decibelsShortScaledOf (const Floats& x, Floats& db) noexcept
{
    constexpr float s = kDbPerOctave;
    const Ints shifted = (Ints)x - 0x3f3504f3;
    const Floats e = __builtin_convertvector(shifted >> 23, Floats) * s;
    const Floats r = (Floats)((shifted & 0x007fffff) + 0x3f3504f3) - 1.0f;
    const Floats r2 = r * r;
    const Floats low = ((s * 1.442713499f) * r + e) + r2 * ((s * -0.7211318612f) + (s * 0.4793480635f) * r);
    const Floats high = ((s * -0.3674902618f) + (s * 0.3221543133f) * r) + r2 * (s * -0.2065898925f);
    db = low + (r2 * r2) * high;
}

inline Lanes decibelsShortScaled (Lanes x) noexcept
{
    Lanes db;
    decibelsShortScaledOf<Lanes, LaneInts> (x, db);
    return db;
}

// Eight at a time (both channels' four samples; one AVX2 step, two SSE2 steps of the same arithmetic).
typedef float EightLanes __attribute__ ((vector_size (32)));
typedef int EightLaneInts __attribute__ ((vector_size (32)));

using compressor_loop::absOf;
using compressor_loop::exp2Fraction;

// Whether any lane of a comparison holds: for a branch the predictor learns, taken where a rare case needs the
// longer arithmetic, so that the usual one need not wait on the test.
inline bool anyOf (LaneInts mask) noexcept
{
    return _mm_movemask_ps ((__m128)mask) != 0;
}

inline bool allOf (LaneInts mask) noexcept
{
    return _mm_movemask_ps ((__m128)mask) == 15;
}

// What a cell fixes of the chain: the colour's drive as a line in the gain (in powers of two), the knee's corners.
struct ChainConstants
{
    float driveBase = 0.0f, driveSlope = 0.0f;
    float start = 0.0f, end = 0.0f;   // the knee's start and end less the level
    float scale = 0.0f;               // soft knee: slope / (2 knee) per octave; hard: slope per octave
    float offset = 0.0f, line = 0.0f; // beyond the knee the gain is line (level + offset) octaves
    bool hard = false;
};

// The colour's drive about the loop's whole octaves W of gain, as a line in the rest f: FET's v (before its ceiling),
// TUBE and OPTO's scaled drive s (before its floor) with its ceiling, worked out when W moves.
// FET's s = max (v / 2, 0.05) comes from the halved line and ceiling, the same bits (halving is exact) a step sooner.
struct DriveLine
{
    Lanes at, slope, ceiling, halfAt, halfSlope;

    static DriveLine of (int mode, const ChainConstants& k, Lanes wholeOctaves) noexcept
    {
        const float scale = mode == modeFet ? 1.0f : (mode == modeOpto ? 0.3f : 0.45f);
        const Lanes at = (k.driveBase + k.driveSlope * wholeOctaves) * scale, slope = splat (k.driveSlope * scale);
        return { at, slope, splat (3.0f * scale), 0.5f * at, 0.5f * slope };
    }
};

// tanhShortParts from c² alone (c the argument clamped, c² taken as min (x², edge²), the same bits): its numerator
// over c and its denominator, so that the squares need not wait for the clamp.
struct TanhSquareParts
{
    Lanes odd, denominator;
};

// The numerator's polynomial in c² as its three Estrin terms, odd = (first + c⁴ second) + c⁸ third.
struct TanhOddTerms
{
    Lanes first, second, third, c4, c8;
};

[[gnu::always_inline]] inline TanhOddTerms tanhShortOddTerms (Lanes c2) noexcept
{
    const Lanes c4 = c2 * c2;
    return { 4.89352455891786e-03f + c2 * 6.37261928875436e-04f, 1.48572235717979e-05f + c2 * 5.12229709037114e-08f,
             (-8.60467152213735e-11f + c2 * 2.00018790482477e-13f) + c4 * -2.76076847742355e-16f, c4, c4 * c4 };
}

[[gnu::always_inline]] inline TanhSquareParts tanhShortSquareParts (Lanes c2) noexcept
{
    const TanhOddTerms t = tanhShortOddTerms (c2);
    const Lanes odd = (t.first + t.c4 * t.second) + t.c8 * t.third;
    const Lanes q = (4.89352518554385e-03f + c2 * 2.26843463243900e-03f) +
                    t.c4 * (1.18534705686654e-04f + c2 * 1.19825839466702e-06f);
    return { odd, q };
}

constexpr float kTanhEdge = 7.9053111f;

// of (y) for y clamped to [-8, 8], given `inside`, of (y) for y unclamped: the bounds' worked out aside, the choice
// last.
template <typename Of> [[gnu::always_inline]] inline Lanes ofClamped (Lanes y, Lanes inside, Of of) noexcept
{
    return select (y > 8.0f, of (splat (8.0f)), select (y < -8.0f, of (splat (-8.0f)), inside));
}

// The coloured output's level in dB in lanes 0 and 1, for y = power in (lanes 0 and 1) and its gain (in powers of
// two) g: power is the gain's polynomial, in the input times the gain's power of two. The colour's argument, a
// polynomial in y, is taken as one in power, its terms in `in` and the drive formed while the power's polynomial
// runs. The long way, through the tanh's numerator and denominator and their logarithms, for any y.
template <int Mode>
[[gnu::always_inline]] inline Lanes colouredLevelDb (Lanes power, Lanes in, Lanes g, const ChainConstants& k) noexcept
{
    const Lanes v = minOf (k.driveBase + k.driveSlope * g, splat (3.0f));
    const Lanes y = power * in;
    if constexpr (Mode == modeFet)
    {
        // y (s + bend y).
        const Lanes s = maxOf (0.5f * v, splat (0.05f));
        const Lanes bend = 0.08f * v * s;
        const Lanes inside = power * (in * s) + (power * power) * (bend * (in * in));
        Lanes c = inside, c2 = inside * inside;
        if (anyOf ((absOf (y) > 8.0f) | (absOf (inside) > kTanhEdge)))
        {
            const Lanes a = ofClamped (y, inside, [&] (Lanes z) { return z * (s + bend * z); });
            c2 = minOf (a * a, splat (kTanhEdge * kTanhEdge));
            c = clampOf (a, splat (-kTanhEdge), splat (kTanhEdge));
        }
        // |c odd| as |c| odd (odd stays positive), |c| taken into each of odd's terms so that it need not wait for
        // their sum.
        const Lanes magnitude = absOf (c);
        const TanhOddTerms t = tanhShortOddTerms (c2);
        const Lanes level = (magnitude * t.first + (magnitude * t.c4) * t.second) + (magnitude * t.c8) * t.third;
        // The denominator times the drive likewise.
        const Lanes scaled = s * (4.89352518554385e-03f + c2 * 2.26843463243900e-03f) +
                             (s * t.c4) * (1.18534705686654e-04f + c2 * 1.19825839466702e-06f);
        return decibelsShortScaled (level) - decibelsShortScaled (scaled);
    }
    else
    {
        const Lanes s = maxOf ((Mode == modeOpto ? 0.3f : 0.45f) * v, splat (0.05f));
        // Both tanh of the two channels in one: the curve's in lanes 0 and 1, its offset at silence in 2 and 3;
        // the difference of the two quotients over one denominator.
        // s (y + 0.15).
        const Lanes inside = power * (in * s) + 0.15f * s;
        Lanes both = __builtin_shuffle (inside, 0.15f * s, LaneInts{ 0, 1, 4, 5 });
        Lanes c = both, c2 = both * both;
        if (anyOf ((absOf (y) > 8.0f) | (absOf (both) > kTanhEdge)))
        {
            const Lanes a = ofClamped (y, inside, [&] (Lanes z) { return s * (z + 0.15f); });
            both = __builtin_shuffle (a, 0.15f * s, LaneInts{ 0, 1, 4, 5 });
            c2 = minOf (both * both, splat (kTanhEdge * kTanhEdge));
            c = clampOf (both, splat (-kTanhEdge), splat (kTanhEdge));
        }
        const TanhSquareParts parts = tanhShortSquareParts (c2);
        const Lanes otherDenominator = __builtin_shuffle (parts.denominator, LaneInts{ 2, 3, 0, 1 });
        // c times the other denominator, the other c times the denominator, before the odd parts arrive.
        const Lanes numerator = (c * otherDenominator) * parts.odd -
                                __builtin_shuffle (parts.odd, LaneInts{ 2, 3, 0, 1 }) *
                                    (__builtin_shuffle (c, LaneInts{ 2, 3, 0, 1 }) * parts.denominator);
        const Lanes denominator = parts.denominator * otherDenominator * s;
        return decibelsShortScaled (absOf (numerator)) - decibelsShortScaled (denominator);
    }
}

// The same level the short way, for the usual small colour argument: the level of y is the input's level plus the
// gain (inDb + gDb, no logarithm on the chain), and the colour's share of it a short series in the argument's
// square: FET's tanh (a) / s over y as 20 log10 (1 + 0.08 v y) + 20 log10 (tanh a / a), TUBE and OPTO's
// (tanh A - tanh B) / s over y, with t = s y = A - B, as 20 log10 (sinh t / t) - 20 log10 (cosh A cosh B).
// `usual` holds in the lanes that lay inside the series' ranges (within 3e-6 dB there), the colour's clamps and the
// mute (only tested where `clampsNear`: a loud input or a gain near the mute); where one does not, the long way is
// taken.
template <int Mode>
[[gnu::always_inline]] inline Lanes colouredLevelDbShort (Lanes power, Lanes in, Lanes f, Lanes g, Lanes levelDb,
                                                          const DriveLine& drive, bool clampsNear, Lanes& y,
                                                          LaneInts& usual) noexcept
{
    y = power * in;
    LaneInts within = splatInt (-1);
    if (__builtin_expect (clampsNear, 0))
        within = (absOf (y) <= 8.0f) & (g > -100.0f / kDbPerOctave);
    if constexpr (Mode == modeFet)
    {
        const Lanes v = minOf (drive.at + drive.slope * f, drive.ceiling);
        const Lanes s = maxOf (minOf (drive.halfAt + drive.halfSlope * f, 0.5f * drive.ceiling), splat (0.05f));
        const Lanes a = power * (in * s) + (power * power) * ((0.08f * v * s) * (in * in));
        const Lanes w = power * (in * (0.08f * v));
        const Lanes u = a * a, u2 = u * u, w2 = w * w;
        // 20 log10 (1 + w), |w| <= 1/8, within 5e-7 dB.
        const Lanes bend =
            w * ((8.685889638f + -4.342832734f * w) + w2 * ((2.895200421f + -2.200082060f * w) + 1.761711209f * w2));
        usual = within & (u <= 0.5f) & (absOf (w) <= 0.125f);
        // 20 log10 (tanh a / a) for u = a² <= 1/2, within 3e-6 dB, its first term taken with the rest.
        return ((levelDb + -2.895289794f * u) + bend) +
               u2 * ((6.751348294e-01f + -1.854893935e-01f * u) + 4.304035631e-02f * u2);
    }
    else
    {
        // Above the mute the drive stays below its ceiling.
        const Lanes s = maxOf (drive.at + drive.slope * f, splat (0.05f));
        const Lanes b = 0.15f * s, b2 = b * b;
        const Lanes t = power * (in * s), a = t + b;
        const Lanes ut = t * t, ua = a * a, ua2 = ua * ua;
        usual = within & (maxOf (ua, ut) <= 0.5f);
        // 20 log10 cosh b for b² <= 1/100 (within 2e-7 dB; above the mute s < 0.64, so b < 0.096),
        // 20 log10 (sinh t / t) for t² <= 1/2 (4e-7 dB) and 20 log10 cosh a for a² <= 1/2 (3e-6 dB).
        const Lanes offset = b2 * (4.342944596f + -7.237436306e-01f * b2);
        // The terms summed in the order they arrive.
        const Lanes sinhShare = (ut * ut) * (-4.822443009e-02f + 2.898977468e-03f * ut);
        return (((1.447647427f * ut - 4.342938059f * ua) + sinhShare) + (levelDb - offset)) -
               ua2 * ((-7.233892370e-01f + 1.885478135e-01f * ua) + -4.325259759e-02f * ua2);
    }
}

} // namespace compressor_chain
