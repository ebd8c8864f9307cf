/*
 * Produces a slowly wandering offset in samples, one double per audio sample, for one, two or four
 * chains at a time. targetsFor turns a character, an age and a period into target depths; once
 * every 32 samples the current depths glide toward the target, oscillator phases and filtered
 * noises step on, and their sum becomes the end of a new straight segment. Between those updates
 * the offset just moves along the segment, with an optional scrape noise added per sample on top.
 * The chain's state is shared by next and the run functions, so a caller may mix them, but prepare
 * has to come first as it works out the coefficients. The pair and four-chain forms do the same
 * work in vector lanes and fall back to fewer chains when the chains are out of step or scraping.
 */
#include "products/tarrow/dsp/WowFlutter.h"

#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/LaneRows.h"
#include "products/tarrow/dsp/SineOfTurn.h"
#include "products/tarrow/dsp/WidenFour.h"
#include "products/tarrow/dsp/XorshiftLanes.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace skerrow
{
namespace
{
using talvane::dsp::kTwoPi;
constexpr int kControlInterval = 32;

double wrap (double phase)
{
    return phase - std::floor (phase);
}
} // namespace

// The depths are relative changes of speed, not samples; segmentValue turns them into samples by
// dividing by the angular rate. Fields a branch leaves alone keep their defaults from Depths.
WowFlutter::Depths WowFlutter::targetsFor (int character, float age, double period) noexcept
{
    Depths d;
    const double a = std::clamp (age, 0.0f, 1.0f);
    // The lower bound also keeps the division by p below finite for a period of zero.
    const double p = std::clamp (period, 0.02, 10.0);
    if (character == Character::tape)
    {
        const double w = 0.0034 * a + 0.0006;
        // Longer periods deepen the movement by a square root: p = 0.35 gives 1, p = 1.4 reaches
        // the ceiling of 2, and p at or below 0.126 stays at the floor of 0.6.
        const double rs = std::clamp (std::sqrt (p / 0.35), 0.6, 2.0);
        d.wowDepth = (float)(0.8 * w * rs);
        // The wow slows as the period grows: p = 0.25 gives 1.4, p = 10 works out near 0.32 and is
        // raised to 0.5, p = 0.02 works out near 3.8 and is held to 2.
        d.wowRate = (float)std::clamp (1.4 * std::pow (0.25 / p, 0.4), 0.5, 2.0);
        d.noiseFlutter = (float)(0.35 * w * rs);
        d.flutter = (float)((0.0011 * a + 0.0004) * rs);
        // Subtracting the threshold lets scrape grow from nothing at 0.4 instead of jumping in; at
        // full age it is 0.00036.
        d.scrape = a > 0.4 ? (float)(0.0006 * (a - 0.4)) : 0.0f;
    }
    else if (character == Character::bucket)
    {
        d.drift = (float)(0.00012 * a);
    }
    else if (character == Character::ghost)
    {
        // The period has no part in this branch, and the rate is fixed whatever the age.
        d.wowDepth = (float)(0.01 * a + 0.004);
        d.wowRate = 0.45f;
        d.noiseFlutter = (float)(0.006 * a + 0.002);
    }
    return d;
}

// Has to run before any offsets are asked for, and again when the sample rate changes, since the
// coefficients and scales below depend on it.
void WowFlutter::prepare (double rate, uint32_t u)
{
    sampleRate = rate;
    startSeed = u;
    // A xorshift generator stuck at zero would stay there, so the lowest bit is forced on. Seeds 6
    // and 7 therefore draw the same noise, yet differ in their starting wow phase, which comes
    // from startSeed.
    random.state = u | 1u;
    // Used once per control interval like the noise filters, so the depths' glide also lands 32
    // times lower, at about 8 Hz.
    smoothing = talvane::dsp::onePoleCoefficient (256.0, rate);
    // Seconds per control interval: 32 / 48000 is about 0.00067, and multiplied by a rate in Hz it
    // gives the turns to advance.
    controlStep = kControlInterval / rate;
    // The noise filters step once per control interval, so their cutoffs
    // land 32 times lower (1 Hz and 0.15 Hz), as the excursion scales assume.
    k32 = talvane::dsp::onePoleCoefficient (32.0, rate);
    k48 = talvane::dsp::onePoleCoefficient (4.8, rate);
    k2200 = talvane::dsp::onePoleCoefficient (2200.0, rate);
    k900 = talvane::dsp::onePoleCoefficient (900.0, rate);
    const double kappa = 3.0 / std::sqrt (32.0);
    // These scales are the quotients that segmentValue's exact form writes out in full, so a rate
    // or weight changed in one place must change in the other. At 48000 Hz scale63 is about 728,
    // so a flutter depth of 0.0015 swings that sine by about 1.1 samples.
    scale63 = 0.6 * rate / (kTwoPi * 6.3);
    scale97 = 0.4 * rate / (kTwoPi * 9.7);
    wowScale = rate / kTwoPi;
    noiseScale = kappa * rate / 3.141592653589793;
    driftScale = kappa * rate / (kTwoPi * 0.15);
    // Comes last because the starting phases are taken from startSeed, set above.
    reset();
}

// Leaves the target, the coefficients and the random state as they are, so the noise draws
// continue from where they were instead of repeating.
void WowFlutter::reset() noexcept
{
    current = Depths{};
    // The rate takes its target at once; only the other depths glide in from their defaults.
    current.wowRate = target.wowRate;
    // Zero makes the next sample begin a segment, because next counts down before it tests.
    countdown = 0;
    offset = increment = lastValue = segmentStart = 0.0;
    // The seed's low bits spread the starting phases of different chains. Some start beyond one
    // turn, for example 5 * 0.71 = 3.55, and the first control step wraps them. None may start
    // below zero, as wrapRising relies on that.
    wowPhase = (double)(startSeed & 7u) * 0.13;
    phase63 = (double)(startSeed & 3u) * 0.41;
    phase97 = (double)(startSeed & 5u) * 0.71;
    slowNoise = driftNoise = 0.0;
    scrape1 = scrape2 = 0.0;
}

// The depths' glide toward their targets, one control interval.
__attribute__ ((always_inline)) inline void WowFlutter::glideDepths() noexcept
{
    // The difference is taken in float, the product in double and the sum in float again.
    // glidePair keeps these same roundings, so changing one means changing both.
    const auto glide = [this] (float& c, float t) { c += (float)((t - c) * smoothing); };
    glide (current.wowDepth, target.wowDepth);
    glide (current.wowRate, target.wowRate);
    glide (current.noiseFlutter, target.noiseFlutter);
    glide (current.flutter, target.flutter);
    glide (current.scrape, target.scrape);
    glide (current.drift, target.drift);
}

// Scrape is left out because stepOffset adds it by itself, and wowRate because it is a rate and
// not a depth. While this is false the segment value is 0, so the offset glides back to zero and
// the phases and slow noises stand still.
__attribute__ ((always_inline)) inline bool WowFlutter::moving() const noexcept
{
    return current.wowDepth + current.noiseFlutter + current.flutter + current.drift >= 1.0e-7f;
}

// The next segment's end value, after the glides; steps the phases and noises where the depths move.
__attribute__ ((always_inline)) inline double WowFlutter::segmentValue() noexcept
{
    double value = 0.0;
    if (moving())
    {
        const double inc = controlStep;
        // The same r advances the phase and divides the swing below, so the depth stays the peak
        // change of speed at any rate; the lower bound keeps that division away from zero. A depth
        // of 0.014 at 0.45 Hz and 48000 Hz swings about 238 samples each way.
        const double r = std::clamp ((double)current.wowRate, 0.2, 4.0);
        wowPhase = wrap (wowPhase + inc * r);
        phase63 = wrap (phase63 + inc * 6.3);
        phase97 = wrap (phase97 + inc * 9.7);
        // Both draws are made even when the noise depths are 0, first for the slow noise and then
        // for the drift. The pair and four-chain forms draw in the same order, which keeps a
        // chain's random sequence the same whichever form runs it.
        const double wa = random.bipolar();
        const double wb = random.bipolar();
        slowNoise += (wa - slowNoise) * k32;
        driftNoise += (wb - driftNoise) * k48;

        const double kappa = 3.0 / std::sqrt (32.0);
        const double sr = sampleRate;
        // A depth at 0 (Bucket has only drift) skips its sines: its term would be a zero, which leaves the
        // sum as it is, or at worst flips the sign of a zero offset, which the read positions add away.
        if (fastMath)
        {
            // The same sum with sineOfTurn and the constant quotients as products: a few roundings off. The
            // three sines side by side in the lanes of one register.
            const bool anySine = current.flutter != 0.0f || current.wowDepth != 0.0f;
            // The fourth lane is only filler; the order 6.3 Hz, 9.7 Hz, wow is what the indices
            // below rely on.
            const TurnLanes sines = anySine ? sinesOfTurn (TurnLanes{ phase63, phase97, wowPhase, 0.0 }) : TurnLanes{};
            const double flutterFast =
                current.flutter == 0.0f ? 0.0 : current.flutter * (scale63 * sines[0] + scale97 * sines[1]);
            const double wowFast = current.wowDepth == 0.0f ? 0.0 : current.wowDepth * sines[2] * wowScale / r;
            value = flutterFast + wowFast + current.noiseFlutter * slowNoise * noiseScale +
                    current.drift * driftNoise * driftScale;
        }
        // Under fastMath the value is already complete, so these two terms are set to zero without
        // calling std::sin.
        const double flutterTerm = fastMath || current.flutter == 0.0f
                                       ? 0.0
                                       : current.flutter * (0.6 * std::sin (kTwoPi * phase63) * sr / (kTwoPi * 6.3) +
                                                            0.4 * std::sin (kTwoPi * phase97) * sr / (kTwoPi * 9.7));
        const double wowTerm = fastMath || current.wowDepth == 0.0f
                                   ? 0.0
                                   : current.wowDepth * std::sin (kTwoPi * wowPhase) * sr / (kTwoPi * r);
        if (!fastMath)
            value = flutterTerm + wowTerm + current.noiseFlutter * slowNoise * kappa * sr / 3.141592653589793 +
                    current.drift * driftNoise * kappa * sr / (kTwoPi * 0.15);
    }
    return value;
}

// Sets up the segment but does not give a sample: the caller must follow with stepOffset for the
// first of the 32, which is why the countdown is left at 31.
__attribute__ ((always_inline)) inline void WowFlutter::beginSegment (double value) noexcept
{
    // Glide from where the last segment ended to the new value over the next 32 samples.
    countdown = kControlInterval - 1;
    // Starting from lastValue and not from the stepped offset drops the rounding gathered over 32
    // additions. segmentStart is kept for the fast runs, which multiply from it instead of adding
    // up.
    offset = segmentStart = lastValue;
    // From 0 to 3.2 the step is 0.1, and the 32nd sample lands on 3.2.
    increment = (value - lastValue) / kControlInterval;
    lastValue = value;
}

// Advances the glide by one sample. Scrape goes into the result only, not into offset, so it
// cannot pile up along the segment.
__attribute__ ((always_inline)) inline double WowFlutter::stepOffset() noexcept
{
    offset += increment;
    double result = offset;
    if (current.scrape > 1.0e-8f)
    {
        // The gap between the 2200 Hz and the 900 Hz low-pass leaves a band of noise. These
        // filters step once per sample, so unlike the slow noises their cutoffs are not lowered,
        // and they draw from the same generator as the control updates.
        scrape1 += (random.bipolar() - scrape1) * k2200;
        scrape2 += (scrape1 - scrape2) * k900;
        result += current.scrape * (scrape1 - scrape2) * 3.0 * sampleRate / (kTwoPi * 1500.0);
    }
    return result;
}

TALVANE_SIMD_CLONES double WowFlutter::next() noexcept
{
    // Between calls countdown runs from 31 down to 0, and 0 means the segment is used up: the
    // decrement gives -1 and a new one begins. The depths glide first so that the new value uses
    // them.
    if (--countdown < 0)
    {
        glideDepths();
        beginSegment (segmentValue());
    }
    return stepOffset();
}

// glideDepths of two chains in the lanes of registers, each lane with its operations.
__attribute__ ((always_inline)) inline void WowFlutter::glidePair (WowFlutter& a, WowFlutter& b) noexcept
{
    typedef float Floats4 __attribute__ ((vector_size (16)));
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    // The copies below read and write the first four floats as one block, so the order of fields
    // in Depths matters as well as their number.
    static_assert (sizeof (Depths) == 6 * sizeof (float), "six depths side by side");
    // The first four depths of each chain, then both chains' last two.
    const auto glideFour = [](Floats4 c, Floats4 t, Doubles4 k) __attribute__ ((always_inline))
    {
        // The float difference is widened before the multiplication and the product narrowed
        // before the addition, as in glideDepths.
        return c + __builtin_convertvector(widenFour (t - c) * k, Floats4);
    };
    Floats4 cA, tA, cB, tB;
    std::memcpy (&cA, &a.current, sizeof (cA));
    std::memcpy (&tA, &a.target, sizeof (tA));
    std::memcpy (&cB, &b.current, sizeof (cB));
    std::memcpy (&tB, &b.target, sizeof (tB));
    const Floats4 cLast{ a.current.scrape, a.current.drift, b.current.scrape, b.current.drift },
        tLast{ a.target.scrape, a.target.drift, b.target.scrape, b.target.drift };
    const double ka = a.smoothing, kb = b.smoothing;
    cA = glideFour (cA, tA, Doubles4{ ka, ka, ka, ka });
    cB = glideFour (cB, tB, Doubles4{ kb, kb, kb, kb });
    // Lanes 0 and 1 belong to a and lanes 2 and 3 to b, so each half takes its own chain's
    // coefficient.
    const Floats4 last = glideFour (cLast, tLast, Doubles4{ ka, ka, kb, kb });
    std::memcpy (&a.current, &cA, sizeof (cA));
    std::memcpy (&b.current, &cB, sizeof (cB));
    a.current.scrape = last[0];
    a.current.drift = last[1];
    b.current.scrape = last[2];
    b.current.drift = last[3];
}

// segmentValuesPair after its glides.
__attribute__ ((always_inline)) inline void WowFlutter::glidedValuesPair (WowFlutter& a, WowFlutter& b, double& valueA,
                                                                          double& valueB) noexcept
{
    typedef double Doubles2 __attribute__ ((vector_size (16)));
    // A chain at rest must not step its phases or draw noise, so if either rests both go through
    // segmentValue, which tests each alone. Past this point the fast form is used without a test,
    // so both chains must have fastMath set.
    if (!(a.moving() && b.moving()))
    {
        valueA = a.segmentValue();
        valueB = b.segmentValue();
        return;
    }

    const auto both = [] (float x, float y) { return Doubles2{ (double)x, (double)y }; };
    const Doubles2 inc{ a.controlStep, b.controlStep }, rate = both (a.current.wowRate, b.current.wowRate);
    const Doubles2 r = rate < 0.2 ? Doubles2{} + 0.2 : (4.0 < rate ? Doubles2{} + 4.0 : rate); // as std::clamp
    const auto wrapTwo = [] (Doubles2 p) { return Doubles2{ wrap (p[0]), wrap (p[1]) }; };
    const Doubles2 wowPhase = wrapTwo (Doubles2{ a.wowPhase, b.wowPhase } + inc * r),
                   phase63 = wrapTwo (Doubles2{ a.phase63, b.phase63 } + inc * 6.3),
                   phase97 = wrapTwo (Doubles2{ a.phase97, b.phase97 } + inc * 9.7);
    // The phases go back into the chains before the sines are taken, because sinesOf reads them
    // from there.
    a.wowPhase = wowPhase[0];
    b.wowPhase = wowPhase[1];
    a.phase63 = phase63[0];
    b.phase63 = phase63[1];
    a.phase97 = phase97[0];
    b.phase97 = phase97[1];
    // The chains have separate generators, so only the order within a chain matters: slow noise
    // first, then drift.
    const double waA = a.random.bipolar(), wbA = a.random.bipolar();
    const double waB = b.random.bipolar(), wbB = b.random.bipolar();
    Doubles2 slow{ a.slowNoise, b.slowNoise }, drift{ a.driftNoise, b.driftNoise };
    slow += (Doubles2{ waA, waB } - slow) * Doubles2{ a.k32, b.k32 };
    drift += (Doubles2{ wbA, wbB } - drift) * Doubles2{ a.k48, b.k48 };
    a.slowNoise = slow[0];
    b.slowNoise = slow[1];
    a.driftNoise = drift[0];
    b.driftNoise = drift[1];

    const auto sinesOf = [](const WowFlutter& w) __attribute__ ((always_inline))
    {
        const bool anySine = w.current.flutter != 0.0f || w.current.wowDepth != 0.0f;
        return anySine ? sinesOfTurn (TurnLanes{ w.phase63, w.phase97, w.wowPhase, 0.0 }) : TurnLanes{};
    };
    const TurnLanes sA = sinesOf (a), sB = sinesOf (b);
    const Doubles2 flutter = both (a.current.flutter, b.current.flutter),
                   depth = both (a.current.wowDepth, b.current.wowDepth);
    const Doubles2 flutterSum = flutter * (Doubles2{ a.scale63, b.scale63 } * Doubles2{ sA[0], sB[0] } +
                                           Doubles2{ a.scale97, b.scale97 } * Doubles2{ sA[1], sB[1] });
    const Doubles2 wowSum = depth * Doubles2{ sA[2], sB[2] } * Doubles2{ a.wowScale, b.wowScale } / r;
    // The sum is worked out in both lanes and then replaced by a plain zero where the depth is 0,
    // as segmentValue does by skipping the term.
    const Doubles2 flutterFast = flutter == 0.0 ? Doubles2{} : flutterSum;
    const Doubles2 wowFast = depth == 0.0 ? Doubles2{} : wowSum;
    const Doubles2 value =
        flutterFast + wowFast +
        both (a.current.noiseFlutter, b.current.noiseFlutter) * slow * Doubles2{ a.noiseScale, b.noiseScale } +
        both (a.current.drift, b.current.drift) * drift * Doubles2{ a.driftScale, b.driftScale };
    valueA = value[0];
    valueB = value[1];
}

// glideDepths and segmentValue of two moving fast chains in the lanes of registers, each lane with their
// operations in their order; the sines and the draws stay each chain's own.
__attribute__ ((always_inline)) inline void WowFlutter::segmentValuesPair (WowFlutter& a, WowFlutter& b, double& valueA,
                                                                           double& valueB) noexcept
{
    // The depths must glide before the values are taken, as in next, since both the moving test
    // and the terms read the current depths.
    glidePair (a, b);
    glidedValuesPair (a, b, valueA, valueB);
}

namespace
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));
using lanerows::rowAt;
using lanerows::storeRow;
using lanerows::transposeFour;

