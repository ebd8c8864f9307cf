#pragma once

#include "products/gendle/dsp/CompressorLaws.h"
#include "products/gendle/dsp/SidechainHighPass.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// The Gendle Compressor's signal path for one or two channels: four character
// modes (detector topology, static curve, timing law, colour), input and
// output gain, external sidechain with a high-pass, stereo link, auto make-up,
// parallel mix, sidechain listen and a click-free bypass. Processes in place
// and publishes five meter values per block.
//
// Threads: prepare and process on the audio side, never at once; the meters
// are the only state another thread reads.
class CompressorEngine
{
public:
    struct Settings
    {
        int mode = modeClean;
        int fetRatio = fetRatio4;
        float input = 0.0f;
        float threshold = -18.0f;
        float ratio = 4.0f;
        float peakReduction = 40.0f;
        float attack = 35.0f;
        float release = 50.0f;
        bool autoRelease = false;
        float knee = 6.0f;
        float mix = 100.0f;
        float output = 0.0f;
        bool autoGain = false;
        float scHpf = 20.0f;
        bool extSc = false;
        bool scListen = false;
        float link = 100.0f;
        bool bypass = false;
        bool legacyState = false;
    };

    // Written once at the end of every process call, relaxed.
    struct Meters
    {
        std::atomic<float> inputPeakDb{ -100.0f };
        std::atomic<float> inputRmsDb{ -100.0f };
        std::atomic<float> outputPeakDb{ -100.0f };
        std::atomic<float> outputRmsDb{ -100.0f };
        std::atomic<float> gainReductionDb{ 0.0f };
    };

    struct DetectorTiming
    {
        int mode = modeClean;
        float attackSeconds = 0.0f;
        float releaseSeconds = 0.0f;
        bool autoRelease = false;
    };

    // One detection path: left, right or the linked pair. Its coefficients
    // follow the timing and its own state (FET and CLEAN's auto release
    // stretch with activity, OPTO's slow release with the reduction memory).
    struct Detector
    {
        double sampleRate = 44100.0;
        int mode = modeClean;
        float levelDb = -100.0f;
        float fastDb = -100.0f, slowDb = -100.0f; // OPTO's two release stages
        float activity = 0.0f;                    // share of time reducing by more than 0.5 dB
        float reductionMemoryDb = 0.0f;           // OPTO: how hard the cell has worked lately
        float attackCoeff = 0.0f, releaseCoeff = 0.0f;
        float optoFastReleaseCoeff = 0.0f, optoSlowReleaseCoeff = 0.0f;
        float activityRiseCoeff = 0.0f, activityFallCoeff = 0.0f;
        float memoryRiseCoeff = 0.0f, memoryFallCoeff = 0.0f;

        void setTiming (const DetectorTiming& timing) noexcept;
        void resetState() noexcept;
        // One sample: x is the level in dB (already clamped), g the curve's
        // output for this path at the previous sample. (The engine's loop runs
        // the same steps for all three paths at once.)
        void step (float x, float g) noexcept;

    private:
        // The rate and the last times turned into coefficients (each only recomputed when it moves).
        double coefficientsRate = -1.0, attackFor = -1.0, releaseFor = -1.0, optoSlowFor = -1.0;
    };

    // Settings, timing, targets and filter corners are taken at every
    // controlGrid-th sample counted from prepare or reset, so the output does
    // not depend on how the host cuts its blocks.
    static constexpr int controlGrid = 64;

    CompressorEngine();

    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                  const Settings& settings) noexcept;

    Meters meters;

