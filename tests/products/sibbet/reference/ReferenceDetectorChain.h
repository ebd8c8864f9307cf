#pragma once

#include "products/sibbet/dsp/EngineParams.h"
#include "tests/products/sibbet/reference/ReferenceFrameProcessor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sibbetref
{
using sibbet::engine::DetectorParams;
using sibbet::engine::EngineParams;
// One detected ess as the detector keeps it.
struct DetectorEvent
{
    double start = 0.0;  // s, detector time
    double end = 0.0;    // s, last active frame
    double active = 0.0; // s above the activity score
    float peakScore = 0.0f;
    float peakReductionDb = 0.0f;
    float centroidHz = 0.0f; // amplitude-weighted mean over the active frames
};

// One frame's values, kept for LEARN while capturing.
struct FrameRecord
{
    float bandLevelDb;
    float centroidHz;
    float voiceHoldDb;
    float essScore;
    float overDb;
};

// Decides once per 48-sample frame how sibilant the signal is: spectral
// features of its own short-time transform, the ride level (relative to the
// programme or absolute), an ess score in 0..1 and a smoothed reduction
// request in dB, and the segmentation of frames into ess events. Levels are
// on the raw scale of the 256-point FFT of a 192-sample frame (dBFS + 38).
class DetectorChain
{
public:
    static constexpr int numBins = FrameProcessor::numBins;
    static constexpr int ringSize = 64;

    DetectorChain();
    DetectorChain (const DetectorChain&) = delete; // its frame callback points at it
    DetectorChain& operator= (const DetectorChain&) = delete;

    // Sizes for a sample rate and clears every running value. With capture on
    // every frame leaves a FrameRecord (reserved for 65536 frames).
    void prepare (double sampleRate, bool capture);

    // What an engine prepare clears besides prepare itself.
    void resetRunningValues() noexcept;

    // Ess band edges in Hz, made bins of at least two.
    void setBand (float loHz, float hiHz) noexcept;
    void setParams (const DetectorParams& p) noexcept { params = p; }

    void process (const float* samples, int count) noexcept;

    // Latest frame's outputs.
    float bandLevelDb() const noexcept { return outBandLevelDb; }
    float voiceHoldDb() const noexcept { return outVoiceHoldDb; }
    float essScore() const noexcept { return outEssScore; }
    float rideDb() const noexcept { return outRideDb; }
    float reductionDb() const noexcept { return outReductionDb; }
    const std::array<float, numBins>& powerSpectrum() const noexcept { return power; }

    int essLowBin() const noexcept { return essLo; }
    int essHighBin() const noexcept { return essHi; }
    float binWidth() const noexcept { return bw; }
    std::int64_t frameCount() const noexcept { return frameCounter; }

    // Event segmentation, read by the engine's publisher.
    bool inEvent() const noexcept { return eventOpen; }
    double currentEventStart() const noexcept { return current.start; }
    bool hasPendingEvent() const noexcept { return pendingValid; }
    const DetectorEvent& pendingEvent() const noexcept { return pending; }
    const DetectorEvent& ringEvent (int slot) const noexcept { return ring[(size_t)slot]; }
    std::int64_t totalEvents() const noexcept { return totalCount; }

    const std::vector<FrameRecord>& frameRecords() const noexcept { return records; }

    // Band rule shared with the engine: low edge 1..127, high at least low + 1.
    static int lowBinFor (float loHz, float binWidth) noexcept;
    static int highBinFor (float hiHz, float binWidth, int lowBin) noexcept;

private:
    void analyseFrame (float* spectrum) noexcept;
    void trackEvents (double t, float rawScore, float bandRawDb, float onsetDb) noexcept;
    void endEvent() noexcept;

    FrameProcessor frames;
    std::array<float, 1024> discard{};
    DetectorParams params;

    float bw = 187.5f;
    int essLo = 24, essHi = 53;
    int voiceLo = 1, voiceHi = 15;
    int centroidStart = 11;
    int lowLo = 1, lowHi = 8;
    int highLo = 16, highHi = 48;
    std::array<float, numBins> kWeights{};

    float smoothedTotal = 1.0e-12f, smoothedLow = 1.0e-12f, smoothedHigh = 1.0e-12f;
    float coef025 = 0.0f, coef08 = 0.0f;
    double hopSeconds = 0.001;
    double rate = 48000.0;
    float scoreRelease = 0.0f, voiceHoldRelease = 0.0f, reductionRelease = 0.0f;
    float bandAttack = 0.0f, bandRelease = 0.0f, featureCoef = 0.0f;

    float bandEnvelope = 0.0f, voiceEnvelope = 0.0f;
    float centroid = 0.0f, flatness = 0.0f;
    float voiceHold = -120.0f, scoreEnvelope = 0.0f, reduction = 0.0f;
    std::array<float, 4> onsetRing{ -120.0f, -120.0f, -120.0f, -120.0f };
    int onsetIndex = 0;

    std::int64_t frameCounter = 0;
    float outBandLevelDb = -120.0f, outVoiceHoldDb = -120.0f, outEssScore = 0.0f;
    float outRideDb = -120.0f, outReductionDb = 0.0f;
    std::array<float, numBins> power{};

    // The event being tracked.
    bool eventOpen = false;
    double quiet = 0.0;
    DetectorEvent current;
    float largestOnsetDb = 0.0f;
    float peakRawDb = -120.0f;
    double nearPeakTime = 0.0;
    double weightSum = 0.0, weightedCentroidSum = 0.0;

    DetectorEvent pending;
    bool pendingValid = false;
    std::array<DetectorEvent, ringSize> ring{};
    int ringWriteIndex = 0;
    std::int64_t totalCount = 0;

    bool capturing = false;
    std::vector<FrameRecord> records;
};
} // namespace sibbetref