// p - floor (p) for phases at or above 0 (they start there and only rise), where truncation is the floor.
__attribute__ ((always_inline)) inline Doubles4 wrapRising (Doubles4 p) noexcept
{
    // A negative phase would go wrong here: -0.25 truncates to 0 and stays -0.25, where wrap gives
    // 0.75. The whole part must also fit an int, which holds as phases are wrapped at every step.
    return p - widenFour (__builtin_convertvector(p, Ints4));
}
} // namespace

// segmentValuesPair of chains[0] and [1] and of chains[2] and [3]: where all four move, the four chains' values in
// the lanes of registers, each lane with segmentValuesPair's operations in their order.
__attribute__ ((always_inline)) inline void WowFlutter::segmentValuesFour (WowFlutter* const* chains,
                                                                           double* values) noexcept
{
    // The rows read below (and by beginSegmentsFour).
    static_assert (offsetof (WowFlutter, phase63) == offsetof (WowFlutter, wowPhase) + 8 &&
                       offsetof (WowFlutter, phase97) == offsetof (WowFlutter, wowPhase) + 16 &&
                       offsetof (WowFlutter, slowNoise) == offsetof (WowFlutter, wowPhase) + 24,
                   "the phases and the slow noise side by side");
    // beginSegmentsFour reads and writes these four doubles as one row, starting at offset.
    static_assert (offsetof (WowFlutter, segmentStart) == offsetof (WowFlutter, offset) + 8 &&
                       offsetof (WowFlutter, increment) == offsetof (WowFlutter, offset) + 16 &&
                       offsetof (WowFlutter, lastValue) == offsetof (WowFlutter, offset) + 24,
                   "the glide's state side by side");
    static_assert (offsetof (WowFlutter, k32) == offsetof (WowFlutter, driftNoise) + 8 &&
                       offsetof (WowFlutter, k48) == offsetof (WowFlutter, driftNoise) + 16 &&
                       offsetof (WowFlutter, controlStep) == offsetof (WowFlutter, driftNoise) + 24,
                   "the drift noise and its constants side by side");
    static_assert (offsetof (WowFlutter, scale97) == offsetof (WowFlutter, scale63) + 8 &&
                       offsetof (WowFlutter, wowScale) == offsetof (WowFlutter, scale63) + 16 &&
                       offsetof (WowFlutter, noiseScale) == offsetof (WowFlutter, scale63) + 24,
                   "the fast form's quotients side by side");
    static_assert (offsetof (WowFlutter::Depths, wowRate) == 4 && offsetof (WowFlutter::Depths, noiseFlutter) == 8 &&
                       offsetof (WowFlutter::Depths, flutter) == 12,
                   "the first four depths side by side");
    WowFlutter &a = *chains[0], &b = *chains[1], &c = *chains[2], &d = *chains[3];
    glidePair (a, b);
    glidePair (c, d);
    // The glides are already done, so the fallback enters after them; going through
    // segmentValuesPair here would glide the depths a second time.
    if (!(a.moving() && b.moving() && c.moving() && d.moving()))
    {
        glidedValuesPair (a, b, values[0], values[1]);
        glidedValuesPair (c, d, values[2], values[3]);
        return;
    }
    // Each chain's rows (a chain per register), turned into a field per register and a chain per lane.
    Doubles4 wowPhase = rowAt<Doubles4> (a.wowPhase), phase63 = rowAt<Doubles4> (b.wowPhase),
             phase97 = rowAt<Doubles4> (c.wowPhase), slow = rowAt<Doubles4> (d.wowPhase);
    // Until this call the names do not fit: phase63, for instance, holds all four fields of chain
    // b. Afterwards each register holds the field it is named for, with chains a to d in lanes 0
    // to 3.
    transposeFour (wowPhase, phase63, phase97, slow);
    Doubles4 drift = rowAt<Doubles4> (a.driftNoise), k32 = rowAt<Doubles4> (b.driftNoise),
             k48 = rowAt<Doubles4> (c.driftNoise), inc = rowAt<Doubles4> (d.driftNoise);
    transposeFour (drift, k32, k48, inc);
    Doubles4 scale63 = rowAt<Doubles4> (a.scale63), scale97 = rowAt<Doubles4> (b.scale63),
             wowScale = rowAt<Doubles4> (c.scale63), noiseScale = rowAt<Doubles4> (d.scale63);
    transposeFour (scale63, scale97, wowScale, noiseScale);
    Floats4 depth32 = rowAt<Floats4> (a.current), rate32 = rowAt<Floats4> (b.current),
            noise32 = rowAt<Floats4> (c.current), flutter32 = rowAt<Floats4> (d.current);
    transposeFour (depth32, rate32, noise32, flutter32);
    const Doubles4 driftScale{ a.driftScale, b.driftScale, c.driftScale, d.driftScale },
        driftDepth{ a.current.drift, b.current.drift, c.current.drift, d.current.drift };

    const Doubles4 rate = widenFour (rate32);
    const Doubles4 r = rate < 0.2 ? Doubles4{} + 0.2 : (4.0 < rate ? Doubles4{} + 4.0 : rate); // as std::clamp
    wowPhase = wrapRising (wowPhase + inc * r);
    phase63 = wrapRising (phase63 + inc * 6.3);
    phase97 = wrapRising (phase97 + inc * 9.7);
    // Works on a copy of the four random states; the stepped lanes are put back in the loop at the
    // end, without which every segment would repeat its draws.
    XorshiftLanes rng{ a.random.state, b.random.state, c.random.state, d.random.state };
    const Doubles4 wa = widenFour (bipolarFour (rng));
    const Doubles4 wb = widenFour (bipolarFour (rng));
    slow += (wa - slow) * k32;
    drift += (wb - drift) * k48;
    // Each sine is its lane's own: a chain with neither depth has its terms picked away below.
    const TurnLanes s63 = sinesOfTurn (phase63), s97 = sinesOfTurn (phase97), sWow = sinesOfTurn (wowPhase);
    const Doubles4 flutter = widenFour (flutter32), depth = widenFour (depth32);
    const Doubles4 flutterSum = flutter * (scale63 * s63 + scale97 * s97);
    const Doubles4 wowSum = depth * sWow * wowScale / r;
    const Doubles4 flutterFast = flutter == 0.0 ? Doubles4{} : flutterSum;
    const Doubles4 wowFast = depth == 0.0 ? Doubles4{} : wowSum;
    const Doubles4 value =
        flutterFast + wowFast + widenFour (noise32) * slow * noiseScale + driftDepth * drift * driftScale;
    storeRow (values[0], value);
    WowFlutter* const four[] = { &a, &b, &c, &d };
    // Transposing again turns fields back into one row per chain, ready to be stored. The depths
    // and constants are unchanged here and need no writing back.
    transposeFour (wowPhase, phase63, phase97, slow);
    const Doubles4 rows[] = { wowPhase, phase63, phase97, slow };
    for (int q = 0; q < 4; ++q)
    {
        WowFlutter& w = *four[q];
        storeRow (w.wowPhase, rows[q]);
        w.random.state = rng[q];
        // Stored alone, because the other three doubles of its row are constants.
        w.driftNoise = drift[q];
    }
}