private:
    // A part's peaks and sums of squares (over its channels) and its deepest reduction.
    struct ChunkMeters
    {
        float inputPeak = 0.0f, outputPeak = 0.0f;
        double inputSquares = 0.0, outputSquares = 0.0;
        float gainReductionDb = 0.0f;
    };

    // What a grid cell fixes for its samples.
    struct ChunkPlan
    {
        const float* const* sidechain = nullptr;
        int sidechainChannels = 0;
        bool external = false, filterOn = false, fetAll = false;
        float optoOffset = 0.0f, link = 1.0f;
        gendle::dsp::StaticCurve curve;
    };

    void beginCell (const Settings& s) noexcept;
    // The feedback level of channel c as a loop that hears `offset` above it takes it.
    float feedbackHeardDb (int c, float offset) const noexcept
    {
        const float db = feedbackDb[(size_t)c];
        return offset == feedbackOffsetDb ? db : (db - feedbackOffsetDb) + offset;
    }
    void processPart (float* const* channels, int numChannels, int numSamples, const float* const* sidechain,
                      int sidechainChannels, bool silentInput) noexcept;
    template <int Mode, int NumChannels>
    void processSamples (float* const* channels, int numSamples, const ChunkPlan& plan) noexcept;
    template <int Mode, int NumChannels>
    void processInPasses (float* const* channels, int numSamples, const ChunkPlan& plan) noexcept;
    template <int Mode, int NumChannels, bool FullLink>
    void detectFedBack (int numSamples, const ChunkPlan& plan, float* const* channels) noexcept;
    void detectFedBackIn (int mode, int numChannels, int numSamples, const ChunkPlan& plan,
                          float* const* channels) noexcept;
    template <int Mode, int NumChannels> void detectFedForward (int numSamples, const ChunkPlan& plan) noexcept;
    template <int Mode, int NumChannels, bool FedBack>
    void colourAndMix (float* const* channels, int numSamples) noexcept;
    template <int Mode, int NumChannels, bool FedBack>
    void colourAndMixGroup (float* const* channels, int first, int numSamples) noexcept;
    template <int NumChannels> void colourAndMixShortGroup (float* const* channels, int first, int numSamples) noexcept;
    template <int NumChannels, bool FedBack> void endColour (int numSamples) noexcept;

    // A part's per-sample values between the passes, lane-aligned (parts never cross a grid point).
    struct Scratch
    {
        alignas (16) float inputGain[controlGrid] = {},
                           outputGain[controlGrid] = {}, wet[controlGrid] = {}, bypassWet[controlGrid] = {};
        alignas (16) float input[2][controlGrid] = {};  // dry times input gain
        alignas (16) float keyDb[2][controlGrid] = {};  // detector input, where it does not wait on the output
        alignas (16) float listen[2][controlGrid] = {}; // what sidechain listen plays
        alignas (16) float gainDb[2][controlGrid] = {}; // each channel's gain after the link
        alignas (16) float coloured[2][controlGrid] = {};
        // The feedback detector's samples: left and right input, then their levels; left and right gained input,
        // then their colour's shares of the level in dB.
        alignas (16) float chainIn[controlGrid][4] = {};
        alignas (16) float chainOut[controlGrid][4] = {};
        alignas (16) float chainGainDb[controlGrid][4] = {}; // the left and right gains in dB, twice
    };

    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
    std::array<Detector, 3> detectors;
    std::array<float, 2> previousGainDb{};
    float previousLinkedGainDb = 0.0f;
    std::array<float, 2> feedback{};
    std::array<float, 2> feedbackDb{ -1000.0f, -1000.0f }; // feedback's level as the colour stage gave it
    float feedbackOffsetDb = 0.0f;       // what feedbackDb carries above that level (OPTO's loop hears its offset)
    std::array<float, 2> chainOctaves{}; // the feedback loop's whole octaves of gain, so that every part rounds alike
    gendle::dsp::SidechainHighPass sidechainFilter;
    juce::LinearSmoothedValue<float> inputGain, outputGain, wet, bypassWet;
    ChunkMeters chunk;
    // A gain in dB and its factor.
    struct GainOfDb
    {
        float db = 0.0f, gain = 1.0f;
    };
    GainOfDb inputGainOf, outputGainOf;
    // The attack and release knobs (with the mode and ratio) and their times.
    struct KnobTimes
    {
        int mode = -1, fetRatio = -1;
        float attack = 0.0f, release = 0.0f, attackSeconds = 0.0f, releaseSeconds = 0.0f;
    };
    KnobTimes times;
    Settings cell;
    ChunkPlan plan;
    Scratch scratch;
    int gridPosition = 0;
    // Tests only: the feedback loop takes every sample the careful way (as it does for a loud part).
    bool everySampleCareful = false;
    friend struct CompressorEngineTestAccess;
};
