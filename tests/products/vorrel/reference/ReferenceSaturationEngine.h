#pragma once

// The saturation engine as it stood before its block rewrite, one sample at a
// time: the reference the engine in products/vorrel/dsp is held to
// (VorrelReferenceTest).

#include "products/vorrel/dsp/SaturationEngine.h"
#include "tests/products/vorrel/reference/ReferenceLoudnessMatcher.h"
#include "tests/products/vorrel/reference/ReferenceWaveshaper.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace vorrelref
{
// The engine's settings.
using vorrel::dsp::EngineSettings;

// The saturator's signal path. The shaper runs on an oversampled,
// level-normalised, pre-emphasised copy of the input and yields only the
// difference it adds; that difference comes back to the base rate,
// de-emphasised, aligned by a fractional delay, scaled back to the input's
// level and added to an integer-delayed dry copy. Drive 0 thus gives exactly
// the delayed input before tone, mix and output. Audio thread only.
class SaturationEngine
{
public:
    SaturationEngine();
    ~SaturationEngine();

    // Allocates; never while a block is processed.
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    void setSettings (const EngineSettings& settings) noexcept;

    // Processes the buffer in place (its first two channels) and returns the
    // block's saturation ratio.
    float process (juce::AudioBuffer<float>& buffer) noexcept;

    void reset (bool full) noexcept;

    int getDryDelay() const noexcept { return dryDelay; }
    int getOversamplingFactor() const noexcept { return osFactor; }
    int getMaxBlock() const noexcept { return maxBlock; }
    double getSampleRate() const noexcept { return sampleRate; }
    const LoudnessMatcher& getLoudness() const noexcept { return loudness; }
    const std::array<double, 4>& getDelayCoefficients() const noexcept { return lagrange; }

    // Published after each block.
    float inputPeak = 0.0f;
    float saturationRatio = 0.0f;

private:
    struct FirstOrder
    {
        double b0 = 1.0, b1 = 0.0, a1 = 0.0, s = 0.0;

        double process (double u) noexcept
        {
            const double y = b0 * u + s;
            s = b1 * u - a1 * y;
            return y;
        }
    };

    struct Tilt
    {
        double coefficient = 0.0, lowpass = 0.0, g = 1.0, k = 0.0;
        bool bypass = true;
    };

    void processChunk (juce::AudioBuffer<float>& buffer, int start, int n, int numChannels) noexcept;

    int osOrder = 2, osFactor = 4;
    double sampleRate = 48000.0;
    int maxBlock = 0, numChannels = 2, dryDelay = 0;

    juce::SmoothedValue<float> driveAmount, toneDb, mixAmount, outputGain, inputGain, powerAmount, autoAmount;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;

    std::array<FirstOrder, 2> preEmphasis, deEmphasis;
    Waveshaper shaper;
    std::array<double, 4> lagrange{};
    std::array<std::array<double, 4>, 2> taps{};
    std::array<Tilt, 2> tilt;
    LoudnessMatcher loudness;

    std::array<std::vector<float>, 2> dryRing;
    int ringWrite = 0, ringSize = 0;
    juce::AudioBuffer<float> workBuffer;
    std::array<std::vector<float>, 2> dryAligned;
    std::vector<ShaperCoefficients> coefficients;
    std::vector<float> makeupGain;
    std::vector<float> inverseInputGain;

    float peakMaximum = 0.0f;
    double dryEnergy = 0.0, addedEnergy = 0.0;
    bool prepared = false;
};
} // namespace vorrelref
