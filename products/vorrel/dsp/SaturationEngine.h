#pragma once

#include "products/vorrel/dsp/LoudnessMatcher.h"
#include "products/vorrel/dsp/Waveshaper.h"
#include "shared/dsp/core/HalfBandOversampler.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace vorrel::dsp
{
// What the processor hands the engine once per block.
struct EngineSettings
{
    float drive = 20.0f;   // percent
    float tone = 0.0f;     // dB
    float mix = 100.0f;    // percent
    float output = 0.0f;   // dB
    float inputCal = 0.0f; // dB
    bool autoOn = true;
    bool powerOn = true;
};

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

    // Settings take effect at the next point of a fixed grid of controlGrid samples, counted from prepare or
    // reset, so results never depend on how the host cuts its blocks.
    void setSettings (const EngineSettings& settings) noexcept;

    static constexpr int controlGrid = 32;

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

    void applySettings() noexcept;
    void updateTone() noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int n, int numChannels) noexcept;

    int osOrder = 2, osFactor = 4;
    double sampleRate = 48000.0;
    int maxBlock = 0, numChannels = 2, dryDelay = 0;

    juce::SmoothedValue<float> driveAmount, toneDb, mixAmount, outputGain, inputGain, powerAmount, autoAmount;
    talvane::dsp::StereoHalfBandOversampler oversampler;
    EngineSettings pending;
    int gridPosition = 0;
    bool settingsGiven = false; // until then every smoother aims at 0

    std::array<FirstOrder, 2> preEmphasis, deEmphasis;
    Waveshaper shaper;
    std::array<double, 4> lagrange{};
    std::array<std::array<double, 4>, 2> taps{};
    std::array<Tilt, 2> tilt;
    LoudnessMatcher loudness;

    std::array<std::vector<float>, 2> dryRing;
    int ringWrite = 0, ringSize = 0;
    std::array<std::vector<float>, 2> work;
    std::array<std::vector<float>, 2> dryAligned;
    std::vector<ShaperCoefficients> coefficients;
    std::vector<float> makeupGain;
    std::vector<float> inverseInputGain;

    float peakMaximum = 0.0f;
    double dryEnergy = 0.0, addedEnergy = 0.0;
    bool prepared = false;
};
} // namespace vorrel::dsp
