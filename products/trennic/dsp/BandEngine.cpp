/*
 * Runs the equaliser bands over audio in chunks whose position carries across host blocks. At each
 * chunk start beginChunk moves the smoothed states toward the settings, runs the detectors, and
 * fixes gains, coefficients and routing; later pieces of that chunk reuse them. Settings hold what
 * is asked for, states what is currently heard, and each band's fade hides changes that cannot
 * glide. Dynamic and automatic gains are published through relaxed atomics, so another thread can
 * read them without locking.
 */
#include "products/trennic/dsp/BandEngine.h"

#include <algorithm>
#include <cmath>

namespace corla::dsp
{
namespace
{
// The detector's gain smoothing: a time constant of one chunk (1 − 1/e).
constexpr float kDynamicSmoothing = 0.63212055f;

// Moves value toward target by coefficient, landing on it once within epsilon.
float glide (float value, float target, float coefficient, float epsilon) noexcept
{
    // An exponential approach never quite arrives, so the last step lands exactly on the target
    // and later chunks see an unchanging value.
    value += (target - value) * coefficient;
    return std::abs (target - value) < epsilon ? target : value;
}
} // namespace

BandEngine::BandEngine() noexcept
{
    for (auto& g : publishedDynamicGain)
        g.store (0.0f, std::memory_order_relaxed);
    // Makes the engine usable before its owner supplies a real rate.
    prepare (44100.0, 2);
}

void BandEngine::prepare (double newRate, int numChannels) noexcept
{
    // The comparison also fails for NaN, so that falls back to 44100 Hz too.
    rate = newRate > 0.0 ? newRate : 44100.0;
    channels = std::clamp (numChannels, 1, 2);
    // c20 is applied once per chunk and gives a 20 ms time constant. f15 is a linear step per
    // sample: at 44100 Hz a full fade takes 661.5 samples, so it is about 0.0015.
    c20 = (float)(1.0 - std::exp (-(double)chunkSize / (0.02 * rate)));
    f15 = (float)(1.0 / std::max (0.015 * rate, 1.0));
    // Makes the next beginChunk adopt the settings at once instead of gliding or fading to them.
    snap = true;
    propQAmount = 0.0f;

    for (int b = 0; b < numBands; ++b)
    {
        for (auto& f : filters[(size_t)b])
            f.prepare (rate);
        detectors[(size_t)b].prepare (rate);
        // Earlier band settings are discarded here, so they have to be supplied again after
        // prepare.
        settings[(size_t)b] = {};
        states[(size_t)b] = {};
        publishedDynamicGain[(size_t)b].store (0.0f, std::memory_order_relaxed);
    }
    autoGainSmoothed = 0.0f;
    autoGainPublished.store (0.0f, std::memory_order_relaxed);

    mono = {};
    for (auto& source : detectorSources)
        source.fill (0.0f);
    chunkPosition = 0;
    chunkLeftRight = chunkMidSide = chunkBandsMidSide = false;
    chunkDynamic.fill (false);

    for (int b = 0; b < numBands; ++b)
    {
        loadBandState (b);
        updateCoefficients (b);
    }
}

// Clears audio history only: settings, fades and smoothed gains stay. Setting the position to zero
// makes the next process call begin a fresh chunk.
void BandEngine::reset() noexcept
{
    for (int b = 0; b < numBands; ++b)
    {
        for (auto& f : filters[(size_t)b])
            f.reset();
        detectors[(size_t)b].reset();
    }
    for (auto& s : mono.sections)
        s.clearState();
    chunkPosition = 0;
}

// Copies without gliding, which would click on an audible band, so it is used only when preparing,
// when snapping or at zero fade. Fade and mix are left to the caller.
void BandEngine::loadBandState (int band) noexcept
{
    const auto& st = settings[(size_t)band];
    auto& s = states[(size_t)band];
    s.active = st.active;
    s.on = st.on;
    s.shape = st.shape;
    s.placement = st.placement;
    s.slope = st.slope;
    s.frequency = st.frequency;
    s.q = st.q;
    // A band switched off counts as 0 dB, the value updateBandState also glides to.
    s.gainDb = st.on ? st.gainDb : 0.0f;
    s.dynamicGainDb = 0.0f;
}

// Keeps a band that fades in again from sounding the remains of audio it heard before it went
// silent.
void BandEngine::clearBandHistory (int band) noexcept
{
    for (auto& f : filters[(size_t)band])
        f.clearHistory();
    detectors[(size_t)band].reset();
}

void BandEngine::updateBandState (int band, int count) noexcept
{
    const auto& st = settings[(size_t)band];
    auto& s = states[(size_t)band];
    // A gain shape stays in the path when switched off, because gliding its gain to 0 dB makes it
    // neutral. Other shapes have no neutral gain and must fade out.
    const bool target = st.active && (st.on || isGainShape (st.shape));
    const float oldFade = s.fade;

    // A new placement cannot glide, so the band fades out with its old values; once the fade
    // reaches zero, beginChunk loads the new placement and fades it in.
    if (target && st.placement == s.placement)
    {
        s.on = st.on;
        s.shape = st.shape;
        s.slope = st.slope;
        s.frequency = glide (s.frequency, st.frequency, c20, 0.01f);
        s.gainDb = glide (s.gainDb, st.on ? st.gainDb : 0.0f, c20, 0.001f);
        s.q = glide (s.q, st.q, c20, 0.0001f);
        s.fade = std::min (s.fade + (float)count * f15, 1.0f);
    }
    else
    {
        s.fade = std::max (s.fade - (float)count * f15, 0.0f);
    }

    // Starting from the old fade makes this chunk's ramp continue where the last one ended.
    s.mixStart = smoothstep (oldFade);
    s.mixEnd = smoothstep (s.fade);
}

void BandEngine::process (float* const* main, int numChannels, int numSamples, const float* const* sidechain,
                          int sidechainChannels, int sidechainSamples) noexcept
{
    if (numChannels < 1 || numSamples < 1 || main == nullptr)
        return;
    // Channels beyond the second are left untouched.
    const int c = std::min (numChannels, 2);

    for (int offset = 0; offset < numSamples;)
    {
        // Stops at the chunk's end or the block's end, whichever comes first, so a chunk can be
        // finished by the next host block.
        const int count = std::min (chunkSize - chunkPosition, numSamples - offset);
        if (chunkPosition == 0)
        {
            beginChunk (main, c, offset, count, sidechain, sidechainChannels, sidechainSamples);
        }
        else
        {
            // The rest of a chunk: the detectors hear it, the gains stay.
            runDetectors (main, c, offset, count, sidechain, sidechainChannels, sidechainSamples);
        }

        // Left/right bands come first, so the mid/side pass works on their output. The detectors
        // have already read this stretch, and internal sources therefore hear it unfiltered.
        if (chunkLeftRight)
            runLeftRight (main, c, offset, count);
        if (chunkMidSide)
            runMidSide (main, offset, count, chunkBandsMidSide);

        // Wraps to zero when the chunk is full, which triggers beginChunk on the next pass.
        chunkPosition = (chunkPosition + count) % chunkSize;
        offset += count;
    }
}

void BandEngine::beginChunk (float* const* main, int c, int offset, int count, const float* const* sidechain,
                             int sidechainChannels, int sidechainSamples) noexcept
{
    const float propQTarget = globals.propQ ? 1.0f : 0.0f;
    propQAmount = snap ? propQTarget : glide (propQAmount, propQTarget, c20, 0.001f);

    // Has to precede the routing flags below, which read the mono maker's mix.
    updateMonoMakerFade (chunkSize);

    bool leftRightNeeded = false, midSideNeeded = false;
    for (int b = 0; b < numBands; ++b)
    {
        const auto& st = settings[(size_t)b];
        auto& s = states[(size_t)b];
        const bool target = st.active && (st.on || isGainShape (st.shape));

        // With no earlier sound to blend from, the band goes straight to fully in or fully out
        // with clean filters.
        if (snap)
        {
            loadBandState (b);
            s.fade = s.mixStart = s.mixEnd = target ? 1.0f : 0.0f;
            for (auto& f : filters[(size_t)b])
                f.reset();
            detectors[(size_t)b].reset();
        }
        else if (s.fade <= 0.0f)
        {
            // The band is silent here, so every value may jump, placement included.
            loadBandState (b);
            if (target)
            {
                clearBandHistory (b);
                // The fade-in starts within this chunk: the mix ramps from zero to the first step.
                s.fade = std::min ((float)chunkSize * f15, 1.0f);
                s.mixStart = 0.0f;
                s.mixEnd = smoothstep (s.fade);
            }
            else
            {
                s.mixStart = s.mixEnd = 0.0f;
            }
        }
        else
        {
            updateBandState (b, chunkSize);
        }

        // Decided after the state update and kept for the whole chunk, so later pieces feed the
        // same detectors.
        chunkDynamic[(size_t)b] = st.dyn && s.active && s.on && isGainShape (s.shape);
    }

    // Runs before the gains are set, so they follow the current samples. If the block ends inside
    // the chunk, only the first piece counts toward this chunk's gain.
    runDetectors (main, c, offset, count, sidechain, sidechainChannels, sidechainSamples);

    for (int b = 0; b < numBands; ++b)
    {
        const auto& s = states[(size_t)b];
        if (chunkDynamic[(size_t)b])
            applyDynamics (b);
        else
            decayDynamicGain (b);

        // Comes after the dynamic gain, which is part of the gain the filters are designed for.
        updateCoefficients (b);

        if (s.active && (s.mixStart > 0.0f || s.mixEnd > 0.0f))
        {
            // A single channel has no mid or side, so those bands take the left/right path there.
            if (c == 2 && (s.placement == mid || s.placement == side))
                midSideNeeded = true;
            else
                leftRightNeeded = true;
        }
    }
    // Cleared only after the loops, since every band has to see it.
    snap = false;

    autoGainSmoothed = glide (autoGainSmoothed, estimateAutoGainDb(), c20, 0.001f);
    autoGainPublished.store (autoGainSmoothed, std::memory_order_relaxed);

    chunkLeftRight = leftRightNeeded;
    chunkBandsMidSide = midSideNeeded;
    // The mono maker needs the mid/side pass even when no band does; chunkBandsMidSide tells the
    // two cases apart.
    chunkMidSide = c == 2 && (midSideNeeded || mono.mixStart > 0.0f || mono.mixEnd > 0.0f);
}

const float* BandEngine::detectorInput (int band, float* const* main, int numChannels, int offset, int count,
                                        const float* const* sidechain, int sidechainChannels,
                                        int sidechainSamples) noexcept
{
    const int placement = states[(size_t)band].placement;
    const bool external = settings[(size_t)band].dynSourceExternal;
    // Left, right and side each derive their own input; every other placement takes the channels' mean.
    const int derivation = placement == left || placement == right || placement == side ? placement : stereo;
    // One buffer per derivation and source, with external ones five higher: an external right band
    // (2) uses buffer 7. Bands with the same key share a buffer, which is filled once per call of
    // runDetectors.
    const int key = derivation + (external ? 5 : 0);
    float* destination = detectorSources[(size_t)key].data();
    if ((detectorSourcesFilled & (1u << key)) != 0)
        return destination;
    detectorSourcesFilled |= 1u << key;

    // An external source that is absent or too short for this stretch counts as silence, so the
    // band's dynamic gain returns toward 0 dB.
    if (!external)
        deriveDetectorInput (destination, main, numChannels, offset, count, placement);
    else if (sidechain != nullptr && sidechainChannels > 0 && sidechainSamples >= offset + count)
        deriveDetectorInput (destination, sidechain, sidechainChannels, offset, count, placement);
    else
        std::fill (destination, destination + count, 0.0f);
    return destination;
}

void BandEngine::runDetectors (float* const* main, int numChannels, int offset, int count,
                               const float* const* sidechain, int sidechainChannels, int sidechainSamples) noexcept
{
    BandDetector* running[numBands];
    const float* inputs[numBands];
    int n = 0;
    // The buffers hold only the current stretch, so none may be reused from the previous call.
    detectorSourcesFilled = 0;
    for (int b = 0; b < numBands; ++b)
    {
        if (!chunkDynamic[(size_t)b])
            continue;
        // Times and region change only at a chunk start. They follow the gliding state, not the
        // settings, so the detector listens where the filter currently is.
        if (chunkPosition == 0)
        {
            const auto& st = settings[(size_t)b];
            const auto& s = states[(size_t)b];
            detectors[(size_t)b].setTimes (st.dynAttack, st.dynRelease);
            detectors[(size_t)b].setRegion (s.shape, s.frequency, s.q);
        }
        running[n] = &detectors[(size_t)b];
        inputs[n++] =
            detectorInput (b, main, numChannels, offset, count, sidechain, sidechainChannels, sidechainSamples);
    }
    BandDetector::runSideBySide (running, inputs, n, count);
}

void BandEngine::applyDynamics (int band) noexcept
{
    const auto& st = settings[(size_t)band];
    auto& s = states[(size_t)band];
    const float target = dynamicTargetDb (detectors[(size_t)band].levelDb(), st.dynThresh, st.dynRange);
    // With the current timing a move from 0 to -6 dB reaches about -3.8 after one chunk and -5.2
    // after two; the legacy timing uses the 20 ms glide.
    const float smoothing = globals.legacyDynamicsTiming ? c20 : kDynamicSmoothing;
    s.dynamicGainDb = glide (s.dynamicGainDb, target, smoothing, 0.001f);
    publishedDynamicGain[(size_t)band].store (s.dynamicGainDb, std::memory_order_relaxed);
}

// Lets the gain of a band that is no longer dynamic return to zero gradually rather than jump.
void BandEngine::decayDynamicGain (int band) noexcept
{
    auto& s = states[(size_t)band];
    s.dynamicGainDb += (0.0f - s.dynamicGainDb) * c20;
    if (std::abs (s.dynamicGainDb) < 0.001f)
        s.dynamicGainDb = 0.0f;
    publishedDynamicGain[(size_t)band].store (s.dynamicGainDb, std::memory_order_relaxed);
}

void BandEngine::updateCoefficients (int band) noexcept
{
    const auto& st = settings[(size_t)band];
    const auto& s = states[(size_t)band];
    auto& slots = filters[(size_t)band];

    if (!s.active || (s.mixStart == 0.0f && s.mixEnd == 0.0f))
    {
        slots[0].setDisabled (true);
        slots[1].setDisabled (true);
        return;
    }

    bool enabled[2] = { true, false };
    if (channels == 2)
    {
        // Slot 0 serves left or mid and slot 1 right or side, while stereo uses both. A
        // one-channel engine uses slot 0 for every placement.
        enabled[0] = s.placement == stereo || s.placement == left || s.placement == mid;
        enabled[1] = s.placement == stereo || s.placement == right || s.placement == side;
    }

    const bool gainShape = isGainShape (s.shape);
    // A leftover dynamic gain must not reach shapes without a gain, so it is added only for gain
    // shapes.
    const float gain = gainShape ? s.gainDb + s.dynamicGainDb : s.gainDb;
    const float amount = gainShape ? propQAmount : 0.0f;
    float q = s.q;
    // The filter narrows as the total gain grows, for boosts and cuts alike: Q 1 at 12 dB with the
    // full amount becomes about 1.4.
    if (amount > 0.0f)
        q = s.q * (1.0f + 0.0333f * std::abs (gain) * std::min (amount, 1.0f));
    // Stays true after dynamics are switched off until the remaining dynamic gain has decayed to
    // zero.
    const bool mayInterpolate = gainShape && !globals.legacyDynamicsTiming && (st.dyn || s.dynamicGainDb != 0.0f);

    for (int j = 0; j < 2; ++j)
    {
        slots[(size_t)j].setDisabled (!enabled[j]);
        if (enabled[j])
            slots[(size_t)j].update (s.shape, s.frequency, gain, q, s.slope, mayInterpolate);
    }
}

void BandEngine::runLeftRight (float* const* main, int numChannels, int offset, int count) noexcept
{
    // Fully wet bands that can share a cascade run together; the others one by one between them.
    BandFilter* firsts[numBands];
    BandFilter* seconds[numBands];
    int joined = 0;
    const auto runJoined = [&]
    {
        // The check also protects one-channel audio, where nothing is ever joined and main[1] may
        // not exist.
        if (joined > 0)
            BandFilter::processCascade (firsts, seconds, joined, main[0] + offset, main[1] + offset, count,
                                        chunkPosition, chunkSize);
        joined = 0;
    };

    for (int b = 0; b < numBands; ++b)
    {
        const auto& s = states[(size_t)b];
        if (!s.active || (numChannels == 2 && (s.placement == mid || s.placement == side)))
            continue;
        auto& slots = filters[(size_t)b];
        if (numChannels == 2)
        {
            // Both ends of the mix must be full, because the cascade call takes no mix and could
            // not apply a fade.
            if (s.mixStart >= 1.0f && s.mixEnd >= 1.0f && BandFilter::joinsCascade (slots[0], slots[1], chunkPosition))
            {
                firsts[joined] = &slots[0];
                seconds[joined++] = &slots[1];
                continue;
            }
            // Bands collected so far have to run first, or this one would be processed ahead of
            // bands with lower indexes.
            runJoined();
            BandFilter::processPair (slots[0], slots[1], main[0] + offset, main[1] + offset, count, s.mixStart,
                                     s.mixEnd, chunkPosition, chunkSize);
        }
        else
        {
            for (int j = 0; j < numChannels; ++j)
                slots[(size_t)j].process (main[j] + offset, count, s.mixStart, s.mixEnd, chunkPosition, chunkSize);
        }
    }
    // Runs the bands still waiting after the last index, which would otherwise be skipped.
    runJoined();
}
} // namespace corla::dsp
