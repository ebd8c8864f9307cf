// The engine's audio path: each block in chunks, each chunk stage by stage.

#include "shared/dsp/core/ChunkLoop.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"
#include "shared/dsp/reverb/ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace cavorn::dsp
{
using talvane::dsp::Biquad;
using talvane::dsp::decibelsToGainFast;
using talvane::dsp::stepToward;

namespace
{
/** A biquad over a run in place; an identity at rest changes nothing, so it is skipped. */
void filterRun (Biquad& f, float* x, int n) noexcept
{
    if (f.b0 == 1.0f && f.b1 == 0.0f && f.b2 == 0.0f && f.a1 == 0.0f && f.a2 == 0.0f && f.s1 == 0.0f && f.s2 == 0.0f)
        return;
    for (int k = 0; k < n; ++k)
        x[k] = f.process (x[k]);
}

/** The next n values of a ramp, as n calls of getNextValue give them. */
template <typename Ramp> void rampRun (Ramp& ramp, float* out, int n) noexcept
{
    if (!ramp.isSmoothing())
    {
        std::fill (out, out + n, ramp.getTargetValue());
        return;
    }
    // A ramp that ends inside the run returns its target for the remaining samples.
    for (int k = 0; k < n; ++k)
        out[k] = ramp.getNextValue();
}

bool isFiniteSample (float x) noexcept
{
    return std::isfinite (x);
}

/** Mean of the two channels' squares summed over a run, in double, four partial sums so that it vectorises. */
double energy (const float* l, const float* r, int n) noexcept
{
    double part[4] = {};
    int k = 0;
    // Ten samples make two groups of four, and the last two go into the first partial sum.
    for (; k + 4 <= n; k += 4)
        for (int j = 0; j < 4; ++j)
            part[j] += ((double)l[k + j] * l[k + j] + (double)r[k + j] * r[k + j]) * 0.5;
    for (; k < n; ++k)
        part[0] += ((double)l[k] * l[k] + (double)r[k] * r[k]) * 0.5;
    return (part[0] + part[1]) + (part[2] + part[3]);
}
} // namespace

void ReverbEngine::process (juce::AudioBuffer<float>& buffer, const ReverbParams& params) noexcept
{
    // The exchange takes and clears the request in one step, so one stored while the reset runs is
    // kept for the next block. It comes before the empty-block return, so an empty block serves it
    // too.
    if (resetRequested.exchange (0) != 0)
        reset();

    const int n = buffer.getNumSamples();
    const int ch = std::min (buffer.getNumChannels(), 2);
    if (n == 0 || ch == 0)
        return;

    updateParameters (params);

    float* left = buffer.getWritePointer (0);
    // With one channel the right input reads the left one and there is no right output. With two,
    // input and output share memory, so a chunk's input must be copied before its output is
    // written.
    const float* rightIn = ch == 2 ? buffer.getReadPointer (1) : left;
    float* rightOut = ch == 2 ? buffer.getWritePointer (1) : nullptr;
    const float freezeTarget = params.on (ReverbParam::freeze) ? 1.0f : 0.0f;

    BlockMeters meters;
    // Every scratch array holds maxChunk samples, so no chunk may be longer. The position within
    // the block is passed on to place the chunk in the display buffer.
    talvane::dsp::forEachChunk (
        n, [] (int) { return maxChunk; },
        [&] (int at, int length)
        {
            processChunk (left + at, rightIn + at, rightOut != nullptr ? rightOut + at : nullptr, at, length, ch == 1,
                          freezeTarget, meters);
        });

    const int displaySize = (int)wetDisplay.size();
    wetFifo.push (wetDisplay.data(), std::min (n, displaySize));

    if (meters.nonFinite > 0)
        nonFiniteCount.fetch_add (meters.nonFinite, std::memory_order_relaxed);

    // Taken from the envelope at the end of the block: a level of 0.1 with a depth of 12 dB shows
    // 4.8 dB, and from 0.25 upwards the full depth is shown.
    duckReductionDb.publish (std::clamp (4.0f * duckEnvelope, 0.0f, 1.0f) * duckDepthDb);
    freezeAmount.publish (freezeGlide.state);
    inputPeakDb.publishGain (meters.inputPeak);
    outputPeakDb.publishGain (meters.outputPeak);
    const double count = (double)std::max (n, 1);
    // The energy sums already average the two channels, so dividing by the sample count alone
    // gives the mean square.
    inputRmsDb.publishGain (std::sqrt (meters.inputEnergy / count));
    outputRmsDb.publishGain (std::sqrt (meters.outputEnergy / count));
    wetRmsDb.publishGain (std::sqrt (meters.wetEnergy / count));

    hasProcessed = true;
}

void ReverbEngine::processChunk (float* left, const float* rightIn, float* rightOut, int offset, int n, bool mono,
                                 float freezeTarget, BlockMeters& meters) noexcept
{
    // This fills the dry pair, the duck gain and the freeze share that the later stages read, so
    // it has to run first.
    conditionInput (left, rightIn, n, freezeTarget, meters);
    predelayAndColour (n);

    auto& s = scratch;
    // The early reflections take the feed before diffusion and without the freeze share, so new
    // input is still heard through them while the tail is frozen.
    early.process (s.feedL, s.feedR, s.earlyL, s.earlyR, n);

    // Diffusion works on a copy, because the plate and the multitap still need the plain feed.
    std::copy (s.feedL, s.feedL + n, s.diffusedL);
    std::copy (s.feedR, s.feedR + n, s.diffusedR);
    diffusers[0].process (s.diffusedL, n);
    diffusers[1].process (s.diffusedL, n);
    diffusers[2].process (s.diffusedR, n);
    diffusers[3].process (s.diffusedR, n);
    for (int k = 0; k < n; ++k)
    {
        s.diffusedL[k] *= s.keep[k];
        s.diffusedR[k] *= s.keep[k];
    }

    runLateUnits (n);
    finishOutput (left, rightOut, offset, n, mono, meters);
}

TALVANE_SIMD_CLONES void ReverbEngine::conditionInput (const float* left, const float* rightIn, int n,
                                                       float freezeTarget, BlockMeters& meters) noexcept
{
    auto& s = scratch;
    for (int k = 0; k < n; ++k)
    {
        // A NaN let through here would lodge in the delay lines and recursive filters and spoil
        // later output as well. The copies also keep the dry signal for the final mix, after the
        // buffer is overwritten.
        s.dryL[k] = isFiniteSample (left[k]) ? left[k] : 0.0f;
        s.dryR[k] = isFiniteSample (rightIn[k]) ? rightIn[k] : 0.0f;
    }

    float peak = meters.inputPeak;
    for (int k = 0; k < n; ++k)
        peak = std::max ({ peak, std::abs (s.dryL[k]), std::abs (s.dryR[k]) });
    meters.inputPeak = peak;
    meters.inputEnergy += energy (s.dryL, s.dryR, n);

    // The duck follower runs whether or not it ducks: its level is published. Attack or release is picked by
    // bits rather than a branch, which noise would send the wrong way half the time.
    uint32_t attack, release;
    std::memcpy (&attack, &duckAttackCoef, sizeof (attack));
    std::memcpy (&release, &duckReleaseCoef, sizeof (release));
    float envelope = duckEnvelope;
    for (int k = 0; k < n; ++k)
    {
        const float level = std::max (std::abs (s.dryL[k]), std::abs (s.dryR[k]));
        // The comparison gives 1 or 0, so the subtraction yields all ones or all zeros. The next
        // line then keeps the whole bit pattern of one coefficient and none of the other.
        const uint32_t rising = 0u - (uint32_t)(level > envelope);
        const uint32_t bits = (attack & rising) | (release & ~rising);
        float coefficient;
        std::memcpy (&coefficient, &bits, sizeof (coefficient));
        envelope += (level - envelope) * coefficient;
        // This holds a reduction in dB for now; the loop below turns it into a gain.
        s.duckGain[k] = std::clamp (4.0f * envelope, 0.0f, 1.0f) * duckDepthDb;
    }
    duckEnvelope = envelope;
    // A reduction of 0.01 dB or less becomes exactly 1, so a depth of zero leaves the wet signal
    // unscaled.
    for (int k = 0; k < n; ++k)
        s.duckGain[k] = s.duckGain[k] > 0.01f ? decibelsToGainFast (-s.duckGain[k]) : 1.0f;

    // At rest the freeze glide's next step leaves it where it is.
    const float freeze = freezeGlide.state;
    // The share of input let into the late units is one minus the freeze level: 1 when unfrozen, 0
    // when fully frozen.
    if (freeze + (freezeTarget - freeze) * freezeGlide.coefficient == freeze)
        std::fill (s.keep, s.keep + n, 1.0f - freeze);
    else
        for (int k = 0; k < n; ++k)
            s.keep[k] = 1.0f - freezeGlide.process (freezeTarget);
}

void ReverbEngine::predelayAndColour (int n) noexcept
{
    auto& s = scratch;

    // Each read comes right after its sample's write.
    const int at = predelayL.getWriteIndex() + 1;
    const int written = predelayL.getFilled() + 1;
    // The whole chunk is written before any read. Advancing both the position and the filled count
    // by k makes each read see the line as it stood just after sample k was written.
    predelayL.write (s.dryL, n);
    predelayR.write (s.dryR, n);

    if (currentPredelay == targetPredelay)
    {
        // The taps add to their output, so it has to start at zero.
        std::fill (s.feedL, s.feedL + n, 0.0f);
        std::fill (s.feedR, s.feedR + n, 0.0f);
        predelayL.addCubicTap (at, written, currentPredelay, 1.0f, s.feedL, n);
        predelayR.addCubicTap (at, written, currentPredelay, 1.0f, s.feedR, n);
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            // The delay glides by 0.08 of a sample per sample, so a move from 960 to 1440 takes
            // 6000 samples, or 125 ms at 48 kHz. The moving read bends the pitch by up to 8
            // percent meanwhile.
            currentPredelay = stepToward (currentPredelay, targetPredelay, 0.08f);
            const float readAt = std::max (currentPredelay, 1.0f);
            s.feedL[k] = predelayL.readCubicAt (at + k, readAt, written + k);
            s.feedR[k] = predelayR.readCubicAt (at + k, readAt, written + k);
        }
    }

    filterRun (lowCutL, s.feedL, n);
    filterRun (highCutL, s.feedL, n);
    filterRun (lowCutR, s.feedR, n);
    filterRun (highCutR, s.feedR, n);

    if (eraOn)
        for (int k = 0; k < n; ++k)
        {
            s.feedL[k] = eraPre[1].process (eraPre[0].process (s.feedL[k]));
            s.feedR[k] = eraPre[3].process (eraPre[2].process (s.feedR[k]));
        }
}