// beginSegment and stepOffset of four chains, none scraping, in lanes; each chain's first offset into first.
__attribute__ ((always_inline)) inline void WowFlutter::beginSegmentsFour (WowFlutter* const* chains,
                                                                           const double* values, double* first) noexcept
{
    Doubles4 offset = rowAt<Doubles4> (chains[0]->offset), start = rowAt<Doubles4> (chains[1]->offset),
             increment = rowAt<Doubles4> (chains[2]->offset), last = rowAt<Doubles4> (chains[3]->offset);
    transposeFour (offset, start, increment, last);
    const Doubles4 value = rowAt<Doubles4> (values[0]);
    // The old end value has to be taken as the start, and used for the increment, before it is
    // replaced by the new one.
    start = last;
    increment = (value - last) / kControlInterval;
    // This is the first sample already, as beginSegment followed by stepOffset gives it, hence a
    // countdown of 31 below.
    offset = last + increment;
    last = value;
    storeRow (first[0], offset);
    transposeFour (offset, start, increment, last);
    const Doubles4 rows[] = { offset, start, increment, last };
    for (int q = 0; q < 4; ++q)
    {
        storeRow (chains[q]->offset, rows[q]);
        chains[q]->countdown = kControlInterval - 1;
    }
}

// Gives the same offsets as n calls of next. After a reset, n = 100 without scrape goes as 1 + 31
// three times, then 1 + 3, and leaves countdown at 28 for the next call.
void WowFlutter::nextRun (double* offsets, int n) noexcept
{
    for (int i = 0; i < n;)
    {
        // Between control updates without scrape, each offset is the one before plus the glide's step.
        const int run = std::min (n - i, countdown);
        // A used-up segment takes one sample through next, which starts the new one; scrape needs
        // its filters stepped and noise drawn for every sample.
        if (run <= 0 || current.scrape > 1.0e-8f)
        {
            offsets[i++] = next();
            continue;
        }
        double o = offset;
        const double step = increment;
        for (int j = 0; j < run; ++j)
        {
            // Adding up step by step, as stepOffset does, keeps the result the same to the last
            // bit wherever the blocks are cut.
            o += step;
            offsets[i + j] = o;
        }
        offset = o;
        countdown -= run;
        i += run;
    }
}

