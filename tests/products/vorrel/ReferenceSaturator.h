#pragma once

#include "products/vorrel/dsp/LoudnessMatcher.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace vorrel::test
{
// The saturator's signal path written plainly, one sample after another,
// for settings that hold still (no ramps). The oversampler and the loudness
// matcher are the ones the engine uses; everything between them is computed
// here from its formulas, so the engine must sound the same within rounding.
class ReferenceSaturator
{
public:
    struct Settings
    {
        float drive = 20.0f, tone = 0.0f, mix = 100.0f, output = 0.0f, inputCal = 0.0f;
        bool autoOn = true;
    };

    // The drive law's record for one base-rate sample.
    struct Record
    {
        double driveGain = 0.0, evenAmount = 0.0, oddAmount = 0.0, stageTwoBlend = 0.0, stageTwoScale = 1.0,
               biasStep = 0.0, differenceLowpass = 1.0, transientGain = 1.0, biasScale = 1.0, biasTanh = 0.0,
               stageTwoNorm = 1.0;
    };

    // The three peak followers at the base rate.
    struct Envelopes
    {
        double fast = 0.0, slow = 0.0, level = 0.0;
        double fastUp = 0.0, fastDown = 0.0, slowUp = 0.0, slowDown = 0.0, levelUp = 0.0, levelDown = 0.0;

        void prepare (double fs);
        void follow (double peak) noexcept;
    };

    // One channel of the shaper at the oversampled rate.
    struct Shaper
    {
        double bass = 0.0, evenDc = 0.0, difference = 0.0, bassCoefficient = 0.0, dcCoefficient = 0.0;

        void prepare (double osRate);
        double shape (double u, const Record& r) noexcept;
    };

    static double rationalTanh (double x) noexcept;

    // The drive part of a record for drive d (0..1) at base rate fs and oversampling factor F.
    static Record drivePart (double d, double fs, int factor);

    // Completes a record with the envelopes' transient gain, bias scale and stage-two bias.
    static void levelPart (Record& r, const Envelopes& e, double d) noexcept;

    // The makeup gain for drive d (0..1).
    static float makeupGain (double d) noexcept;

    ReferenceSaturator (double sampleRate, int maxBlock, const Settings& settings);

    int dryDelay() const noexcept { return delay; }

    // Processes the first two channels of the buffer in place, in pieces of the prepared block size.
    void process (juce::AudioBuffer<float>& buffer);

private:
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int n, int channels);

    double fs;
    int maxBlock, order, factor, delay = 0;
    Settings settings;
    float driveAmount, mixAmount, outputGain, inputGain, makeup;
    double tone;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    std::array<double, 4> lagrange{};
    std::array<std::array<double, 4>, 2> taps{};
    struct FirstOrder
    {
        double b0 = 1.0, b1 = 0.0, a1 = 0.0, s = 0.0;
    };
    std::array<FirstOrder, 2> pre, de;
    std::array<Shaper, 2> shapers;
    Envelopes envelopes;
    std::array<double, 2> tiltLow{};
    double tiltCoefficient = 0.0;
    dsp::LoudnessMatcher matcher;

    std::array<std::vector<float>, 2> ring;
    int ringWrite = 0;
    juce::AudioBuffer<float> work;
    std::array<std::vector<float>, 2> dryAligned;
    std::vector<Record> records;
    std::vector<float> inverseGain;
};
} // namespace vorrel::test
