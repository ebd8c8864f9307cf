#pragma once

#include "products/brisund/dsp/BandCompressor.h"
#include "products/brisund/dsp/CrossoverNetwork.h"
#include "products/brisund/dsp/DriveStage.h"
#include "products/brisund/dsp/EngineParams.h"
#include "shared/dsp/core/MeterValue.h"
#include "shared/dsp/core/SpscFifo.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace brisund
{
// The multiband compressor's whole signal path on up to two channels: input
// clean-up, a latency-aligned dry copy, the six-band split, drive and
// compression per band, the mute/solo sum, output drive, mix and trim. It
// publishes meters and analyser samples for the editor.
//
// Threads: prepare runs while no block is processed; process and
// processBypassed on the audio thread. The meters, FIFOs and flags below are
// the only members other threads touch.
class MultibandEngine
{
public:
    using Params = EngineParams;
    using BandParams = brisund::BandParams;

    // Analyser FIFO slots, sized once so an open editor never reads a buffer
    // that prepare replaces.
    static constexpr int analyserFifoSlots = 16384;

    MultibandEngine();

    void prepare (double sampleRate, int maxBlockSize);

    // Clears every filter, detector, oversampler and the dry delay; summing
    // weights return to 1. Ramps, meters and FIFOs stay.
    void reset();

    // The next block resets first. Any thread.
    void requestReset() noexcept { resetRequested.store (true); }

    // The lookahead in samples, rounded to nearest with ties to even, at most 10 ms.
    int getLookaheadSamples (const Params& p) const noexcept;

    // The lookahead plus the oversampler's latency while it runs audibly.
    int getLatencySamples (const Params& p) const noexcept;

    // Takes a latency as reported and delays the dry path by it, without
    // raising latencyChanged (the processor reports it itself at prepare).
    void setLatency (int samples) noexcept;

    // Processes the first two channels in place, in chunks of at most the
    // prepared block size, and publishes the block's meters.
    void process (juce::AudioBuffer<float>& buffer, const Params& p) noexcept;

    // The first two channels through the dry delay only, so a bypassed
    // output stays aligned with the reported latency.
    void processBypassed (juce::AudioBuffer<float>& buffer) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }
    int getLatency2x() const noexcept { return drive.getLatency2x(); }
    int getLatency4x() const noexcept { return drive.getLatency4x(); }

    // Published once per block (band values once per chunk).
    std::array<talvane::dsp::MeterValue, numBands> bandGainDb; // lowest (down) or highest (up) change
    talvane::dsp::MeterValue outputPeakDb{ talvane::dsp::kMeterFloorDb }, outputRmsDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue inputPeakDb{ talvane::dsp::kMeterFloorDb }, inputRmsDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue maxReductionDb{ 0.0f };
    std::atomic<bool> outputClipped{ false };

    // Mono input and output samples for the analyser; full FIFOs drop the newest.
    talvane::dsp::SpscFifo<float> inputFifo, outputFifo;

    std::atomic<bool> resetRequested{ false };
    std::atomic<int> reportedLatency{ 0 };
    std::atomic<bool> latencyChanged{ false }; // raised by the audio thread, cleared by the processor

private:
    struct Levels
    {
        float inputPeak = 0.0f, outputPeak = 0.0f;
        double inputSquares = 0.0, outputSquares = 0.0;
        float maxReduction = 0.0f;
        bool clipped = false;
    };

    void beginCell() noexcept;
    void processPart (float* const* channels, int numChannels, int n, Levels& levels) noexcept;
    void takeInput (float* const* channels, int numChannels, int n, Levels& levels) noexcept;
    void compressBands (int numChannels, int n) noexcept;
    void sumBands (float* const* channels, int numChannels, int n) noexcept;
    void measureOutput (float* const* channels, int numChannels, int n, Levels& levels) noexcept;
    int dryDelayLimit() const noexcept;

    double sampleRate = 44100.0;
    int maxBlockSize = 512;
    bool prepared = false;
    bool healNext = false; // a non-finite value reached the output: start the next grid cell clean

    // The grid cell under way: the settings taken at its start, where in it the next sample falls, and what
    // its start worked out.
    Params cell;
    int gridPosition = 0;
    int cellLookahead = 0;
    DriveStage::Chunk cellChunk;

    CrossoverNetwork crossover;
    std::array<BandCompressor, numBands> compressors;
    DriveStage drive;
    std::array<juce::SmoothedValue<float>, numCrossovers> crossoverRamps;
    std::array<juce::SmoothedValue<float>, numBands> detectorRamps;
    float bandWeights[numBands] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float bandWeightCoeff = 0.0f;

    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;
    juce::AudioBuffer<float> dry, mono;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> dryDelay;
};
} // namespace brisund
