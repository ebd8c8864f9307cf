#pragma once

#include "products/marrish/dsp/BloomFilter.h"
#include "products/marrish/dsp/DetectFilter.h"
#include "products/marrish/dsp/EngineParams.h"
#include "products/marrish/dsp/GeneratorBank.h"
#include "products/marrish/dsp/PitchTracker.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace marrish::dsp
{
// The whole signal path: detect filter, pitch tracker and generator bank make
// a mono sub signal that is blended into the input, then clipped (tanh with
// first-order antiderivative anti-aliasing), scaled by the output gain and
// cross-faded against the untouched input by the power switch. Processes the
// host's buffer in place, in pieces of the prepared size.
class SubEngine
{
public:
    // Ready for 48 kHz and blocks of 512 until the host prepares it.
    SubEngine();

    void prepare (double sampleRate, int maxBlockSize);
    void reset() noexcept;

    // Channels 0 and 1 (or the only one) over all samples; afterwards
    // getSubLevel and the bank's snapshot are valid.
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    // Written by the processor before every process call.
    EngineParams params;

    // Peak of the added sub signal, before clip and output, over the last process call.
    float getSubLevel() const noexcept { return subLevel; }

    const GeneratorBank& getBank() const noexcept { return bank; }
    const PitchTracker& getTracker() const noexcept { return tracker; }
    const DetectFilter& getDetectFilter() const noexcept { return detectFilter; }
    const BloomFilter& getBloom() const noexcept { return bloom; }
    int getDecimation() const noexcept { return decimation; }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    struct Targets
    {
        float blend, output, clip, power;
    };
    Targets rampTargets() const noexcept;

    float processSubBlock (float* const* channels, int numChannels, int numSamples) noexcept;
    float clipStage (int channel, float y, float clipAmount, float gain) noexcept;

    double sampleRate = 48000.0;
    int preparedBlockSize = 0;
    int decimation = 8;
    int decimationPhase = 0;
    std::vector<float> workBuffer;

    DetectFilter detectFilter;
    PitchTracker tracker;
    GeneratorBank bank;
    BloomFilter bloom;

    Ramp blendGain, outputGain, clipAmount, powerGain;
    float clipPrev[2] = {};
    float clipPrevIntegral[2] = {};
    float subLevel = 0.0f;
};
} // namespace marrish::dsp
