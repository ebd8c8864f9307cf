/*
 * Adds a tracked sub tone to the host's audio in place. Each piece of a block takes two passes:
 * the first turns the mono input into sub samples in workBuffer, the second mixes them into the
 * channels through the ramped gains and the clip stage. Filtering and tone generation run at the
 * full rate, while pitch tracking and generator assignment run once per decimation period.
 * prepare() sizes the buffer and sets all rates before it calls reset(), so it has to come before
 * process() whenever the rate changes.
 */
#include "products/marrish/dsp/SubEngine.h"

#include <algorithm>
#include <cmath>

namespace marrish::dsp
{
namespace
{
constexpr float kLn2 = 0.6931472f;

// log(cosh u), without overflow for large |u|: the antiderivative of tanh.
inline float logCosh (float u) noexcept
{
    const float a = std::abs (u);
    // Factoring out the larger exponential leaves a term that shrinks: u = 0 gives ln 2 - ln 2 =
    // 0, and u = 100 gives about 99.31, where a float cosh would already overflow.
    return a + std::log1p (std::exp (-2.0f * a)) - kLn2;
}

inline void zeroNonFinite (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace

SubEngine::SubEngine()
{
    prepare (48000.0, 512);
}

void SubEngine::prepare (double newRate, int maxBlockSize)
{
    // A host that reports no usable rate still gets a working engine.
    sampleRate = std::isfinite (newRate) && newRate > 0.0 ? newRate : 48000.0;
    // At least 1, because process() advances by this size and would not move on with 0.
    preparedBlockSize = std::max (1, maxBlockSize);
    workBuffer.assign ((size_t)preparedBlockSize, 0.0f);

    detectFilter.setSampleRate (sampleRate);
    detectFilter.design (350.0f, true);
    detectFilter.clearState();

    const auto setup = PitchTracker::setupFor (sampleRate);
    decimation = setup.decimation;
    tracker.prepare (setup);

    bank.prepare (sampleRate);
    bloom.prepare (sampleRate);

    // Ramp lengths are in samples: 20 ms is 960 at 48 kHz.
    const int longRamp = (int)std::floor (0.02 * sampleRate);
    blendGain.reset (longRamp);
    outputGain.reset (longRamp);
    clipAmount.reset (longRamp);
    powerGain.reset ((int)std::floor (0.015 * sampleRate));

    reset();
}

void SubEngine::reset() noexcept
{
    std::fill (workBuffer.begin(), workBuffer.end(), 0.0f);
    detectFilter.clearState();
    tracker.reset();
    bank.reset();
    bloom.reset();

    for (int ch = 0; ch < 2; ++ch)
        clipPrev[ch] = clipPrevIntegral[ch] = 0.0f;
    decimationPhase = 0;

    // Jumps the ramps to the current settings, so playback does not start with a fade from stale
    // values.
    const auto t = rampTargets();
    blendGain.setCurrentAndTargetValue (t.blend);
    outputGain.setCurrentAndTargetValue (t.output);
    clipAmount.setCurrentAndTargetValue (t.clip);
    powerGain.setCurrentAndTargetValue (t.power);
}

SubEngine::Targets SubEngine::rampTargets() const noexcept
{
    // The power curve gives fine control at low blend: 0.5 becomes about 0.31. Output is in
    // decibels, -6 giving about 0.5, and -100 or lower is a true zero.
    return { std::pow (params.blend, 1.7f), params.output > -100.0f ? std::pow (10.0f, 0.05f * params.output) : 0.0f,
             params.clip, params.power ? 1.0f : 0.0f };
}

void SubEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    const int numSamples = buffer.getNumSamples();
    // Cleared before the early return, so a buffer without channels reports no level.
    subLevel = 0.0f;
    if (numChannels <= 0)
        return;

    float* channels[2] = {};
    // A block longer than prepared is cut to fit workBuffer: 1200 samples at size 512 run as 512,
    // 512 and 176.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int count = std::min (preparedBlockSize, numSamples - start);
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch] = buffer.getWritePointer (ch, start);
        subLevel = std::max (subLevel, processSubBlock (channels, numChannels, count));
    }
}

