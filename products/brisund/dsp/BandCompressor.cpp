/*
 * Compresses one band: a detector reduces the channels to one level, an envelope follows it,
 * gainComputerDb turns its distance from the threshold into decibels, and a smoothed linear gain
 * multiplies the audio. prepare must come first, since it sets the sample rate and the ring size
 * that setParameters relies on to derive its per-sample values. processBlock and processFrame
 * share the same state and arithmetic, so a change to one belongs in the other too.
 */
#include "products/brisund/dsp/BandCompressor.h"
#include "shared/dsp/core/FastMath.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace brisund
{
namespace
{
using talvane::dsp::kTwoPiF;

// exp (-1 / (fs * seconds)), or 0 for a time that is not above 0.
float timeCoefficient (float fs, float seconds) noexcept
{
    // At 48 kHz, 10 ms gives exp (-1 / 480), about 0.998 kept per sample; 0 makes a follower jump
    // straight to its input.
    return seconds > 0.0f ? std::exp (-1.0f / (fs * seconds)) : 0.0f;
}
} // namespace

// x is the level's distance above the threshold in dB; the result is zero or negative. Ratio 4 has
// a slope of -0.75, so 8 dB over gives -6 dB.
float gainComputerDb (float x, float ratio, float knee) noexcept
{
    // A ratio of 1 still leans slightly, so the slope never reaches exactly 0.
    const float slope = 1.0f / std::max (ratio, 1.0001f) - 1.0f;

    // A hard corner, which also keeps a near-zero knee out of the division below.
    if (knee < 0.01f)
        return x > 0.0f ? slope * x : 0.0f;

    if (2.0f * x < -knee)
        return 0.0f;
    if (2.0f * x > knee)
        return slope * x;

    // The quadratic meets both straight parts. With ratio 4 and knee 12, x = 0 gives -0.75 * 36 /
    // 24 = -1.125 dB, and x = 6 gives -4.5 dB, the same as slope * x.
    const float into = x + knee * 0.5f;
    return slope * into * into / (2.0f * knee);
}

void BandCompressor::prepare (double rate)
{
    sampleRate = (float)rate;
    // Room for 10 ms plus a margin: 484 frames at 48 kHz, stored as interleaved pairs.
    ringLength = (int)std::ceil (rate * 0.01) + 4;
    ring.assign ((size_t)ringLength * 2, 0.0f);
    reset();
}

void BandCompressor::reset() noexcept
{
    gain = 1.0f;
    meanSquare = 0.0f;
    envelope = 0.0f;
    std::fill (std::begin (highPassX1), std::end (highPassX1), 0.0f);
    std::fill (std::begin (highPassY1), std::end (highPassY1), 0.0f);
    std::fill (ring.begin(), ring.end(), 0.0f);
    writeIndex = 0;
}

void BandCompressor::setParameters (const BandParams& band, const Chunk& chunk) noexcept
{
    settings = band;
    detectorBlend = chunk.detectorBlend;
    detectorHighPassHz = band.detectorHighPassHz;
    detectorDrive = chunk.detectorDrive;
    dspVersion = chunk.dspVersion;
    setLookahead (chunk.lookaheadSamples);

    const float fs = sampleRate;
    attackCoeff = timeCoefficient (fs, settings.attack / 1000.0f);
    releaseCoeff = timeCoefficient (fs, settings.release / 1000.0f);
    rmsCoeff = timeCoefficient (fs, 0.05f);
    // This fixed 20 ms glide acts on the gain after the envelope, so even a 0.3 ms attack reaches
    // the audio through it.
    gainCoeff = timeCoefficient (fs, 0.02f);

    highPassOn = detectorHighPassHz > 1.0f;
    if (highPassOn)
        highPassCoeff = std::exp (-kTwoPiF * detectorHighPassHz / fs);

    // Dividing by this maps a level of 1 back to about 1 whatever the drive.
    if (detectorDrive > 0.0f)
        driveNorm = std::tanh (detectorDrive + 1.0f);

    // From generation 2 the detector drive fades in over the first tenth of its range.
    driveWeight = dspVersion >= 2 ? std::clamp (detectorDrive / 5.0f / 0.1f, 0.0f, 1.0f) : 1.0f;
}

void BandCompressor::setLookahead (int wantedSamples) noexcept
{
    // The limit stays below the ring length, because a delay of a full ring would read the frame
    // just written. The inner max keeps the bounds in order when the ring has no length.
    lookahead = std::clamp (wantedSamples, 0, std::max (ringLength - 1, 0));
}

float BandCompressor::processBlock (float* const* samples, int numChannels, int n) noexcept
{
    // Channels past the second are left untouched.
    if (numChannels >= 2)
        return highPassOn ? runBlock<2, true> (samples, n) : runBlock<2, false> (samples, n);
    return highPassOn ? runBlock<1, true> (samples, n) : runBlock<1, false> (samples, n);
}

// processFrame's arithmetic over a block, with the state in locals and the settings' branches hoisted.
template <int Channels, bool HighPass> float BandCompressor::runBlock (float* const* samples, int n) noexcept
{
    float ms = meanSquare, env = envelope, smoothed = gain;
    float x1[2] = { highPassX1[0], highPassX1[1] }, y1[2] = { highPassY1[0], highPassY1[1] };
    const float blend = detectorBlend, drive = detectorDrive, weight = driveWeight, norm = driveNorm;
    const float threshold = settings.threshold, ratio = settings.ratio, knee = settings.knee;
    const float makeup = settings.makeup, range = settings.range;
    const bool upward = settings.upward;
    const float limit = settings.range <= 30.0f ? settings.range : 30.0f;

    float extreme = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        float frame[2] = {};
        float sumSquares = 0.0f, peak = 0.0f;
        for (int c = 0; c < Channels; ++c)
        {
            frame[c] = samples[c][i];
            float s = frame[c];
            if constexpr (HighPass)
            {
                // One-pole high-pass: for a constant input the difference s - x1 is 0, so the
                // output decays to 0.
                const float y = highPassCoeff * (y1[c] + s - x1[c]);
                x1[c] = s;
                y1[c] = y;
                s = y;
            }
            // Both channels feed one level and get one gain, so compression does not shift the
            // stereo balance.
            sumSquares += s * s;
            peak = std::max (peak, std::abs (s));
        }

        const float m = sumSquares / (float)Channels;
        ms = m + rmsCoeff * (ms - m);
        const float rms = std::sqrt (ms + 1.0e-12f);

        float level = rms * (1.0f - blend) + peak * blend;
        if (drive > 0.0f)
        {
            const float driven = talvane::dsp::tanhFast ((drive + 1.0f) * level) / norm;
            // At generation 2 a drive of 0.25 has weight 0.5, halfway between the clean and the
            // driven level.
            level = weight >= 1.0f ? driven : level + (driven - level) * weight;
        }

        const float coeff = level > env ? attackCoeff : releaseCoeff;
        env = level + coeff * (env - level);
        // The floor is -120 dB, so silence does not reach the logarithm as 0.
        const float x = talvane::dsp::decibelsFast (std::max (env, 1.0e-6f)) - threshold;

        // Upward mode mirrors the curve: 8 dB under the threshold at ratio 4 gives +6 dB. Silence
        // at a -18 dB threshold would ask for about 76 dB, which the limit cuts to at most 30.
        const float g = upward ? std::min (-gainComputerDb (-x, ratio, knee), limit)
                               : std::max (gainComputerDb (x, ratio, knee), -range);
        const float target = talvane::dsp::gainFromDecibelsFast (g + makeup);
        smoothed = target + gainCoeff * (smoothed - target);

        // The detector has already read the current frame; swapping in an older one here lets the
        // gain move before the sound that caused it.
        if (lookahead > 0)
            delayFrame (frame, Channels);

        for (int c = 0; c < Channels; ++c)
            samples[c][i] = frame[c] * smoothed;
        // Tracks the computed gain change, before makeup and smoothing; a block of no samples
        // returns 0.
        extreme = upward ? std::max (extreme, g) : std::min (extreme, g);
    }

    // Without this write-back the next block would restart from old state and the gain would jump.
    meanSquare = ms;
    envelope = env;
    gain = smoothed;
    for (int c = 0; c < 2; ++c)
    {
        highPassX1[c] = x1[c];
        highPassY1[c] = y1[c];
    }
    return extreme;
}