// Returns how many samples from the start of the chunk the unit should run for, and fills the
// shared unitGain for just those. The caller must use these gains before asking for the next
// unit's.
int ReverbEngine::lateUnitRun (LateUnitGain& g, bool tank, int n) noexcept
{
    // A unit runs on each sample until it is silent and not wanted (tanks and the others word it apart), its
    // gain stepping first; once silent it stays so for the block, as its target stands.
    auto silent = [&g, tank]
    { return tank ? (g.gain < kSilentGain && g.target < 0.5f) : !(g.gain > kSilentGain || g.target > 0.5f); };

    if (g.gain == g.target)
    {
        if (silent())
            return 0;
        std::fill (scratch.unitGain, scratch.unitGain + n, g.gain);
        return n;
    }

    // A full fade takes 120 ms, which is 5760 steps at 48 kHz.
    const float fadeStep = (float)(1.0 / std::max (0.12 * sampleRate, 1.0));
    for (int k = 0; k < n; ++k)
    {
        // Testing before the step lets a unit start from zero, since its target is already 1. If a
        // fade drops below the threshold on sample 19, the next test returns 20, and later chunks
        // return 0 until the unit is wanted again.
        if (silent())
            return k;
        g.gain = stepToward (g.gain, g.target, fadeStep);
        scratch.unitGain[k] = g.gain;
    }
    return n;
}

