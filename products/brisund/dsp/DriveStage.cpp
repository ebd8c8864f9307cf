/*
 * Saturates audio at two points of the chain and then blends the result with the dry signal. For
 * each chunk beginChunk() advances the input-drive ramps once and stores the shaping values and
 * per-sample curves, which applyInputDrive() then reads for every band. The output drive and the
 * mix each have a begin step that sets targets and a run step that advances their ramps sample by
 * sample, so a chunk may be processed in parts. The output drive also measures its level change,
 * and endOutputDrive() turns that into a gain for the following chunk.
 */
#include "products/brisund/dsp/DriveStage.h"
#include "shared/dsp/core/FastMath.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace brisund
{
namespace
{
using talvane::dsp::kTwoPiF;

// Sets current value and target together, so no ramp runs.
void startAt (juce::SmoothedValue<float>& ramp, float value)
{
    ramp.setCurrentAndTargetValue (value);
}
} // namespace

DriveStage::DriveStage()
{
    // The ramps start at the parameters' defaults, so a fresh instance does
    // not fade in from silence or from a dry mix.
    startAt (inputDriveRamp, 0.0f);
    startAt (audibleRamp, 0.0f);
    startAt (compensationRamp, 1.0f);
    startAt (outputDriveRamp, 0.0f);
    startAt (mixRamp, 1.0f);
    startAt (trimRamp, 1.0f);
}

DriveStage::~DriveStage() = default;

void DriveStage::prepare (double rate, int maxBlockSize)
{
    sampleRate = rate;
    // The curves are indexed by position in the chunk, so a chunk may not be longer than this
    // size.
    audibleCurve.assign ((size_t)std::max (maxBlockSize, controlGrid), 0.0f);
    compensationCurve.assign ((size_t)std::max (maxBlockSize, controlGrid), 1.0f);
    predrive.setSize (2, maxBlockSize, false, false, true);

    for (int b = 0; b < numBands; ++b)
    {
        oversampler2x[(size_t)b].prepare (1, maxBlockSize);
        oversampler4x[(size_t)b].prepare (2, maxBlockSize);
    }
    // The design's latencies as JUCE's oversampler of the same design states them.
    const auto latencyOf = [] (size_t factorLog2)
    {
        using Juce = juce::dsp::Oversampling<float>;
        // The JUCE oversampler is a temporary, built only to read its latency. The argument is the
        // power of two: 1 stands for 2x and 2 for 4x.
        return juce::roundToInt (
            Juce (2, factorLog2, Juce::filterHalfBandPolyphaseIIR, true, false).getLatencyInSamples());
    };
    latency2x = latencyOf (1);
    latency4x = latencyOf (2);

    // Setting a ramp length also makes JUCE jump to the current target, so a ramp still under way
    // ends here.
    inputDriveRamp.reset (rate, 0.02);
    audibleRamp.reset (rate, 0.03);
    compensationRamp.reset (rate, 0.05);
    outputDriveRamp.reset (rate, 0.05);
    mixRamp.reset (rate, 0.02);
    trimRamp.reset (rate, 0.02);

    // Equals exp (-2 pi * 5 / rate), a corner near 5 Hz at any rate; at 48 kHz the pole is about
    // 0.99935.
    dcPole = std::exp (-10.0f * juce::MathConstants<float>::pi / (float)rate);
}

// Leaves the ramps alone, so parameter smoothing continues across a reset.
void DriveStage::reset()
{
    for (int b = 0; b < numBands; ++b)
    {
        oversampler2x[(size_t)b].reset();
        oversampler4x[(size_t)b].reset();
        std::fill (std::begin (dcX[b]), std::end (dcX[b]), 0.0f);
        std::fill (std::begin (dcY[b]), std::end (dcY[b]), 0.0f);
    }
    std::fill (std::begin (outputLowpass), std::end (outputLowpass), 0.0f);
    outputCompensation = 1.0f;
}

// Call once per chunk and before the bands, with n at least 1. A call per band would advance the
// ramps several times for the same samples.
DriveStage::Chunk DriveStage::beginChunk (const EngineParams& p, int n) noexcept
{
    Chunk chunk;
    chunk.dspVersion = p.dspVersion;

    // One drive value serves the whole chunk.
    inputDriveRamp.setTargetValue (p.inputDrive);
    const float w = inputDriveRamp.getNextValue();
    // Together with the value just taken, this moves the ramp by exactly n samples.
    inputDriveRamp.skip (n - 1);
    chunk.drive = w;

    // The gain runs from 1 at no drive to 6 at full drive. Dividing by its tanh keeps a full-scale
    // input near full scale; the divisor cannot reach zero while the drive is not negative.
    shapeGain = 5.0f * w + 1.0f;
    shapeNorm = std::tanh (shapeGain);
    // From generation 2 the saturation fades in over the first tenth of the drive.
    shapeBlend = p.dspVersion >= 2 ? std::clamp (w / 0.1f, 0.0f, 1.0f) : 1.0f;

    const bool audible = p.inputDriveMode == InputDriveMode::audiblePreSat;
    audibleRamp.setTargetValue (audible ? 1.0f : 0.0f);
    // Full drive is lowered by 6 dB, a gain of about 0.501.
    compensationRamp.setTargetValue (p.driveCompensation ? juce::Decibels::decibelsToGain (-6.0f * w) : 1.0f);
    for (int j = 0; j < n; ++j)
    {
        audibleCurve[(size_t)j] = audibleRamp.getNextValue();
        compensationCurve[(size_t)j] = compensationRamp.getNextValue();
    }

    // The drive goes either to the detector or to the audio, depending on the mode.
    chunk.detectorDrive = audible ? 0.0f : 5.0f * w;
    // After the mode is switched off, the path stays active until the ramp has nearly faded out.
    // From generation 2 it also runs at zero drive, where the blend leaves the shaper without
    // effect.
    chunk.audibleActive = (audible || audibleCurve[(size_t)(n - 1)] > 0.001f) && (w > 0.0001f || p.dspVersion >= 2);
    // The fade-out after a mode change runs at the base rate, because audible is already false by
    // then.
    if (chunk.audibleActive && audible && !p.lowLatency && (p.oversampling == 1 || p.oversampling == 2))
        chunk.oversampling = p.oversampling;
    return chunk;
}

void DriveStage::applyInputDrive (int band, float* const* channels, int numChannels, int n, const Chunk& chunk,
                                  int offset) noexcept
{
    if (!chunk.audibleActive)
        return;

    const int c2 = std::min (numChannels, 2);
    // Keeps the unsaturated band for the crossfade at the end, since the shaping overwrites the
    // samples.
    for (int c = 0; c < c2; ++c)
        predrive.copyFrom (c, 0, channels[c], n);

    const float k = shapeGain, norm = shapeNorm, v = shapeBlend;
    const auto shape = [k, norm, v] (float* samples, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const float x = samples[i];
            const float y = talvane::dsp::tanhFast (k * x) / norm;
            // Moves from the clean to the shaped sample: with a drive of 0.05 in generation 2, v
            // is 0.5 and the result lies halfway.
            samples[i] = v >= 1.0f ? y : x + (y - x) * v;
        }
    };

    if (chunk.oversampling != 0)
    {
        auto& oversampler = chunk.oversampling == 1 ? oversampler2x[(size_t)band] : oversampler4x[(size_t)band];
        float* right = c2 > 1 ? channels[1] : nullptr;
        float* frames = oversampler.up (channels[0], right, n);
        // The count includes two values per frame, even when the right channel is null.
        shape (frames, (size_t)(2 * n * oversampler.getFactor()));
        oversampler.down (channels[0], right, n);
    }
    else
    {
        for (int c = 0; c < c2; ++c)
            shape (channels[c], (size_t)n);
    }

    // Generation 1 kept a fixed pole whatever the rate.
    const float pole = chunk.dspVersion >= 2 ? dcPole : 0.995f;
    for (int c = 0; c < c2; ++c)
    {
        float* x = channels[c];
        const float* dryBand = predrive.getReadPointer (c);
        // References into the state of this band and channel, so the DC blocker carries on in the
        // next part or chunk.
        float& px = dcX[band][c];
        float& py = dcY[band][c];
        for (int j = 0; j < n; ++j)
        {
            const float d = x[j] - px + pole * py;
            // The shaped input must be stored before x[j] is overwritten with the output.
            px = x[j];
            py = d;
            // Crossfades by the audible curve: 0 gives the untouched band, 1 the compensated
            // saturation. The offset selects the right part of the curves when a chunk arrives in
            // pieces.
            x[j] = dryBand[j] +
                   audibleCurve[(size_t)(offset + j)] * (d * compensationCurve[(size_t)(offset + j)] - dryBand[j]);
        }
    }
}