float SubEngine::processSubBlock (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto t = rampTargets();
    blendGain.setTargetValue (t.blend);
    outputGain.setTargetValue (t.output);
    clipAmount.setTargetValue (t.clip);
    powerGain.setTargetValue (t.power);

    detectFilter.design (params.detect, false);

    // Must precede the detect filter and clip stage, whose stored state would carry a NaN into
    // later samples.
    for (int ch = 0; ch < numChannels; ++ch)
        zeroNonFinite (channels[ch], numSamples);

    const float r = params.resonance;
    const bool bloomOn = r > 0.0f;
    // Bloom reaches its full 0.75 at a resonance of 0.55, while overtones start above 0.45; a
    // resonance of 0.725 gives an overtone amount of 0.4.
    const float bloomAmount = bloomOn ? std::min (r / 0.55f, 1.0f) * 0.75f : 0.0f;
    bank.setOvertoneAmount (bloomOn ? std::max (0.0f, (r - 0.45f) / 0.55f) * 0.8f : 0.0f);

    const GeneratorBank::ChipSwitches chips{ params.chipOn[0], params.chipOn[1], params.chipOn[2] };
    const float* left = channels[0];
    // Mono input reads the same channel twice, so the average below leaves its level unchanged.
    const float* right = channels[numChannels > 1 ? 1 : 0];

    for (int k = 0; k < numSamples; ++k)
    {
        const float x = detectFilter.process (0.5f * (left[k] + right[k]));
        if (decimationPhase == 0)
        {
            tracker.push (x);
            bank.assign (tracker.getSlots(), params.overrideOn, params.overrideFreq, chips);
            bloom.update (bloomOn, 0.5f * bank.generator (0).targetFrequency, bloomAmount);
        }
        // The phase carries over between blocks, so tracking does not depend on the host's block
        // size.
        decimationPhase = (decimationPhase + 1) % decimation;
        workBuffer[(size_t)k] = bloom.process (bank.render (x));
    }

    zeroNonFinite (workBuffer.data(), numSamples);

    float peak = 0.0f;
    for (int k = 0; k < numSamples; ++k)
    {
        // The ramps advance once per frame, outside the channel loop, so both channels get equal
        // gains.
        const float b = blendGain.getNextValue();
        const float g = outputGain.getNextValue();
        const float c = clipAmount.getNextValue();
        const float p = powerGain.getNextValue();
        const float s = b * workBuffer[(size_t)k];
        peak = std::max (peak, p * std::abs (s));

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float x = channels[ch][k];
            const float v = clipStage (ch, params.subSolo ? s : x + s, c, g);
            // The end points return v or x exactly. The clip stage runs even with power off, which
            // keeps its memories current for the fade back in.
            channels[ch][k] = p >= 1.0f ? v : (p <= 0.0f ? x : x + p * (v - x));
        }
    }
    return peak;
}

float SubEngine::clipStage (int ch, float y, float c, float g) noexcept
{
    const float fy = logCosh (y);
    if (c <= 0.0f)
    {
        // The memories follow the signal so switching clip on starts clean.
        clipPrev[ch] = y;
        clipPrevIntegral[ch] = fy;
        return g * y;
    }

    const float d = y - clipPrev[ch];
    // The slope of the antiderivative is the mean of tanh between two samples: from 0 to 1 it is
    // about 0.434. For tiny steps the quotient loses precision, so tanh of the midpoint stands in.
    const float shaped =
        std::abs (d) > 1.0e-4f ? (fy - clipPrevIntegral[ch]) / d : std::tanh (0.5f * (y + clipPrev[ch]));
    clipPrev[ch] = y;
    clipPrevIntegral[ch] = fy;
    return g * (y + c * (shaped - y));
}
} // namespace marrish::dsp
