// The engine a stage at a time: the loop's reads, machine, filter, drive,
// diffusion, pitch and limiter each run over a stretch of samples no loop read
// reaches into, then the stretch is written to the line. Every sample sees the
// same arithmetic as the per-sample path, so the two sound bit for bit alike.

#include "products/tarrow/dsp/DelayVoice.h"

#include "products/tarrow/dsp/SampleScan.h"
#include "products/tarrow/dsp/Tanh.h"
#include "products/tarrow/dsp/TanhLanes.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace skerrow
{
namespace voiceblock
{
constexpr double kQuarterTurn = 1.5707963267948966;

// beginBlock's break test for samples 1..n - 1 of one channel in a stretch from 0, four samples at a time.
TALVANE_SIMD_CLONES bool breaksAnywhere (const double* loopAt, const double* out1At, const double* out2At, int size,
                                         int n) noexcept
{
    typedef double Doubles4 __attribute__ ((vector_size (32)));
    typedef long long Mask4 __attribute__ ((vector_size (32)));
    const double farthest = (double)(size - 2 * EchoTaps::runLength - 8);
    const Doubles4 far = Doubles4{} + farthest, lane{ 0.0, 1.0, 2.0, 3.0 };
    Mask4 any{};
    int i = 1;
    for (; i + 4 <= n; i += 4)
    {
        Doubles4 loop, out1, out2;
        std::memcpy (&loop, loopAt + i, sizeof (loop));
        std::memcpy (&out1, out1At + i, sizeof (out1));
        std::memcpy (&out2, out2At + i, sizeof (out2));
        any |= ~(loop >= lane + (double)(i + 2)) | ~(out1 < far) | ~(out2 < far);
    }
    bool found = (any[0] | any[1] | any[2] | any[3]) != 0;
    for (; i < n; ++i)
        found |= !(loopAt[i] >= (double)(i + 2)) | !(out1At[i] < farthest) | !(out2At[i] < farthest);
    return found;
}
} // namespace voiceblock

TALVANE_SIMD_CLONES void DelayVoice::stepBlockControls (int n, bool moving) noexcept
{
    auto& k = blockControls;
    Smoothed* const controls20[] = { &feedback, &on,       &driveGain, &driveMix, &level,  &width,
                                     &panLeft,  &panRight, &depthGain, &airCoef,  &airMix, &presence };
    if (!moving)
    {
        // Settled controls hold their values over the block, as does a finished character fade. The arrays kept
        // from the last block stay where they already hold these values far enough.
        const float settled[] = { feedback.current, on.current,       driveGain.current, driveMix.current,
                                  freeze.current,   pitchMix.current, level.current,     width.current,
                                  panLeft.current,  panRight.current, depthGain.current, airCoef.current,
                                  airMix.current,   presence.current };
        static_assert (sizeof (settled) == sizeof (heldValues), "one held value per control");
        if (characterFade == 1.0f && n <= heldCount && std::memcmp (settled, heldValues, sizeof (settled)) == 0)
            return;
        float fade = characterFade;
        if (fade == 1.0f)
            std::fill (k.characterFade, k.characterFade + n, fade);
        else
            for (int i = 0; i < n; ++i)
            {
                fade = std::min (fade + characterFadeStep, 1.0f);
                k.characterFade[i] = fade;
            }
        heldCount = characterFade == 1.0f ? n : 0;
        characterFade = fade;
        std::memcpy (heldValues, settled, sizeof (settled));
        const std::pair<float*, float> held[] = {
            { k.feedback, feedback.current },   { k.on, on.current },
            { k.driveGain, driveGain.current }, { k.driveMix, driveMix.current },
            { k.freeze, freeze.current },       { k.pitchMix, pitchMix.current },
            { k.level, level.current },         { k.width, width.current },
            { k.panLeft, panLeft.current },     { k.panRight, panRight.current },
            { k.depthGain, depthGain.current }, { k.airCoef, airCoef.current },
            { k.airMix, airMix.current },       { k.presence, presence.current }
        };
        for (const auto& [values, value] : held)
            std::fill (values, values + n, value);
        return;
    }

    heldCount = 0;

    for (int i = 0; i < n; ++i)
    {
        characterFade = std::min (characterFade + characterFadeStep, 1.0f);
        k.characterFade[i] = characterFade;
        if (moving)
        {
            for (auto* s : controls20)
                s->step (coef20);
            freeze.step (coef30);
            pitchMix.step (coef30);
        }
        k.feedback[i] = feedback.current;
        k.on[i] = on.current;
        k.driveGain[i] = driveGain.current;
        k.driveMix[i] = driveMix.current;
        k.freeze[i] = freeze.current;
        k.pitchMix[i] = pitchMix.current;
        k.level[i] = level.current;
        k.width[i] = width.current;
        k.panLeft[i] = panLeft.current;
        k.panRight[i] = panRight.current;
        k.depthGain[i] = depthGain.current;
        k.airCoef[i] = airCoef.current;
        k.airMix[i] = airMix.current;
        k.presence[i] = presence.current;
    }
}

void DelayVoice::processBlock (const float* inL, const float* inR, float* outL, float* outR, int n, bool pingPong,
                               bool moving) noexcept
{
    beginBlock (inL, inR, n, pingPong, moving);
    int start = 0;
    for (int s = 0; s < stretchCount; ++s)
    {
        loopBlock (start, stretchEnds[s]);
        start = stretchEnds[s];
    }
    outputBlock (outL, outR, n, pingPong);
}

TALVANE_SIMD_CLONES void DelayVoice::beginBlock (const float* inL, const float* inR, int n, bool pingPong, bool moving,
                                                 bool deferGrains, bool wowGiven, bool rangeGiven) noexcept
{
    stepBlockControls (n, moving);

    auto& k = blockControls;
    auto& left = blockChannels[0];
    auto& right = blockChannels[1];
    const float blendTarget = (pingPong && modernDsp) ? 1.0f : 0.0f;
    // The ramps in locals: the inputs could alias the members, which would keep them in memory.
    float ramp = shortRamp.current, blend = pingPongBlend;
    const float rampTarget = shortRamp.target, rampStep = linear30, blendStep = pingPongStep;
    const bool mono = monoInput;
    // Ramps at their ends stay there (a step adds +0), so the block holds them.
    const bool resting = ramp == rampTarget && blend == blendTarget && !std::signbit (ramp) && !std::signbit (blend);
    const auto takeInput = [&] (int i)
    {
        k.shortRamp[i] = ramp;
        k.pingPongBlend[i] = blend;
        float in[2] = { talvane::dsp::finiteOrZero (inL[i]), talvane::dsp::finiteOrZero (inR[i]) };
        if (blend > 0.0f)
        {
            const float centre = mono ? in[0] : (in[0] + in[1]) * 0.5f;
            for (auto& x : in)
                x += (centre - x) * blend;
        }
        left.in[i] = in[0];
        right.in[i] = in[1];
    };
    for (int i = 0; i < n && resting; ++i)
        takeInput (i);
    for (int i = 0; i < n && !resting; ++i)
    {
        ramp = talvane::dsp::stepToward (ramp, rampTarget, rampStep);
        blend = talvane::dsp::stepToward (blend, blendTarget, blendStep);
        takeInput (i);
    }
    shortRamp.current = ramp;
    pingPongBlend = blend;

    // Fade taps, a latency crossfade or reverse grains on either channel: both plan every read.
    const bool planned = !taps[0].isSimple() || !taps[1].isSimple();
    grainSteps = 0;
    auto& m = wowOffsets;
    if (!wowGiven)
        WowFlutter::nextRunPair (wow[0], wow[1], m[0], m[1], n);
    plannedTaps = { planned, planned };
    blockSamples = n;
    // Fast output reads placed at rest mostly share the loop read's weights and never look at their positions.
    const bool later = !planned && fastOutputs;
    if (!planned)
        EchoTaps::planSimpleRunPair (taps[0], taps[1], lines[0].getSize(), m[0], m[1], left.loopAt, left.out1At,
                                     left.out2At, right.loopAt, right.out1At, right.out2At, n,
                                     deferGrains ? &grainSteps : nullptr, later);
    EchoTaps::RestingPlacement atL, atR;
    const bool restingL = taps[0].lastPlacedAtRest (atL), restingR = taps[1].lastPlacedAtRest (atR);
    outputTapsLater = { later && restingL, later && restingR };
    for (size_t c = 0; c < 2 && !planned && n > 0 && !rangeGiven; ++c)
    {
        offsetRange[c][0] = offsetRange[c][1] = m[c][0];
        rangeOf (m[c], n, offsetRange[c][0], offsetRange[c][1]);
    }
    if (!planned && fastOutputs)
        findSharedReads (n);
    // The nearest loop read and the farthest other read of each sample bound the stretches.
    const bool sameLines = lines[0].getSize() == lines[1].getSize();
    if (planned && sameLines)
        EchoTaps::planRunPair (taps[0], taps[1], lines[0].getSize(), m[0], m[1], tapRuns[0], tapRuns[1], left.loopAt,
                               left.out1At, right.loopAt, right.out1At, n);
    for (size_t c = 0; c < 2 && planned && !sameLines; ++c)
        taps[c].planRun (lines[c].getSize(), m[c], tapRuns[c], blockChannels[c].loopAt, blockChannels[c].out1At, n);
    for (size_t c = 0; c < 2 && planned; ++c)
        std::copy (blockChannels[c].out1At, blockChannels[c].out1At + n, blockChannels[c].out2At);

    // A stretch ends where a loop read of either channel would reach a sample of the stretch itself, or an
    // output read would reach so far back that a later write of the stretch overwrote it.
    const auto breaks = [] (const BlockChannel& ch, int size, int i, int start)
    {
        const double farthest = (double)(size - 2 * blockLength - 8);
        return !(ch.loopAt[i] >= (double)(i - start + 2)) || !(ch.out1At[i] < farthest) || !(ch.out2At[i] < farthest);
    };
    // Most blocks are one stretch: taps placed at rest fit from their offsets' range, others are checked for the
    // whole block first, without an early exit.
    const bool fits = !planned && restingL && restingR &&
                      restingFits (atL, offsetRange[0][0], offsetRange[0][1], lines[0].getSize(), n) &&
                      restingFits (atR, offsetRange[1][0], offsetRange[1][1], lines[1].getSize(), n);
    if (!fits)
    {
        placeOutputTaps (0);
        placeOutputTaps (1);
    }
    const bool split =
        !fits && (voiceblock::breaksAnywhere (left.loopAt, left.out1At, left.out2At, lines[0].getSize(), n) ||
                  voiceblock::breaksAnywhere (right.loopAt, right.out1At, right.out2At, lines[1].getSize(), n));
    if (!split)
    {
        stretchEnds[0] = n;
        stretchCount = 1;
        return;
    }
    int start = 0;
    stretchCount = 0;
    for (int i = 1; i < n; ++i)
        if (breaks (left, lines[0].getSize(), i, start) || breaks (right, lines[1].getSize(), i, start))
        {
            stretchEnds[stretchCount++] = i;
            start = i;
        }
    stretchEnds[stretchCount++] = n;
}

bool DelayVoice::restingFits (const EchoTaps::RestingPlacement& at, double low, double high, int lineSize,
                              int n) noexcept
{
    // Each read lies within a billionth of a sample of its fixed part plus the offset (or is clamped toward the
    // middle of the line): a millionth to spare.
    const double farthest = (double)(lineSize - 2 * blockLength - 8), spare = 1.0e-6;
    return at.loop + low >= (double)(n + 1) + spare && at.lineEnd >= (double)(n + 1) + spare &&
           at.out1 + high < farthest - spare && at.out2 + high < farthest - spare;
}

void DelayVoice::loopBlock (int start, int end) noexcept
{
    loopIntoFilter (start, end);
    LoopFilter::processPair (filters[0], filters[1], blockChannels[0].y + start, blockChannels[1].y + start,
                             end - start);
    loopFromFilter (start, end);
    DelayVoice* const self[] = { this };
    dcBlockEngines<1> (self, start, end);
    loopToLine (start, end);
}

void DelayVoice::loopIntoFilter (int start, int end) noexcept
{
    loopIntoMachines (start, end);
    auto& l = blockChannels[0];
    auto& r = blockChannels[1];
    MachineStage::processPair (machines[0], machines[1], l.scratch + start, r.scratch + start, l.y + start, r.y + start,
                               end - start);
    loopFromMachines (start, end);
}

TALVANE_SIMD_CLONES void DelayVoice::loopIntoMachines (int start, int end) noexcept
{
    auto& k = blockControls;
    const int n = end - start;
    for (size_t c = 0; c < 2; ++c)
    {
        auto& ch = blockChannels[c];
        const int at = lines[c].getWriteIndex(), written = lines[c].getFilled();
        if (plannedTaps[c])
            tapRuns[c].readLoop (lines[c], at, written, start, end, ch.loop, fastLoop);
        else if (fastLoop)
        {
            // Planned apart from the reads, so the output taps can sum with the same weights.
            planLoopReads ((int)c, start, end, at);
            readPlannedOrFast ((int)c, 0, ch.loopAt, ch.loop, start, end, at, written);
        }
        else
        {
            lines[c].readLagrangeRun (at, written, ch.loopAt + start, ch.loop + start, n);
            // The fast output taps' weights still come from the loop tap's positions.
            if (fastOutputs)
                planLoopReads ((int)c, start, end, at);
        }
        for (int i = start; i < end; ++i)
        {
            const float x = 0.0f + 1.0f * ch.loop[i];
            const float frozen = k.freeze[i];
            const float fb = k.feedback[i];
            // The loop gain per pass (two echoes) is fb^2; frozen it is exactly 1 and no input enters.
            ch.scratch[i] = (fb * fb * (1.0f - frozen) + frozen) * x + (1.0f - frozen) * ch.in[i] * k.on[i];
        }
    }
}

TALVANE_SIMD_CLONES void DelayVoice::loopFromMachines (int start, int end) noexcept
{
    auto& k = blockControls;
    for (size_t c = 0; c < 2; ++c)
    {
        auto& ch = blockChannels[c];
        for (int i = start; i < end && k.characterFade[i] < 1.0f; ++i)
        {
            const float old = fadingMachines[c].process (ch.scratch[i]);
            const double angle = k.characterFade[i] * voiceblock::kQuarterTurn;
            ch.y[i] = (float)(std::cos (angle) * old + std::sin (angle) * ch.y[i]);
        }
        // Held with no freeze, the product with 1 - 0 leaves each difference as it is.
        const bool unfrozen = heldCount >= end && k.freeze[start] == 0.0f;
        for (int i = start; i < end && unfrozen; ++i)
            ch.y[i] = ch.scratch[i] + (ch.y[i] - ch.scratch[i]);
        for (int i = start; i < end && !unfrozen; ++i)
            ch.y[i] = ch.scratch[i] + (ch.y[i] - ch.scratch[i]) * (1.0f - k.freeze[i]);
    }
}

void DelayVoice::loopFromFilter (int start, int end) noexcept
{
    const bool inPlace = loopIntoDiffusion (start, end);
    float* const l = inPlace ? blockChannels[0].y : blockChannels[0].scratch;
    float* const r = inPlace ? blockChannels[1].y : blockChannels[1].scratch;
    Diffuser::processPair (loopDiffusers[0], loopDiffusers[1], l + start, r + start, end - start);
    loopFromDiffusion (start, end, !inPlace);
}

TALVANE_SIMD_CLONES bool DelayVoice::loopIntoDiffusion (int start, int end) noexcept
{
    auto& k = blockControls;
    const int n = end - start;
    const bool inPlace = !voiceblock::anyAbove (k.shortRamp + start, n, 0.0f);
    // Held controls hold one drive mix over the stretch.
    const bool driven =
        heldCount >= end ? k.driveMix[start] > 0.0001f : voiceblock::anyAbove (k.driveMix + start, n, 0.0001f);
    for (size_t c = 0; c < 2; ++c)
    {
        auto& ch = blockChannels[c];
        if (!driven)
        {
            if (!inPlace)
                std::copy (ch.y + start, ch.y + end, ch.scratch + start);
            continue;
        }
        // scaled: the saturation over the drive's gain.
        const auto apply = [&k, &ch, inPlace ](int i, float scaled) __attribute__ ((always_inline))
        {
            const float y = ch.y[i];
            const float driven = y + (scaled - y) * k.driveMix[i] * (1.0f - k.freeze[i]);
            const float out = k.driveMix[i] > 0.0001f ? driven : y;
            ch.y[i] = out;
            if (!inPlace)
                ch.scratch[i] = out;
        };
        if (!fastLoop)
        {
            // The drive's saturation in lanes over the stretch, then applied where the drive is in.
            for (int i = start; i < end; ++i)
                ch.scratch[i] = ch.y[i] * k.driveGain[i];
            tanhBlock (ch.scratch + start, ch.scratch + start, n);
            for (int i = start; i < end; ++i)
                apply (i, ch.scratch[i] / k.driveGain[i]);
            continue;
        }
        // The fast saturation and its mix in one pass, eight samples at a time (each lane with a sample's
        // operations).
        typedef float Floats8 __attribute__ ((vector_size (32)));
        typedef int Ints8 __attribute__ ((vector_size (32)));
        const auto load = [](const float* x) __attribute__ ((always_inline))
        {
            Floats8 v;
            std::memcpy (&v, x, sizeof (v));
            return v;
        };
        // Controls held over the stretch (so the drive is in at every sample) and no freeze: each sample is
        // driven, and the product with 1 - 0 leaves its mix as it is.
        const bool held = heldCount >= end && k.freeze[start] == 0.0f;
        const auto pass = [&](auto keepScratch, auto isHeld) __attribute__ ((always_inline))
        {
            constexpr bool h = decltype (isHeld)::value;
            const Floats8 heldGain = Floats8{} + k.driveGain[start], heldMix = Floats8{} + k.driveMix[start];
            int i = start;
            for (; i + 8 <= end; i += 8)
            {
                const Floats8 y = load (ch.y + i), g = h ? heldGain : load (k.driveGain + i),
                              mix = h ? heldMix : load (k.driveMix + i);
                const Floats8 scaled = tanhFastOver (y * g, g);
                Floats8 out;
                if constexpr (h)
                    out = y + (scaled - y) * mix;
                else
                {
                    const Floats8 driven = y + (scaled - y) * mix * (1.0f - load (k.freeze + i));
                    const Ints8 in = mix > 0.0001f;
                    out = (Floats8)((in & (Ints8)driven) | (~in & (Ints8)y));
                }
                std::memcpy (ch.y + i, &out, sizeof (out));
                if constexpr (decltype (keepScratch)::value)
                    std::memcpy (ch.scratch + i, &out, sizeof (out));
            }
            for (; i < end; ++i)
                apply (i, tanhFastOver (ch.y[i] * k.driveGain[i], k.driveGain[i]));
        };
        if (inPlace && held)
            pass (std::false_type{}, std::true_type{});
        else if (inPlace)
            pass (std::false_type{}, std::false_type{});
        else
            pass (std::true_type{}, std::false_type{});
    }
    return inPlace;
}

TALVANE_SIMD_CLONES void DelayVoice::loopFromDiffusion (int start, int end, bool fromScratch, bool withPitch) noexcept
{
    auto& k = blockControls;
    for (size_t c = 0; c < 2 && fromScratch; ++c)
    {
        auto& ch = blockChannels[c];
        for (int i = start; i < end; ++i)
        {
            const float diffused = ch.scratch[i];
            ch.y[i] = k.shortRamp[i] > 0.0f ? diffused + (ch.y[i] - diffused) * k.shortRamp[i] : diffused;
        }
    }
    if (withPitch)
        PitchShifter::processRunPair (shifters[0], shifters[1], blockChannels[0].y + start, blockChannels[1].y + start,
                                      k.pitchMix + start, end - start);
}

TALVANE_SIMD_CLONES void DelayVoice::loopToLine (int start, int end) noexcept
{
    const int n = end - start;
    int at[2], written[2];
    for (size_t c = 0; c < 2; ++c)
    {
        auto& ch = blockChannels[c];
        auto& line = lines[c];
        at[c] = line.getWriteIndex();
        written[c] = line.getFilled();
        line.write (ch.y + start, n);

        // The output taps read the line as it stood at their sample; their gains wait for outputSides.
        if (plannedTaps[c])
            tapRuns[c].readOutputs (line, at[c], written[c], start, end, ch.out1, ch.out2, fastLoop);
        else if (fastOutputs)
            readOutputTaps ((int)c, start, end, at[c], written[c]);
        else
        {
            line.readLagrangeRun (at[c], written[c], ch.out1At + start, ch.out1 + start, n);
            line.readLagrangeRun (at[c], written[c], ch.out2At + start, ch.out2 + start, n);
        }
    }
}

} // namespace skerrow
