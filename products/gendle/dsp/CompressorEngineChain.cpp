// The feedback detector's loop: each sample's detector input is the level of
// the output the sample before gave, so every step waits on the last. The
// loop carries only that chain, in as few dependent steps as the arithmetic
// allows: the attack or release coefficient picked by a blend, the knee's
// curve taken from the detector's own terms (no wait for the new level), the
// gain in powers of two, and the coloured output's level as the input's level
// (taken before the loop) plus the gain and a short series in the colour's
// argument, so no logarithm waits on the chain; OPTO's curve as its line
// about the last level; the gain's whole octaves taken out by the curve
// itself and OPTO's offset carried in the level heard, so that neither takes
// a step of its own. Where a rare case needs longer arithmetic (the floor, the
// colour's clamps or a large argument, new whole octaves of gain, a large
// step of OPTO's level, the knee itself), the usual one is taken and a test
// that it holds runs aside as a branch the predictor learns. The output itself
// is worked out afterwards, four samples at a time.

#include "products/gendle/dsp/CompressorDetectorLanes.h"
#include "products/gendle/dsp/CompressorEngine.h"
#include "products/gendle/dsp/CompressorEngineGroup.h"
#include "products/gendle/dsp/CompressorLanes.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>

namespace compressor_chain
{
using namespace talvane::dsp::lanes;

constexpr float kDbPerOctave = 6.0205999f; // 20 log10 2

// 20 log10 x for a normal, finite x > 0, within 1.3e-5 dB: a polynomial of degree 6 in m - 1 for the mantissa m in
// [√½, √2) (log2Short's cell), with the decibel scale in its coefficients and the exponent taken into its first
// term while the rest runs. Only the feedback detector hears it; zero and denormals give a value below -700.
inline Lanes decibelsShortScaled (Lanes x) noexcept
{
    constexpr float s = kDbPerOctave;
    const LaneInts shifted = (LaneInts)x - splatInt (0x3f3504f3);
    const Lanes e = __builtin_convertvector(shifted >> 23, Lanes) * s;
    const Lanes r = (Lanes)((shifted & splatInt (0x007fffff)) + splatInt (0x3f3504f3)) - 1.0f;
    const Lanes r2 = r * r;
    const Lanes low = ((s * 1.442713499f) * r + e) + r2 * ((s * -0.7211318612f) + (s * 0.4793480635f) * r);
    const Lanes high = ((s * -0.3674902618f) + (s * 0.3221543133f) * r) + r2 * (s * -0.2065898925f);
    return low + (r2 * r2) * high;
}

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
struct DriveLine
{
    Lanes at, slope, ceiling;