bool DriveStage::applyOutputDrive (float* const* channels, int numChannels, int n, float outputDrive) noexcept
{
    beginOutputDrive (n, outputDrive);
    const bool replaced = runOutputDrive (channels, numChannels, n);
    endOutputDrive();
    return replaced;
}

void DriveStage::beginOutputDrive (int n, float outputDrive) noexcept
{
    outputDriveRamp.setTargetValue (outputDrive);
    outputSumX = outputSumY = 0.0;
    // Checking the current value as well lets the drive ramp down to zero before the stage
    // switches off.
    outputDriveActive = outputDrive > 0.0001f || outputDriveRamp.getCurrentValue() > 0.0001f;
    if (!outputDriveActive)
    {
        // Keeps the ramp in step with time although no samples are processed.
        outputDriveRamp.skip (n);
        return;
    }
    const float o0 = outputDriveRamp.getCurrentValue();
    // More drive darkens the added products: the cutoff is 18 kHz at 0, 14 kHz at 0.5 and 2 kHz at
    // 1. It is fixed for the chunk from the ramp's value at the start.
    const float fc = std::clamp (18000.0f - 16000.0f * o0 * o0, 2000.0f, 18000.0f);
    outputPole = std::exp (-kTwoPiF * fc / (float)sampleRate);
}

