/*
 * Turns one chunk of audio at a time into a band-limited gain reduction, in place. The detector
 * measures a mono or side mix, its request is capped to a commanded depth, and that depth drives
 * either a per-bin spectral mask or time-domain filters. Both paths share the commanded depth and
 * the attack and release coefficients, but each smooths in its own terms: linear bin gains for the
 * mask, decibels for the filters. Call prepare first, then setParameters and beginBlock for each
 * block, then process for its chunks. A change of path or topology is only requested in
 * beginBlock; the swap itself happens inside the crossfade, at zero gain.
 */
#include "products/sibbet/dsp/SibbetEngine.h"

#include "products/sibbet/dsp/SpectralMath.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>

namespace sibbet::engine
{
namespace
{
constexpr int smoothStyle = 0;
constexpr int stereoModeStereo = 0;
constexpr int stereoModeMid = 1;
constexpr int stereoModeSides = 2;
} // namespace

SibbetEngine::SibbetEngine()
{
    targetMask.fill (1.0f);
    appliedMask.fill (1.0f);
    for (auto& frames : channelFrames)
        frames.setFrameCallback ([this] (float* spectrum) { applySpectralGain (spectrum); });
}

void SibbetEngine::prepare (double newSampleRate, int maxBlockSize, int)
{
    sampleRate = newSampleRate;
    detectorChain.prepare (sampleRate, false);
    for (auto& frames : channelFrames)
        frames.setFrameCallback ([this] (float* spectrum) { applySpectralGain (spectrum); });

    juce::ignoreUnused (maxBlockSize);
    for (int c = 0; c < 2; ++c)
    {
        lowPassLo[(size_t)c].type = lowPassHi[(size_t)c].type = LinkwitzRiley::lowpass;
        highPassLo[(size_t)c].type = highPassHi[(size_t)c].type = LinkwitzRiley::highpass;
        allPassHi[(size_t)c].type = LinkwitzRiley::allpass;
        for (auto* bank : { &lowPassLo, &highPassLo, &lowPassHi, &highPassHi, &allPassHi })
            (*bank)[(size_t)c].cutoff = -1.0f; // a new rate: the next cutoff recomputes
    }

    workMix.fill (0.0f);
    workProcessed.fill (0.0f);
    workOther.fill (0.0f);
    workRemoved.fill (0.0f);
    otherDelay.fill (0.0f);
    // setParameters turns band edges into bins with this width, so it has to run again after a
    // change of rate. 48000 / 256 gives 187.5 Hz.
    binWidth = (float)(sampleRate / FrameProcessor::fftLength);
    shelfGain = shelfCutoff = -1.0f; // a new rate: the next chunk designs the shelf again

    detectorChain.resetRunningValues();
    targetMask.fill (1.0f);
    // The default key has style -1, which no real style matches, so the first Precise chunk builds
    // its mask. The key holds no bin width, so a new rate relies on this reset.
    targetKey = MaskKey{};
    appliedMask.fill (1.0f);
    resetPathHistory();
    otherDelayIndex = 0;
    commandedDepthDb = liveDepthDb = 0.0f;
    currentLive = pendingLive = false;
    fadeState = idle;
    fadePosition = 1.0f;
    // The next beginBlock then adopts its path and style at once, with no fade.
    initialised = false;
    publisher.reset();
}

// Clears the signal memory of both paths, whichever is active. Masks, depths and the fade state
// stay, because applyCrossfade calls this in the middle of a stream.
void SibbetEngine::resetPathHistory() noexcept
{
    for (auto& frames : channelFrames)
        frames.reset();
    for (auto& shelf : shelves)
        shelf.reset();
    for (auto* bank : { &lowPassLo, &highPassLo, &lowPassHi, &highPassHi, &allPassHi })
        for (auto& filter : *bank)
            filter.reset();
}

void SibbetEngine::setParameters (const EngineParams& p) noexcept
{
    params = p;
    detectorChain.setParams (p);
    detectorChain.setBand (p.bandLoHz, p.bandHiHz);
    bandLowBin = DetectorChain::lowBinFor (p.bandLoHz, binWidth);
    // Takes the low bin just computed, so the two lines must keep their order.
    bandHighBin = DetectorChain::highBinFor (p.bandHiHz, binWidth, bandLowBin);
}

void SibbetEngine::beginBlock (bool live) noexcept
{
    // Each 50 units of speed halve both times. At speed 50 with zero trims, attack is 0.4 ms and
    // release 5 ms, both inside their clamps.
    const float k = std::exp2 (-params.speed / 50.0f);
    const float attackMs =
        std::clamp (0.8f * k * std::exp2 (params.attackTrim / 50.0f), 0.2f, params.legacyTimes ? 2.0f : 3.2f);
    const float releaseMs = std::clamp (10.0f * k * std::exp2 (params.releaseTrim / 50.0f),
                                        params.legacyTimes ? 4.0f : 2.5f, params.legacyTimes ? 30.0f : 40.0f);
    // The coefficients step once per chunk, not per sample. 48 samples at 48 kHz last 1 ms, so 0.4
    // ms gives exp(-2.5), about 0.08, and 5 ms gives exp(-0.2), about 0.82. A smaller coefficient
    // moves faster, and a chunk shorter than 48 samples still takes a full step.
    const double chunkSeconds = chunkSize / sampleRate;
    attackCoef = (float)std::exp (-chunkSeconds / (attackMs * 0.001));
    releaseCoef = (float)std::exp (-chunkSeconds / (releaseMs * 0.001));

    const int style = params.style;
    if (!initialised)
    {
        currentLive = pendingLive = live;
        currentLiveStyle = pendingLiveStyle = style;
        initialised = true;
        return;
    }

    // Split and Surgical share the band split; only Smooth changes the topology.
    const bool topologyChange = live != currentLive || (live && currentLive && style != currentLiveStyle &&
                                                        (style == smoothStyle || currentLiveStyle == smoothStyle));
    // A request that comes during the fade-in only updates the pending values. Once the fade is
    // idle, the next block compares again and starts a new fade if the request still differs.
    if (topologyChange)
    {
        pendingLive = live;
        pendingLiveStyle = style;
        if (fadeState == idle)
            fadeState = fadingOut;
    }
    else if (fadeState == idle)
    {
        // No fade is needed here: Split and Surgical run the same Live filters, and on the Precise
        // path a new style reaches the sound through the smoothed mask.
        currentLiveStyle = style;
    }
}

TALVANE_SIMD_CLONES void SibbetEngine::process (float* const* channels, int numChannels, int offset, int count,
                                                float* const* removed) noexcept
{
    // The work buffers hold chunkSize samples, so a larger count is cut to 48 and the rest is left
    // untouched.
    const int n = std::clamp (count, 0, chunkSize);
    float* left = channels[0] + offset;
    float* right = numChannels > 1 ? channels[1] + offset : nullptr;
    const bool sides = params.stereoMode == stereoModeSides;

    for (int i = 0; i < n; ++i)
        workMix[(size_t)i] =
            right != nullptr ? (sides ? (left[i] - right[i]) : (left[i] + right[i])) * 0.5f : (sides ? 0.0f : left[i]);
    // Must run before the depth is computed, which reads this chunk's levels. With a band level of
    // -30 dB, a held voice of -36 dB and an offset of -10, the cap is 16 dB, so a request of 20
    // becomes 16.
    detectorChain.process (workMix.data(), n);

    // Never more than 10 dB above the band's excess over the held voice.
    commandedDepthDb =
        std::min (detectorChain.reductionDb(),
                  std::max (0.0f, detectorChain.bandLevelDb() - detectorChain.voiceHoldDb() - params.depthCapOffsetDb));

    if (!currentLive)
    {
        buildTargetMask();
        for (size_t i = 0; i < appliedMask.size(); ++i)
        {
            // A falling gain means more reduction, so it takes the attack coefficient. From 1.0
            // towards 0.5 with a coefficient of 0.08, one chunk lands at 0.54.
            const float c = appliedMask[i] > targetMask[i] ? attackCoef : releaseCoef;
            appliedMask[i] = (1.0f - c) * targetMask[i] + c * appliedMask[i];
        }
    }

    // Mirrors the test in applySpectralGain, apart from its minimum depth; change both together.
    const bool unlinked =
        params.channelLink < 99.5f && params.style != smoothStyle && params.stereoMode == stereoModeStereo;
    publisher.publish (detectorChain, appliedMask, commandedDepthDb, binWidth, !currentLive, unlinked);

    if (right != nullptr && (params.stereoMode == stereoModeMid || params.stereoMode == stereoModeSides))
    {
        const bool midFocus = params.stereoMode == stereoModeMid;
        for (int i = 0; i < n; ++i)
        {
            const float mid = (left[i] + right[i]) * 0.5f;
            const float side = (left[i] - right[i]) * 0.5f;
            workProcessed[(size_t)i] = midFocus ? mid : side;
            workOther[(size_t)i] = midFocus ? side : mid;
        }

        const bool wantsRemoved = removed != nullptr;
        // The focused part uses channel 0's history, which also lets processLive advance its
        // depth. Channel 1's filters and frames stay idle in this mode.
        processChannel (workProcessed.data(), n, 0, wantsRemoved ? workRemoved.data() : nullptr);
        if (wantsRemoved)
            for (int i = 0; i < n; ++i)
            {
                removed[0][offset + i] = workRemoved[(size_t)i];
                // Follows the decoding below: mid enters both channels alike, side enters the
                // right one negated.
                removed[1][offset + i] = midFocus ? workRemoved[(size_t)i] : -workRemoved[(size_t)i];
            }

        // The processed part comes out 191 samples late on the Precise path.
        if (!currentLive)
            for (int i = 0; i < n; ++i)
            {
                // Reading a slot before overwriting it delays by the full buffer length. The index
                // carries over between chunks, so the untouched part stays aligned with the
                // processed one.
                const float delayed = otherDelay[(size_t)otherDelayIndex];
                otherDelay[(size_t)otherDelayIndex] = workOther[(size_t)i];
                otherDelayIndex = (otherDelayIndex + 1) % preciseLatency;
                workOther[(size_t)i] = delayed;
            }

        for (int i = 0; i < n; ++i)
        {
            // Undoes the split exactly: left 0.6 and right 0.2 give mid 0.4 and side 0.2, and 0.4
            // + 0.2 and 0.4 - 0.2 give them back.
            const float mid = midFocus ? workProcessed[(size_t)i] : workOther[(size_t)i];
            const float side = midFocus ? workOther[(size_t)i] : workProcessed[(size_t)i];
            left[i] = mid + side;
            right[i] = mid - side;
        }
    }
    else
    {
        float* removedLeft = removed != nullptr ? removed[0] + offset : nullptr;
        float* removedRight = removed != nullptr ? removed[1] + offset : nullptr;
        // Tests the latched style, not params.style, so the old filters keep running until the
        // fade swaps them. The pair version advances liveDepthDb itself and must not be combined
        // with processChannel for the same chunk.
        if (right != nullptr && currentLive && currentLiveStyle != smoothStyle)
        {
            processBandSplitPair (left, right, n, removedLeft, removedRight);
        }
        else
        {
            // Channel 0 goes first because processLive moves the shared depth only there; channel
            // 1 then reuses it.
            processChannel (left, n, 0, removedLeft);
            if (right != nullptr)
                processChannel (right, n, 1, removedRight);
        }
    }

    if (fadeState != idle)
        applyCrossfade (channels, std::min (numChannels, 2), offset, n);
}

void SibbetEngine::buildTargetMask() noexcept
{
    const bool surgical = params.style != 0 && params.style != 1;
    // The frame count is part of the key only for Surgical, whose mask follows the spectrum. The
    // others hold 0 there, so new detector frames don't force a rebuild.
    const MaskKey key{ params.style, bandLowBin, bandHighBin, commandedDepthDb,
                       surgical ? detectorChain.frameCount() : 0 };
    if (key == targetKey)
        return;
    targetKey = key;

    switch (params.style)
    {
    case 0:
        // The shape depends only on the band edge and bin width, so its logarithms are kept while
        // the depth changes. With low bin 24 it rises from 0 there to 1 at bin 48, an octave up.
        if (bandLowBin != smoothShapeBin || binWidth != smoothShapeWidth)
        {
            smoothShape (smoothMaskShape, bandLowBin, binWidth);
            smoothShapeBin = bandLowBin;
            smoothShapeWidth = binWidth;
        }
        maskFromShape (targetMask, smoothMaskShape, commandedDepthDb);
        break;
    case 1:
        // The bins just outside the band get the square root of its gain, which is half the depth
        // in dB.
        splitMask (targetMask, commandedDepthDb, bandLowBin, bandHighBin);
        break;
    default:
        // Bins at or below the band's median level get about a third of the depth, and stand-out
        // peaks get up to all of it.
        surgicalMask (targetMask, commandedDepthDb, bandLowBin, bandHighBin, detectorChain.powerSpectrum().data());
        break;
    }
}

void SibbetEngine::applyCrossfade (float* const* channels, int numChannels, int offset, int n) noexcept
{
    // A full fade takes 5 ms each way, which is 240 samples at 48 kHz.
    const float rate = (float)(1.0 / (sampleRate * 0.005));
    for (int i = 0; i < n; ++i)
    {
        if (fadeState == fadingOut)
        {
            fadePosition -= rate;
            if (fadePosition <= 0.0f)
            {
                currentLive = pendingLive;
                currentLiveStyle = pendingLiveStyle;
                fadePosition = 0.0f;
                // The path being switched to still holds signal from when it last ran, which would
                // otherwise sound as the gain rises.
                resetPathHistory();
                fadeState = fadingIn;
            }
        }
        else if (fadeState == fadingIn)
        {
            fadePosition += rate;
            if (fadePosition >= 1.0f)
            {
                fadePosition = 1.0f;
                fadeState = idle;
            }
        }

        const float gain = smoothstep (fadePosition);
        for (int c = 0; c < numChannels; ++c)
            channels[c][offset + i] *= gain;
    }
}

void SibbetEngine::processChannel (float* data, int n, int channel, float* removed) noexcept
{
    if (!currentLive)
    {
        channelFrames[(size_t)channel].process (data, data, n);
        if (removed != nullptr)
            std::fill (removed, removed + n, 0.0f);
        return;
    }
    processLive (data, n, channel, removed);
}

// At 16 kHz the limit is 7840 Hz, so a band edge of 10 kHz is pulled down to it.
float SibbetEngine::safeCutoff (float hz) const noexcept
{
    // The filters' designs need a cutoff below Nyquist (low sample rates).
    return std::min (hz, (float)(sampleRate * 0.49));
}

void SibbetEngine::processLive (float* data, int n, int channel, float* removed) noexcept
{
    if (channel == 0)
    {
        const float c = commandedDepthDb > liveDepthDb ? attackCoef : releaseCoef;
        // Smooths in dB: from 0 towards 10 with a coefficient of 0.08, one chunk reaches 9.2 dB.
        liveDepthDb = (1.0f - c) * commandedDepthDb + c * liveDepthDb;
    }

    const auto ch = (size_t)channel;
    if (currentLiveStyle == smoothStyle)
    {
        const float gain = std::max (gainFromDb (-liveDepthDb), 1.0e-15f);
        const float cutoff = safeCutoff (params.bandLoHz);
        // Both channels (and chunks at a steady depth) share one design.
        if (gain != shelfGain || cutoff != shelfCutoff)
        {
            shelfDesign = juce::IIRCoefficients::makeHighShelf (sampleRate, cutoff, 0.707, gain);
            shelfGain = gain;
            shelfCutoff = cutoff;
        }
        // Set on every call, outside the test above: channel 1 usually finds the design already
        // current, yet its own filter still needs the new coefficients.
        shelves[ch].setCoefficients (shelfDesign);
        shelves[ch].processSamples (data, n);
        if (removed != nullptr)
            std::fill (removed, removed + n, 0.0f);
        return;
    }

    setBandSplitCutoffs (ch);
    auto& lowPassA = lowPassLo[ch];
    auto& highPassA = highPassLo[ch];
    auto& lowPassB = lowPassHi[ch];
    auto& highPassB = highPassHi[ch];
    auto& allPassB = allPassHi[ch];

    const float e = gainFromDb (-liveDepthDb);
    for (int i = 0; i < n; ++i)
    {
        const float x = data[i];
        // The band and high parts pass through the upper crossover, which turns their phase. The
        // all-pass at the same cutoff turns the low part equally, so the three sum to a flat
        // magnitude when e is 1.
        const float low = allPassB.process (lowPassA.process (x));
        const float aboveLo = highPassA.process (x);
        const float band = lowPassB.process (aboveLo);
        const float high = highPassB.process (aboveLo);
        data[i] = low + e * band + high;
        if (removed != nullptr)
            removed[i] = (low + band + high) - x;
    }
}

TALVANE_SIMD_CLONES void SibbetEngine::applySpectralGain (float* spectrum) noexcept
{
    float b = 1.0f;
    // The minimum depth also keeps the division by commandedDepthDb below away from zero.
    if (params.channelLink < 99.5f && commandedDepthDb > 0.1f && params.style != smoothStyle &&
        params.stereoMode == stereoModeStereo)
    {
        // An unlinked channel louder in the band than the detector is cut deeper, up to range.
        double bandPower = 0.0;
        for (int i = bandLowBin; i <= bandHighBin; ++i)
            bandPower += (double)spectrum[2 * i] * spectrum[2 * i] + (double)spectrum[2 * i + 1] * spectrum[2 * i + 1];
        const float delta = amplitudeDb ((float)std::max (bandPower, 1.0e-24)) - detectorChain.bandLevelDb();
        // With a link of 50, a channel 6 dB above the detector and a depth of 6 dB, g is 3 + 6 = 9
        // and b is 1.5. A quieter channel gets b below 1, down to 0 for no cut.
        const float g = (1.0f - params.channelLink * 0.01f) * std::clamp (delta, -12.0f, 12.0f) + commandedDepthDb;
        b = (g < 0.0f ? 0.0f : std::min (params.rangeDb, g)) / commandedDepthDb;
    }

    if (b == 1.0f)
    {
        // Every bin times its gain, without a branch (a gain of 1 leaves a bin as it is).
        for (int i = 0; i < FrameProcessor::numBins; ++i)
        {
            const float gain = appliedMask[(size_t)i];
            spectrum[2 * i] *= gain;
            spectrum[2 * i + 1] *= gain;
        }
        return;
    }

    for (int i = 0; i < FrameProcessor::numBins; ++i)
    {
        float gain = appliedMask[(size_t)i];
        if (gain == 1.0f) // bins the mask leaves alone (most of them outside the band)
            continue;
        // Raising a gain to the power b multiplies its dB value by b, so -6 dB at 1.5 becomes -9
        // dB. Gains this close to 1 would barely change, so they skip the costly pow.
        if (gain < 0.9999f)
            gain = std::pow (gain, b);
        spectrum[2 * i] *= gain;
        spectrum[2 * i + 1] *= gain;
    }
}
} // namespace sibbet::engine