float BandCompressor::processFrame (float* frame, int numChannels) noexcept
{
    const int channels = std::min (numChannels, 2);

    float sumSquares = 0.0f;
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
    {
        float s = frame[c];
        if (highPassOn)
        {
            // Shapes only what the detector hears; the band audio is untouched.
            const float y = highPassCoeff * (highPassY1[c] + s - highPassX1[c]);
            highPassX1[c] = s;
            highPassY1[c] = y;
            s = y;
        }
        sumSquares += s * s;
        peak = std::max (peak, std::abs (s));
    }

    // The max avoids a division by zero when there are no channels.
    const float ms = sumSquares / (float)std::max (channels, 1);
    meanSquare = ms + rmsCoeff * (meanSquare - ms);
    const float rms = std::sqrt (meanSquare + 1.0e-12f);

    float level = rms * (1.0f - detectorBlend) + peak * detectorBlend;
    if (detectorDrive > 0.0f)
    {
        const float driven = talvane::dsp::tanhFast ((detectorDrive + 1.0f) * level) / driveNorm;
        level = driveWeight >= 1.0f ? driven : level + (driven - level) * driveWeight;
    }

    const float coeff = level > envelope ? attackCoeff : releaseCoeff;
    envelope = level + coeff * (envelope - level);
    const float x = talvane::dsp::decibelsFast (std::max (envelope, 1.0e-6f)) - settings.threshold;

    float g = 0.0f;
    if (settings.upward)
    {
        // The upward boost never exceeds 30 dB, whatever the range says.
        const float limit = settings.range <= 30.0f ? settings.range : 30.0f;
        g = std::min (-gainComputerDb (-x, settings.ratio, settings.knee), limit);
    }
    else
    {
        g = std::max (gainComputerDb (x, settings.ratio, settings.knee), -settings.range);
    }

    const float target = talvane::dsp::gainFromDecibelsFast (g + settings.makeup);
    gain = target + gainCoeff * (gain - target);

    if (lookahead > 0)
        delayFrame (frame, channels);

    for (int c = 0; c < channels; ++c)
        frame[c] *= gain;

    return g;
}

void BandCompressor::delayFrame (float* frame, int numChannels) noexcept
{
    if (lookahead <= 0)
        return;

    const bool stereo = numChannels >= 2;
    ring[(size_t)(2 * writeIndex)] = frame[0];
    // Mono fills both slots, so a later stereo read finds audio in the second one.
    ring[(size_t)(2 * writeIndex + 1)] = stereo ? frame[1] : frame[0];

    if (++writeIndex == ringLength)
        writeIndex = 0;

    // writeIndex has already moved on, hence the extra 1. Writing slot 10 of 484 with a lookahead
    // of 480 gives 11 - 480 - 1 = -470, wrapped to 14, the slot written 480 frames earlier.
    int read = writeIndex - lookahead - 1;
    if (read < 0)
        read += ringLength;

    frame[0] = ring[(size_t)(2 * read)];
    if (stereo)
        frame[1] = ring[(size_t)(2 * read + 1)];
}
} // namespace brisund