bool DriveStage::runOutputDrive (float* const* channels, int numChannels, int n) noexcept
{
    if (!outputDriveActive)
        return false;

    const int c2 = std::min (numChannels, 2);
    const float u = outputPole;
    double sumX = outputSumX, sumY = outputSumY;
    bool replaced = false;
    for (int j = 0; j < n; ++j)
    {
        const float o = outputDriveRamp.getNextValue();
        const float k = 12.0f * o * o + 1.0f;
        // The tanh is recomputed only while the ramp moves. The initial -1 differs from any valid
        // drive, so the first sample fills the cache.
        if (o != lastOutputDrive)
        {
            lastOutputDrive = o;
            outputNorm = std::tanh (k);
        }
        const float norm = outputNorm;
        for (int c = 0; c < c2; ++c)
        {
            const float x = channels[c][j];
            const float h = talvane::dsp::tanhFast (k * x) / norm - x; // the saturation products alone
            // One-pole low-pass; outputLowpass holds the previous output of each channel.
            outputLowpass[c] = h + u * (outputLowpass[c] - h);
            float y = x + o * outputLowpass[c];
            if (!std::isfinite (y))
            {
                y = 0.0f;
                replaced = true;
            }
            sumX += (double)x * x;
            // Measured before the compensation gain, so the level match does not react to its own
            // correction.
            sumY += (double)y * y;
            channels[c][j] = y * outputCompensation;
        }
    }
    outputSumX = sumX;
    outputSumY = sumY;
    return replaced;
}

void DriveStage::endOutputDrive() noexcept
{
    // The gain found in this chunk applies to the next one.
    if (outputDriveActive && outputSumY > 1.0e-12)
    {
        // Ratio of the input to the output RMS over the chunk, limited to about 6 dB either way,
        // with a fifth of the distance taken per chunk. If the energy quadruples, the ratio 0.5 is
        // limited to 0.5012 and a gain of 1 moves to about 0.900. Near silence the gain stays as
        // it was.
        const double r = std::sqrt (outputSumX / outputSumY);
        if (std::isfinite (r))
            outputCompensation += 0.2f * (std::clamp ((float)r, 0.5012f, 1.9953f) - outputCompensation);
    }
}

bool DriveStage::applyMixAndTrim (float* const* wet, const float* const* dry, int numChannels, int n, float mix,
                                  float trimDb) noexcept
{
    beginMixAndTrim (mix, trimDb);
    return runMixAndTrim (wet, dry, numChannels, n);
}

void DriveStage::beginMixAndTrim (float mix, float trimDb) noexcept
{
    mixRamp.setTargetValue (mix);
    trimRamp.setTargetValue (juce::Decibels::decibelsToGain (trimDb));
}

bool DriveStage::runMixAndTrim (float* const* wet, const float* const* dry, int numChannels, int n) noexcept
{
    const int c2 = std::min (numChannels, 2);
    bool replaced = false;
    for (int j = 0; j < n; ++j)
    {
        const float m = mixRamp.getNextValue();
        const float t = trimRamp.getNextValue();
        // A mix above 1 removes the dry signal and raises the wet one further: at 1.2 the output
        // is 1.2 times wet, before trim.
        const float dryShare = 1.0f - std::clamp (m, 0.0f, 1.0f);
        for (int c = 0; c < c2; ++c)
        {
            const float out = (dryShare * dry[c][j] + m * wet[c][j]) * t;
            const bool finite = std::isfinite (out);
            replaced = replaced || !finite;
            wet[c][j] = finite ? out : 0.0f;
        }
    }
    return replaced;
}
} // namespace brisund