void ReverbEngine::runLateUnits (int n) noexcept
{
    auto& s = scratch;
    std::fill (s.lateL, s.lateL + n, 0.0f);
    std::fill (s.lateR, s.lateR + n, 0.0f);

    // The gain is applied here as well as on the unit's input. At 0.5 new sound passes at 0.25,
    // while a tail already inside the unit is scaled by the output gain alone.
    auto mixIn = [&s] (int m)
    {
        for (int k = 0; k < m; ++k)
        {
            s.lateL[k] += s.unitOutL[k] * s.unitGain[k];
            s.lateR[k] += s.unitOutR[k] * s.unitGain[k];
        }
    };

    for (size_t t = 0; t < tanks.size(); ++t)
    {
        // When m is less than n, the rest of the chunk gets nothing from this tank.
        const int m = lateUnitRun (tankGains[t], true, n);
        for (int k = 0; k < m; ++k)
        {
            s.unitInL[k] = s.diffusedL[k] * s.unitGain[k];
            s.unitInR[k] = s.diffusedR[k] * s.unitGain[k];
        }
        if (m > 0)
        {
            tanks[t].process (s.unitInL, s.unitInR, s.unitOutL, s.unitOutR, m);
            mixIn (m);
        }
    }

    // Plate and multitap take the undiffused feed.
    auto runUnit = [&] (LateUnitGain& g, auto& unit)
    {
        const int m = lateUnitRun (g, false, n);
        for (int k = 0; k < m; ++k)
        {
            // The freeze share is applied here because the feed, unlike the diffused pair, has not
            // had it yet.
            s.unitInL[k] = s.keep[k] * s.feedL[k] * s.unitGain[k];
            s.unitInR[k] = s.keep[k] * s.feedR[k] * s.unitGain[k];
        }
        if (m > 0)
        {
            unit.process (s.unitInL, s.unitInR, s.unitOutL, s.unitOutR, m);
            mixIn (m);
        }
    };
    runUnit (plateGain, plate);
    runUnit (nonlinGain, nonlin);
}