    static DriveLine of (int mode, const ChainConstants& k, Lanes wholeOctaves) noexcept
    {
        const float scale = mode == modeFet ? 1.0f : (mode == modeOpto ? 0.3f : 0.45f);
        return { (k.driveBase + k.driveSlope * wholeOctaves) * scale, splat (k.driveSlope * scale),
                 splat (3.0f * scale) };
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
// `usual` tells whether every lane lay inside the series' ranges (within 3e-6 dB there), the colour's clamps and the
// mute (only tested where `clampsNear`: a loud input or a gain near the mute); where it does not, the long way is
// taken.
template <int Mode>
[[gnu::always_inline]] inline Lanes colouredLevelDbShort (Lanes power, Lanes in, Lanes f, Lanes g, Lanes levelDb,
                                                          const DriveLine& drive, bool clampsNear, Lanes& y,
                                                          bool& usual) noexcept
{
    y = power * in;
    LaneInts within = splatInt (-1);
    if (__builtin_expect (clampsNear, 0))
        within = (absOf (y) <= 8.0f) & (g > -100.0f / kDbPerOctave);
    if constexpr (Mode == modeFet)
    {
        const Lanes v = minOf (drive.at + drive.slope * f, drive.ceiling);
        const Lanes s = maxOf (0.5f * v, splat (0.05f));
        const Lanes a = power * (in * s) + (power * power) * ((0.08f * v * s) * (in * in));
        const Lanes w = power * (in * (0.08f * v));
        const Lanes u = a * a, u2 = u * u, w2 = w * w;
        // 20 log10 (1 + w), |w| <= 1/8, within 5e-7 dB.
        const Lanes bend =
            w * ((8.685889638f + -4.342832734f * w) + w2 * ((2.895200421f + -2.200082060f * w) + 1.761711209f * w2));
        usual = allOf (within & (u <= 0.5f) & (absOf (w) <= 0.125f));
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
        usual = allOf (within & (maxOf (ua, ut) <= 0.5f));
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

// Lanes: left, right, linked, linked (a mono part runs its one channel in the left and right lanes alike and
// keeps only the left's state).
template <int Mode, int n>
[[gnu::always_inline]] inline void CompressorEngine::detectFedBack (int m, const ChunkPlan& part,
                                                                    float* const* channels) noexcept
{
    using namespace compressor_chain;
    using compressor_loop::towards;
    constexpr bool opto = Mode == modeOpto;
    auto& s = scratch;
    const auto curve = compressor_loop::CurveConstants::of<Mode> (part.curve);
    const float link = part.link;
    const bool fullLink = link == 1.0f;

    ChainConstants k;
    {
        const float fetBase = 0.25f + 0.02f * std::max (0.0f, cell.input);
        const float fetScale = part.fetAll ? 2.5f : 1.0f;
        // The drive from the reduction in dB, -g 20 log10 2.
        const float base = Mode == modeFet ? fetBase * fetScale : (opto ? 0.12f : 0.2f);
        const float perDb = Mode == modeFet ? 0.015f * fetScale : (opto ? 0.008f : 0.012f);
        k.driveBase = base;
        k.driveSlope = -perDb * kDbPerOctave;
        k.start = curve.offset + 0.5f * curve.knee;
        k.end = curve.offset - 0.5f * curve.knee;
        k.hard = curve.knee <= 0.0f;
        k.scale = (k.hard ? curve.slope : curve.slope * curve.halfOverKnee) / kDbPerOctave;
        k.offset = curve.offset;
        k.line = -curve.slope / kDbPerOctave;
    }
    // OPTO's peak reduction shifts what the detector hears: the loop hears it in the output's level already (the
    // input's levels below carry it, and the stored feedback level with it). Its curve's slope share
    // (4p + 15) / (5p + 30) over p dB, per octave and knee.
    const float optoOffset = opto ? part.optoOffset : 0.0f;
    const float optoRise = -4.0f / (24.0f * kDbPerOctave), optoBase = -15.0f / (24.0f * kDbPerOctave);

    // Each sample's input and its level (which the output's level is the gain and the colour's share above), the
    // lanes the loop takes them in.
    Lanes loudest = splat (0.0f);
    for (int j = 0; j < m; j += 4)
    {
        using compressor_loop::loadLanes;
        Lanes left = loadLanes (s.input[0] + j), right = loadLanes (s.input[n > 1 ? 1 : 0] + j);
        loudest = maxOf (loudest, maxOf (absOf (left), absOf (right)));
        Lanes leftDb = decibelsShortScaled (absOf (left)),
              rightDb = n > 1 ? decibelsShortScaled (absOf (right)) : leftDb;
        if constexpr (opto)
        {
            leftDb += optoOffset;
            rightDb += optoOffset;
        }
        compressor_loop::transpose (left, right, leftDb, rightDb);
        _mm_store_ps (s.chainIn[j], (__m128)left);
        _mm_store_ps (s.chainIn[j + 1], (__m128)right);
        _mm_store_ps (s.chainIn[j + 2], (__m128)leftDb);
        _mm_store_ps (s.chainIn[j + 3], (__m128)rightDb);
    }
    compressor_loop::DetectorLanes det (detectors[0], detectors[n > 1 ? 1 : 0], detectors[2]);
    auto& [level, fast, slow, activity, memory, attack, release, optoFast, optoSlow, activityRise, activityFall,
           memoryRise, memoryFall] = det;
    const Lanes attackRest = 1.0f - attack, releaseRest = 1.0f - release;
    const Lanes attackRestScaled = attackRest * k.scale, releaseRestScaled = releaseRest * k.scale;
    // The line beyond the knee in x: x (1 - c) line + (level c + offset) line, for either c.
    const Lanes attackLine = attackRest * k.line, releaseLine = releaseRest * k.line;
    const float lineFrom = -k.end, curveFrom = -k.start; // the new levels where the line and the knee begin
    // OPTO's stages move by their distance to x times their coefficient less one; the level's step is their moves
    // times their weights.
    const Lanes fastAttackStep = 0.55f * (attack - 1.0f), fastReleaseStep = 0.55f * (optoFast - 1.0f);
    const Lanes slowAttackStep = 0.45f * (attack - 1.0f), slowReleaseStep = 0.45f * (optoSlow - 1.0f);
    // (The level another mode left is the stages' weighted sum from the first sample on.)
    if constexpr (opto)
        level = 0.55f * fast + 0.45f * slow;
    Lanes previous = { previousGainDb[0], previousGainDb[n > 1 ? 1 : 0], previousLinkedGainDb, previousLinkedGainDb };
    // The detector's input: the output's level, left and right in lanes 0 and 1 and again in 2 and 3 (each lane
    // pair takes its channel's gain, so that both hold the same values).
    const float heardLeft = feedbackHeardDb (0, optoOffset), heardRight = feedbackHeardDb (n > 1 ? 1 : 0, optoOffset);
    Lanes heard = { heardLeft, heardRight, heardLeft, heardRight };
    const float floorDb = compressor_loop::kLoopFloorDb + optoOffset;
    Lanes gainLeast = splat (0.0f);
    const Lanes zero = splat (0.0f);
    // OPTO's memory hears the last sample's reduction; gain that of the last sample (in powers of two).
    Lanes worked = select (0.0f < -previous, -previous, zero), gain = zero;
    // The whole octaves W of the gain, which the curve takes out of its value so that the power's argument comes
    // from it with no step between (fully linked, the same in every lane); their power of two and the drive there.
    Lanes wholeOctaves =
        fullLink ? splat (chainOctaves[0])
                 : Lanes{ chainOctaves[0], chainOctaves[n > 1 ? 1 : 0], chainOctaves[0], chainOctaves[n > 1 ? 1 : 0] };
    const auto powerOfOctaves = [] (Lanes whole)
    { return (Lanes)((__builtin_convertvector(whole, LaneInts) + 127) << 23); };
    Lanes octaves = powerOfOctaves (wholeOctaves);
    DriveLine drive = DriveLine::of (Mode, k, wholeOctaves);
    // The output stays below the input (the gain is a reduction), so the colour's clamp is near only for a loud
    // input (the scratch past m holds earlier samples: counted too); the mute only below W = -16.
    const bool loud = !allOf (loudest <= 7.5f);
    bool nearMute = anyOf (wholeOctaves < -16.0f), clampsNear = loud || nearMute;
    // Four samples' gains in dB from the loop's rows to each channel's, and the deepest so far (rows past m hold 0).
    const auto gainsOfGroup = [&s, &gainLeast] (int first)
    {
        Lanes rows[4];
        for (int r = 0; r < 4; ++r)
            rows[r] = (Lanes)_mm_load_ps (s.chainGainDb[first + r]);
        compressor_loop::transpose (rows[0], rows[1], rows[2], rows[3]);
        _mm_store_ps (s.gainDb[0] + first, (__m128)rows[0]);
        _mm_store_ps (s.gainDb[1] + first, (__m128)rows[1]);
        gainLeast = minOf (gainLeast, minOf (rows[0], rows[1]));
    };
    // Whether every sample of the current four went the short way (listening, the output is the detector's input).
    const bool listen = cell.scListen;
    bool shortGroup = !listen;

    for (int j = 0; j < m; ++j)
    {
        // Zero and denormals come out of the short logarithm far below the floor (seldom reached: tested aside).
        // FET and TUBE's coloured output stays below 32 dB; OPTO's is seldom heard above 40 (a branch aside).
        // Lanes: left, right, the pair's louder twice.
        Lanes db = heard;
        if constexpr (opto)
        {
            if (__builtin_expect (!allOf ((heard >= floorDb) & (heard <= 40.0f)), 0))
                db = minOf (maxOf (heard, splat (floorDb)), splat (40.0f));
        }
        else if (__builtin_expect (anyOf (~(heard >= floorDb)), 0))
            db = maxOf (heard, splat (floorDb));
        const Lanes x = maxOf (db, __builtin_shuffle (db, LaneInts{ 0, 1, 1, 0 }));

        // The gain in powers of two less W.
        Lanes h;
        if constexpr (opto)
        {
            // Beyond the knee (p = level + 10, over + beyond = 2 p, over - beyond = 12) the curve is
            // -p (4 p + 15) / (5 p + 30) dB, that is H = -(0.8 p - 1.8 + 10.8 / (p + 6)) dB. The level moves by a
            // small step each sample (its stages' attack and releases are slow), so the curve is taken as H's
            // line about the last level, worked out aside, in the step, which waits on x only through the stages'
            // moves: within 2e-6 dB for a step up to 1/64 dB (the usual one), its quadratic likewise up to 1/4 dB.
            // The test of the new level and the step runs aside.
            const Lanes held = level, r = 1.0f / (held + 16.0f);
            const Lanes w = r * (10.8f / kDbPerOctave), wr = w * r;
            // h = (h0 + h1 step) - h2 step², less W.
            const Lanes h0 = ((held * (-0.8f / kDbPerOctave) + -6.2f / kDbPerOctave) - w) - wholeOctaves;
            const Lanes h1 = -0.8f / kDbPerOctave + wr, h2 = wr * r;
            // Each stage's weighted move, the level's step their sum; the stages take their moves aside.
            const Lanes dFast = fast - x, dSlow = slow - x;
            const Lanes fastStep = dFast * select (x > fast, fastAttackStep, fastReleaseStep);
            const Lanes slowStep = dSlow * select (x > slow, slowAttackStep, slowReleaseStep);
            const Lanes step = fastStep + slowStep;
            fast += fastStep * (1.0f / 0.55f);
            slow += slowStep * (1.0f / 0.45f);
            level = 0.55f * fast + 0.45f * slow;
            const LaneInts beyondKnee = level > lineFrom;
            if (__builtin_expect (allOf (beyondKnee & (absOf (step) <= 1.0f / 64.0f)), 1))
                h = h0 + h1 * step;
            else if (allOf (beyondKnee & (absOf (step) <= 0.25f)))
                h = (h0 + h1 * step) - h2 * (step * step);
            else
            {
                if (allOf (beyondKnee))
                    h = ((level + 10.0f) * (-0.8f / kDbPerOctave) + 1.8f / kDbPerOctave) +
                        (-10.8f / kDbPerOctave) / (level + 16.0f);
                else if (allOf (level + k.start <= zero))
                    h = splat (-0.0f);
                else
                {
                    const Lanes p = maxOf (level + 10.0f, zero);
                    const Lanes over = maxOf (level + k.start, zero), beyond = maxOf (level + k.end, zero);
                    h = (over - beyond) * (over + beyond) * ((optoRise * p + optoBase) / (5.0f * p + 30.0f));
                }
                h -= wholeOctaves;
            }
            // The memory hears the reduction the last sample got.
            memory = towards (memory, worked, select (worked > memory, memoryRise, memoryFall));
        }
        else
        {
            // level <- x + (level - x) c, c the attack where x is above the level, else the release. Where every
            // lane's new level lies beyond the knee (the usual case while compressing) the gain is a line in x, and
            // below the knee it is 0: neither waits on the knee's terms, the test of the new level runs aside.
            const LaneInts rising = x > level;
            const Lanes la = level * attack, lr = level * release;
            const Lanes newLevel = x + (level - x) * select (rising, attack, release);
            if (__builtin_expect (allOf (newLevel > lineFrom), 1))
                h = (rising ? x * attackLine : x * releaseLine) +
                    (rising ? (la + k.offset) * k.line - wholeOctaves : (lr + k.offset) * k.line - wholeOctaves);
            else
            {
                if (allOf (newLevel <= curveFrom))
                    h = k.hard ? zero * -k.scale : zero;
                else
                {
                    // The knee's terms from x alone, x (1 - c) + (level c + corner) for either c, picked last, so
                    // that they need not wait for the new level: h = scale (beyond² - over²).
                    const Lanes xa = x * attackRest, xr = x * releaseRest;
                    const Lanes xaScaled = x * attackRestScaled, xrScaled = x * releaseRestScaled;
                    const Lanes over = select (rising, xa + (la + k.start), xr + (lr + k.start));
                    const Lanes beyond = select (rising, xa + (la + k.end), xr + (lr + k.end));
                    const Lanes overScaled =
                        select (rising, xaScaled + (la + k.start) * k.scale, xrScaled + (lr + k.start) * k.scale);
                    const Lanes beyondScaled =
                        select (rising, xaScaled + (la + k.end) * k.scale, xrScaled + (lr + k.end) * k.scale);
                    if (k.hard)
                        h = maxOf (over, zero) * -k.scale;
                    else
                        h = select (beyond > zero, beyond * beyondScaled, zero) -
                            select (over > zero, over * overScaled, zero);
                }
                h -= wholeOctaves;
            }
            level = newLevel;
            const Lanes busy = select (previous < -0.5f, splat (1.0f), zero);
            activity = towards (activity, busy, select (busy > activity, activityRise, activityFall));
        }
        gain = h + wholeOctaves;
        if constexpr (opto)
            worked = maxOf (gain * -kDbPerOctave, zero);
        else
            previous = gain * kDbPerOctave;

        // f, the gain g less W: fully linked (the default) the linked lane alone, the same value as the weighted
        // sum, a step sooner. Lanes 2 and 3 take the left and right gains again (h's lanes 2 and 3 hold the linked
        // lane less the left's and the right's W).
        Lanes f = __builtin_shuffle (h, LaneInts{ 2, 2, 2, 2 });
        if (!fullLink)
            f = __builtin_shuffle (h, LaneInts{ 0, 1, 0, 1 }) * (1.0f - link) +
                __builtin_shuffle (h, LaneInts{ 2, 3, 2, 3 }) * link;
        Lanes g = f + wholeOctaves;
        // Past the floor the gain is muted; above it g lies in (-17, 0]. W seldom moves from one sample to the
        // next: the last sample's is taken while the test that it still holds runs aside.
        if (__builtin_expect (anyOf (absOf (f) > 0.5f), 0))
        {
            wholeOctaves = (g + 12582912.0f) - 12582912.0f;
            f = g - wholeOctaves;
            octaves = powerOfOctaves (wholeOctaves);
            drive = DriveLine::of (Mode, k, wholeOctaves);
            nearMute = anyOf (wholeOctaves < -16.0f);
            clampsNear = loud || nearMute;
        }
        const Lanes gDb = g * kDbPerOctave;
        _mm_store_ps (s.chainGainDb[j], (__m128)gDb);

        // The input takes the gain's power of two (and the mute) while the polynomial runs.
        const Lanes sample = (Lanes)_mm_load_ps (s.chainIn[j]);
        Lanes scaledIn = __builtin_shuffle (sample, LaneInts{ 0, 1, 0, 1 }) * octaves;
        if (__builtin_expect (nearMute, 0))
            scaledIn = (Lanes)((LaneInts)scaledIn & (LaneInts)(g > -100.0f / kDbPerOctave));
        const Lanes power = exp2Fraction (f);
        const Lanes levelDb = __builtin_shuffle (sample, LaneInts{ 2, 3, 2, 3 }) + gDb;
        Lanes y;
        bool usual = true;
        heard = colouredLevelDbShort<Mode> (power, scaledIn, f, g, levelDb, drive, clampsNear, y, usual);
        if (__builtin_expect (!usual, 0))
            heard =
                __builtin_shuffle (colouredLevelDb<Mode> (power, scaledIn, g, k), LaneInts{ 0, 1, 0, 1 }) + optoOffset;
        // The output is y times the colour's share of its level (the short way's), unless a sample went the long way.
        const Lanes share = heard - levelDb;
        _mm_store_ps (s.chainOut[j], (__m128)__builtin_shuffle (y, share, LaneInts{ 0, 1, 4, 5 }));
        shortGroup = shortGroup && usual;

        // The output of the last four samples, which nothing here waits on.
        if ((j & 3) == 3)
        {
            gainsOfGroup (j - 3);
            shortGroup ? colourAndMixShortGroup<n> (channels, j - 3, m)
                       : colourAndMixGroup<Mode, n, true> (channels, j - 3, m);
            shortGroup = !listen;
        }
    }
    if ((m & 3) != 0)
    {
        for (int j = m; (j & 3) != 0; ++j)
            _mm_store_ps (s.chainGainDb[j], _mm_setzero_ps());
        gainsOfGroup (m & ~3);
        shortGroup ? colourAndMixShortGroup<n> (channels, m & ~3, m)
                   : colourAndMixGroup<Mode, n, true> (channels, m & ~3, m);
    }

    if (opto && m > 0)
        previous = gain * kDbPerOctave;
    det.storeTo (detectors[0], 0);
    previousGainDb[0] = previous[0];
    if (n > 1)
    {
        det.storeTo (detectors[1], 1);
        previousGainDb[1] = previous[1];
    }
    det.storeTo (detectors[2], 2);
    previousLinkedGainDb = previous[2];
    for (int c = 0; c < n; ++c)
    {
        feedbackDb[(size_t)c] = heard[c];
        chainOctaves[(size_t)c] = wholeOctaves[c];
    }
    feedbackOffsetDb = optoOffset;

    const float least = std::min (std::min (gainLeast[0], gainLeast[1]), std::min (gainLeast[2], gainLeast[3]));
    chunk.gainReductionDb = std::max (0.0f, -least);
}

// One entry for every mode and channel count, built for SSE2 and for AVX2 (the same arithmetic, in fewer
// register copies), the one the processor runs chosen at load time.
TALVANE_SIMD_CLONES void CompressorEngine::detectFedBackIn (int mode, int n, int m, const ChunkPlan& part,
                                                            float* const* channels) noexcept
{
    const bool stereo = n > 1;
    switch (mode)
    {
    case modeFet:
        stereo ? detectFedBack<modeFet, 2> (m, part, channels) : detectFedBack<modeFet, 1> (m, part, channels);
        break;
    case modeOpto:
        stereo ? detectFedBack<modeOpto, 2> (m, part, channels) : detectFedBack<modeOpto, 1> (m, part, channels);
        break;
    default:
        stereo ? detectFedBack<modeTube, 2> (m, part, channels) : detectFedBack<modeTube, 1> (m, part, channels);
        break;
    }
}