TALVANE_SIMD_CLONES void WowFlutter::nextRunPair (WowFlutter& a, WowFlutter& b, double* offsetsA, double* offsetsB,
                                                  int n) noexcept
{
    for (int i = 0; i < n;)
    {
        // Between control updates at the same samples without scrape, both glides in one loop; else a sample each.
        const int run = std::min (n - i, a.countdown);
        // As n - i is at least 1 here, a run of 0 means a's countdown is used up, and the equality
        // says the same of b.
        if (run <= 0 && a.countdown == b.countdown && a.fastMath && b.fastMath)
        {
            // Both segments end here: their next values side by side.
            double valueA, valueB;
            segmentValuesPair (a, b, valueA, valueB);
            a.beginSegment (valueA);
            b.beginSegment (valueB);
            offsetsA[i] = a.stepOffset();
            offsetsB[i] = b.stepOffset();
            ++i;
            continue;
        }
        // Countdowns that differ stay different, since both move one step per sample round the
        // same 32 values; such a pair goes sample by sample for the whole call.
        if (run <= 0 || a.countdown != b.countdown || a.current.scrape > 1.0e-8f || b.current.scrape > 1.0e-8f)
        {
            offsetsA[i] = a.next();
            offsetsB[i] = b.next();
            ++i;
            continue;
        }
        double oA = a.offset, oB = b.offset;
        const double stepA = a.increment, stepB = b.increment;
        if (a.fastMath && b.fastMath)
        {
            // Counted from the segment's start, so every host block size gives the same offsets.
            const int first = kControlInterval + 1 - a.countdown;
            const double startA = a.segmentStart, startB = b.segmentStart;
            // The two output arrays must not overlap, as the loop is compiled on that promise.
            double* const __restrict toA = offsetsA + i;
            double* const __restrict toB = offsetsB + i;
            for (int j = 0; j < run; ++j)
            {
                toA[j] = startA + stepA * (double)(first + j);
                toB[j] = startB + stepB * (double)(first + j);
            }
            // The offset is kept up to date so that a later stepOffset can go on from here.
            a.offset = offsetsA[i + run - 1];
            b.offset = offsetsB[i + run - 1];
            a.countdown -= run;
            b.countdown -= run;
            i += run;
            continue;
        }
        for (int j = 0; j < run; ++j)
        {
            oA += stepA;
            oB += stepB;
            offsetsA[i + j] = oA;
            offsetsB[i + j] = oB;
        }
        a.offset = oA;
        b.offset = oB;
        a.countdown -= run;
        b.countdown -= run;
        i += run;
    }
}