TALVANE_SIMD_CLONES void ReverbEngine::finishOutput (float* left, float* rightOut, int offset, int n, bool mono,
                                                     BlockMeters& meters) noexcept
{
    auto& s = scratch;
    // Each ramp advances by exactly n values per chunk, even at full bypass, so that all of them
    // stay in step with the samples.
    rampRun (lateGainRamp, s.lateGain, n);
    rampRun (earlyGainRamp, s.earlyGain, n);
    rampRun (widthRamp, s.width, n);
    rampRun (mixRamp, s.mix, n);
    rampRun (outputGainRamp, s.outputGain, n);
    rampRun (bypassRamp, s.bypass, n);

    // The wet pair, in place of the late one.
    float* wetL = s.lateL;
    float* wetR = s.lateR;
    for (int k = 0; k < n; ++k)
    {
        wetL[k] = s.lateGain[k] * s.lateL[k] + s.earlyGain[k] * s.earlyL[k];
        wetR[k] = s.lateGain[k] * s.lateR[k] + s.earlyGain[k] * s.earlyR[k];
    }

    if (eraOn)
        for (int k = 0; k < n; ++k)
        {
            wetL[k] = eraPost[1].process (eraPost[0].process (wetL[k]));
            wetR[k] = eraPost[3].process (eraPost[2].process (wetR[k]));
        }

    filterRun (lowShelfL, wetL, n);
    filterRun (highShelfL, wetL, n);
    filterRun (lowShelfR, wetR, n);
    filterRun (highShelfR, wetR, n);

    for (int k = 0; k < n; ++k)
    {
        const float mid = (wetL[k] + wetR[k]) * 0.5f;
        // Width scales the difference between the channels. For a pair of 1 and 0, width 0 gives
        // 0.5 on both sides, 1 leaves the pair alone and 2 gives 1.5 and -0.5.
        const float side = (wetL[k] - wetR[k]) * 0.5f * s.width[k];
        // Ducking follows the dry level but lowers just the wet pair, so the dry signal keeps its
        // level in the mix.
        wetL[k] = (mid + side) * s.duckGain[k];
        wetR[k] = (mid - side) * s.duckGain[k];
        // The sum is scaled by 0.707, so two equal sides of 0.5 give 0.707. Both sides get the
        // same value, which keeps the meters and the mix below valid for one channel.
        if (mono)
            wetL[k] = wetR[k] = (wetL[k] + wetR[k]) * 0.70710677f;
    }

    // The display ring takes the mean of the pair, and the wet level is that mean's energy.
    const int displaySize = (int)wetDisplay.size();
    // The late units are done with their buffers by now, so these serve again for the display and,
    // further down, for the output. The late pair cannot be reused, as it holds the wet signal.
    float* display = s.unitInL;
    for (int k = 0; k < n; ++k)
        display[k] = (wetL[k] + wetR[k]) * 0.5f;
    // With a display of 500 samples the chunk at offset 448 copies 52, and later chunks copy none.
    if (offset < displaySize)
        std::copy (display, display + std::min (n, displaySize - offset), wetDisplay.data() + offset);
    // Passing the same run twice makes the channel mean equal to the plain square.
    meters.wetEnergy += energy (display, display, n);

    float* outL = s.unitOutL;
    float* outR = s.unitOutR;
    for (int k = 0; k < n; ++k)
    {
        const float xL = s.dryL[k], xR = s.dryR[k];
        const float mix = s.mix[k], gain = s.outputGain[k], bypass = s.bypass[k];
        // The trim scales dry and wet alike, while the bypass fade leads to the untrimmed dry
        // sample.
        const float yL = (mix * wetL[k] + (1.0f - mix) * xL) * gain;
        const float yR = (mix * wetR[k] + (1.0f - mix) * xR) * gain;
        // At full bypass the dry sample is written as it came, bit for bit.
        outL[k] = bypass >= 1.0f ? xL : yL + (xL - yL) * bypass;
        outR[k] = bypass >= 1.0f ? xR : yR + (xR - yR) * bypass;
    }

    int nonFinite = 0;
    for (int k = 0; k < n; ++k)
    {
        // Counting comes before the replacement, which would hide the bad values. After it the
        // host buffer and the output meters receive finite samples.
        nonFinite += isFiniteSample (outL[k]) ? 0 : 1;
        nonFinite += isFiniteSample (outR[k]) ? 0 : 1;
        outL[k] = isFiniteSample (outL[k]) ? outL[k] : 0.0f;
        outR[k] = isFiniteSample (outR[k]) ? outR[k] : 0.0f;
    }
    meters.nonFinite += (juce::uint64)nonFinite;

    // The caller's buffer is overwritten here for the first time, after all reads of this chunk's
    // input.
    std::copy (outL, outL + n, left);
    if (rightOut != nullptr)
        std::copy (outR, outR + n, rightOut);

    float peak = meters.outputPeak;
    for (int k = 0; k < n; ++k)
        peak = std::max ({ peak, std::abs (outL[k]), std::abs (outR[k]) });
    meters.outputPeak = peak;
    meters.outputEnergy += energy (outL, outR, n);
}
} // namespace cavorn::dsp
