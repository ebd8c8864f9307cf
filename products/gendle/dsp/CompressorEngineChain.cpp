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
// step of OPTO's level, the knee itself), the usual one is taken with the
// tests that it holds folded into one mask beside it, and the sample is taken
// again the careful way where one fails. Four samples run in a step; their
// output, and the next four's input levels, are worked out beside the chain.

#include "products/gendle/dsp/CompressorChainLevels.h"
#include "products/gendle/dsp/CompressorDetectorLanes.h"
#include "products/gendle/dsp/CompressorEngine.h"
#include "products/gendle/dsp/CompressorEngineGroup.h"
#include "products/gendle/dsp/CompressorLanes.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>

// Lanes: left, right, linked, linked (a mono part runs its one channel in the left and right lanes alike and
// keeps only the left's state).
template <int Mode, int n, bool FullLink>
[[gnu::always_inline]] inline void CompressorEngine::detectFedBack (int m, const ChunkPlan& part,
                                                                    float* const* channels) noexcept
{
    using namespace compressor_chain;
    using compressor_loop::towards;
    constexpr bool opto = Mode == modeOpto;
    auto& s = scratch;
    const auto curve = compressor_loop::CurveConstants::of<Mode> (part.curve);
    const float link = part.link;
    constexpr bool fullLink = FullLink;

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

    // Four samples' input and its level (which the output's level is the gain and the colour's share above), in the
    // lanes the loop takes them in: the first four's here, each next four's in the loop, beside the samples that
    // wait on each other.
    using compressor_loop::loadLanes;
    const auto levelsOfGroup = [&s, optoOffset] (int first)
    {
        Lanes left = loadLanes (s.input[0] + first), right = loadLanes (s.input[n > 1 ? 1 : 0] + first);
        Lanes leftDb, rightDb;
        if constexpr (n > 1)
        {
            const EightLanes both = __builtin_shufflevector (absOf (left), absOf (right), 0, 1, 2, 3, 4, 5, 6, 7);
            EightLanes bothDb;
            decibelsShortScaledOf<EightLanes, EightLaneInts> (both, bothDb);
            leftDb = __builtin_shufflevector (bothDb, bothDb, 0, 1, 2, 3);
            rightDb = __builtin_shufflevector (bothDb, bothDb, 4, 5, 6, 7);
        }
        else
            leftDb = rightDb = decibelsShortScaled (absOf (left));
        if constexpr (opto)
        {
            leftDb += optoOffset;
            rightDb += optoOffset;
        }
        compressor_loop::transpose (left, right, leftDb, rightDb);
        _mm_store_ps (s.chainIn[first], (__m128)left);
        _mm_store_ps (s.chainIn[first + 1], (__m128)right);
        _mm_store_ps (s.chainIn[first + 2], (__m128)leftDb);
        _mm_store_ps (s.chainIn[first + 3], (__m128)rightDb);
    };
    Lanes loudest = splat (0.0f);
    for (int j = 0; j < m; j += 4)
        loudest =
            maxOf (loudest, maxOf (absOf (loadLanes (s.input[0] + j)), absOf (loadLanes (s.input[n > 1 ? 1 : 0] + j))));
    if (m > 0)
        levelsOfGroup (0);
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
    const bool loud = everySampleCareful || !allOf (loudest <= 7.5f);
    bool nearMute = anyOf (wholeOctaves < -16.0f), clampsNear = loud || nearMute;
    // Four samples' deepest gain in dB so far (rows past m hold 0; each row holds the left and right gains twice)
    // and, where the group's output takes the long way, their gains from the loop's rows to each channel's.
    const auto gainsOfGroup = [&s, &gainLeast] (int first, bool intoChannels)
    {
        Lanes rows[4];
        for (int r = 0; r < 4; ++r)
            rows[r] = (Lanes)_mm_load_ps (s.chainGainDb[first + r]);
        gainLeast = minOf (gainLeast, minOf (minOf (rows[0], rows[1]), minOf (rows[2], rows[3])));
        if (!intoChannels)
            return;
        compressor_loop::transpose (rows[0], rows[1], rows[2], rows[3]);
        _mm_store_ps (s.gainDb[0] + first, (__m128)rows[0]);
        _mm_store_ps (s.gainDb[1] + first, (__m128)rows[1]);
    };
    // Whether every sample of the current four went the short way (listening, the output is the detector's input).
    const bool listen = cell.scListen;
    bool shortGroup = !listen;

    // One sample of the loop.
    const auto sampleAt = [&](int j) __attribute__ ((always_inline))
    {
        // The usual sample first, each of its cases' tests folded into one mask that a single branch reads at the
        // end: where one fails, the sample is taken again below the careful way, from the same state (the stores
        // it made are written over). Its values are the careful way's where they all hold.
        bool done = false;
        if (__builtin_expect (!clampsNear, 1))
        {
            const Lanes x = maxOf (heard, __builtin_shuffle (heard, LaneInts{ 0, 1, 1, 0 }));
            LaneInts holds = opto ? (heard >= floorDb) & (heard <= 40.0f) : heard >= floorDb;
            Lanes h, newLevel, newFast, newSlow;
            if constexpr (opto)
            {
                const Lanes held = level, r = 1.0f / (held + 16.0f);
                const Lanes w = r * (10.8f / kDbPerOctave), wr = w * r;
                const Lanes h0 = ((held * (-0.8f / kDbPerOctave) + -6.2f / kDbPerOctave) - w) - wholeOctaves;
                const Lanes h1 = -0.8f / kDbPerOctave + wr;
                const Lanes dFast = fast - x, dSlow = slow - x;
                const Lanes fastStep = dFast * select (x > fast, fastAttackStep, fastReleaseStep);
                const Lanes slowStep = dSlow * select (x > slow, slowAttackStep, slowReleaseStep);
                const Lanes step = fastStep + slowStep;
                newFast = fast + fastStep * (1.0f / 0.55f);
                newSlow = slow + slowStep * (1.0f / 0.45f);
                newLevel = 0.55f * newFast + 0.45f * newSlow;
                holds &= (newLevel > lineFrom) & (absOf (step) <= 1.0f / 64.0f);
                h = h0 + h1 * step;
            }
            else
            {
                const LaneInts rising = x > level;
                const Lanes la = level * attack, lr = level * release;
                newLevel = x + (level - x) * select (rising, attack, release);
                holds &= newLevel > lineFrom;
                h = (rising ? x * attackLine : x * releaseLine) +
                    (rising ? (la + k.offset) * k.line - wholeOctaves : (lr + k.offset) * k.line - wholeOctaves);
            }
            const Lanes newGain = h + wholeOctaves;
            Lanes f = __builtin_shuffle (h, LaneInts{ 2, 2, 2, 2 });
            if constexpr (!fullLink)
                f = __builtin_shuffle (h, LaneInts{ 0, 1, 0, 1 }) * (1.0f - link) +
                    __builtin_shuffle (h, LaneInts{ 2, 3, 2, 3 }) * link;
            holds &= absOf (f) <= 0.5f;
            const Lanes g = f + wholeOctaves;
            const Lanes gDb = g * kDbPerOctave;
            _mm_store_ps (s.chainGainDb[j], (__m128)gDb);
            const Lanes sample = (Lanes)_mm_load_ps (s.chainIn[j]);
            const Lanes scaledIn = __builtin_shuffle (sample, LaneInts{ 0, 1, 0, 1 }) * octaves;
            const Lanes power = exp2Fraction (f);
            const Lanes levelDb = __builtin_shuffle (sample, LaneInts{ 2, 3, 2, 3 }) + gDb;
            Lanes y;
            LaneInts usual;
            const Lanes newHeard = colouredLevelDbShort<Mode> (power, scaledIn, f, g, levelDb, drive, false, y, usual);
            _mm_store_ps (s.chainOut[j], (__m128)__builtin_shuffle (y, newHeard - levelDb, LaneInts{ 0, 1, 4, 5 }));
            if (__builtin_expect (allOf (holds & usual), 1))
            {
                if constexpr (opto)
                {
                    fast = newFast;
                    slow = newSlow;
                    memory = towards (memory, worked, select (worked > memory, memoryRise, memoryFall));
                    worked = maxOf (newGain * -kDbPerOctave, zero);
                }
                else
                {
                    const Lanes busy = select (previous < -0.5f, splat (1.0f), zero);
                    activity = towards (activity, busy, select (busy > activity, activityRise, activityFall));
                    previous = newGain * kDbPerOctave;
                }
                level = newLevel;
                gain = newGain;
                heard = newHeard;
                done = true;
            }
        }
        if (!done)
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
            if constexpr (!fullLink)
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
            LaneInts usualLanes;
            heard = colouredLevelDbShort<Mode> (power, scaledIn, f, g, levelDb, drive, clampsNear, y, usualLanes);
            const bool usual = allOf (usualLanes);
            if (__builtin_expect (!usual, 0))
                heard = __builtin_shuffle (colouredLevelDb<Mode> (power, scaledIn, g, k), LaneInts{ 0, 1, 0, 1 }) +
                        optoOffset;
            // The output is y times the colour's share of its level (the short way's), unless a sample went the long
            // way.
            const Lanes share = heard - levelDb;
            _mm_store_ps (s.chainOut[j], (__m128)__builtin_shuffle (y, share, LaneInts{ 0, 1, 4, 5 }));
            shortGroup = shortGroup && usual;
        }
    };

    // Four samples at a time, then the output of those four, which nothing here waits on.
    int j = 0;
    for (; j + 4 <= m; j += 4)
    {
        sampleAt (j);
        sampleAt (j + 1);
        sampleAt (j + 2);
        sampleAt (j + 3);
        if (j + 4 < m)
            levelsOfGroup (j + 4);
        gainsOfGroup (j, !shortGroup);
        shortGroup ? colourAndMixShortGroup<n> (channels, j, m) : colourAndMixGroup<Mode, n, true> (channels, j, m);
        shortGroup = !listen;
    }
    if (j < m)
    {
        for (; j < m; ++j)
            sampleAt (j);
        for (; (j & 3) != 0; ++j)
            _mm_store_ps (s.chainGainDb[j], _mm_setzero_ps());
        gainsOfGroup (m & ~3, !shortGroup);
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
    // Fully linked (the default) takes the linked lane's gain alone, in a build of its own.
    const bool stereo = n > 1, linked = part.link == 1.0f;
    switch (mode)
    {
    case modeFet:
        if (stereo)
            linked ? detectFedBack<modeFet, 2, true> (m, part, channels)
                   : detectFedBack<modeFet, 2, false> (m, part, channels);
        else
            linked ? detectFedBack<modeFet, 1, true> (m, part, channels)
                   : detectFedBack<modeFet, 1, false> (m, part, channels);
        break;
    case modeOpto:
        if (stereo)
            linked ? detectFedBack<modeOpto, 2, true> (m, part, channels)
                   : detectFedBack<modeOpto, 2, false> (m, part, channels);
        else
            linked ? detectFedBack<modeOpto, 1, true> (m, part, channels)
                   : detectFedBack<modeOpto, 1, false> (m, part, channels);
        break;
    default:
        if (stereo)
            linked ? detectFedBack<modeTube, 2, true> (m, part, channels)
                   : detectFedBack<modeTube, 2, false> (m, part, channels);
        else
            linked ? detectFedBack<modeTube, 1, true> (m, part, channels)
                   : detectFedBack<modeTube, 1, false> (m, part, channels);
        break;
    }
}