// Returns true only if the whole block was done four chains at a time, and low and high are
// written only then, if both are given. On false the offsets are still filled, except for n = 0,
// but the caller must find their range itself.
TALVANE_SIMD_CLONES bool WowFlutter::nextRunTwoPairs (WowFlutter* const* chains, double* const* offsets, int n,
                                                      double* low, double* high) noexcept
{
    WowFlutter &a = *chains[0], &b = *chains[1], &c = *chains[2], &d = *chains[3];
    // The four chains' least and greatest offsets so far, extended by x (the first of all sets them).
    Doubles4 least{}, most{};
    const auto extend = [&least, &most ](Doubles4 x, bool firstOfAll) __attribute__ ((always_inline))
    {
        least = firstOfAll ? x : (x < least ? x : least);
        most = firstOfAll ? x : (x > most ? x : most);
    };
    for (int i = 0; i < n;)
    {
        // nextRunPair takes each pair's segment ends together and glides in the fast form exactly where the four
        // share a countdown, all run fast and none scrapes; anywhere else each pair goes its own way from here.
        const int countdown = a.countdown;
        const bool alike = b.countdown == countdown && c.countdown == countdown && d.countdown == countdown &&
                           a.fastMath && b.fastMath && c.fastMath && d.fastMath;
        const bool scraping = a.current.scrape > 1.0e-8f || b.current.scrape > 1.0e-8f || c.current.scrape > 1.0e-8f ||
                              d.current.scrape > 1.0e-8f;
        // Scrape does not matter at a segment's end, where one sample per chain is taken and the
        // draws can still be made together; it does matter for the samples after it.
        if (!alike || (countdown > 0 && scraping))
        {
            nextRunPair (a, b, offsets[0] + i, offsets[1] + i, n - i);
            nextRunPair (c, d, offsets[2] + i, offsets[3] + i, n - i);
            return false;
        }
        if (countdown <= 0)
        {
            alignas (32) double values[4], first[4];
            segmentValuesFour (chains, values);
            // The glides have just moved the scrape depths.
            if (a.current.scrape > 1.0e-8f || b.current.scrape > 1.0e-8f || c.current.scrape > 1.0e-8f ||
                d.current.scrape > 1.0e-8f)
            {
                // Scraping chains need stepOffset for their filters and draws, which
                // beginSegmentsFour leaves out.
                a.beginSegment (values[0]);
                b.beginSegment (values[1]);
                c.beginSegment (values[2]);
                d.beginSegment (values[3]);
                first[0] = a.stepOffset();
                first[1] = b.stepOffset();
                first[2] = c.stepOffset();
                first[3] = d.stepOffset();
            }
            else
                beginSegmentsFour (chains, values, first);
            for (int q = 0; q < 4; ++q)
                offsets[q][i] = first[q];
            extend (rowAt<Doubles4> (first[0]), i == 0);
            ++i;
            continue;
        }
        const int run = std::min (n - i, countdown);
        const int first = kControlInterval + 1 - countdown;
        const double startA = a.segmentStart, startB = b.segmentStart, startC = c.segmentStart, startD = d.segmentStart;
        const double stepA = a.increment, stepB = b.increment, stepC = c.increment, stepD = d.increment;
        double* const __restrict toA = offsets[0] + i;
        double* const __restrict toB = offsets[1] + i;
        double* const __restrict toC = offsets[2] + i;
        double* const __restrict toD = offsets[3] + i;
        // Four samples at a time: the counts are whole numbers well inside a double's, so stepping them by 4 is
        // exact.
        const auto store = [](double* to, Doubles4 v) __attribute__ ((always_inline))
        {
            std::memcpy (to, &v, sizeof (v));
        };
        // With first = 2 the lanes hold 2, 3, 4, 5, then 6, 7, 8, 9; a run of 31 takes seven such
        // groups and leaves three samples to the loop after it.
        Doubles4 counts = Doubles4{ 0.0, 1.0, 2.0, 3.0 } + (double)first;
        int j = 0;
        for (; j + 4 <= run; j += 4)
        {
            store (toA + j, startA + stepA * counts);
            store (toB + j, startB + stepB * counts);
            store (toC + j, startC + stepC * counts);
            store (toD + j, startD + stepD * counts);
            counts += 4.0;
        }
        for (; j < run; ++j)
        {
            const double k = (double)(first + j);
            toA[j] = startA + stepA * k;
            toB[j] = startB + stepB * k;
            toC[j] = startC + stepC * k;
            toD[j] = startD + stepD * k;
        }
        a.offset = toA[run - 1];
        b.offset = toB[run - 1];
        c.offset = toC[run - 1];
        d.offset = toD[run - 1];
        for (WowFlutter* w : { &a, &b, &c, &d })
            w->countdown -= run;
        // A glide's ends, as its loop works them out.
        const Doubles4 starts{ startA, startB, startC, startD }, steps{ stepA, stepB, stepC, stepD };
        // A straight glide has its extremes at its two ends, so comparing the first and last count
        // covers the samples between.
        extend (starts + steps * (double)first, i == 0);
        extend (starts + steps * (double)(first + run - 1), false);
        i += run;
    }
    for (int w = 0; w < 4 && low != nullptr && high != nullptr && n > 0; ++w)
    {
        low[w] = least[w];
        high[w] = most[w];
    }
    return n > 0;
}
} // namespace skerrow
