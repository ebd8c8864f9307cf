#pragma once

#include "products/daskel/chain/StagePrimitives.h"

#include <array>
#include <vector>

namespace daskel
{
// Stage 8 of the vocal chain: a rider that moves the voice slowly toward a
// loudness target while it is present, then a ceiling limiter without
// look-ahead. The loudness is BS.1770 K-weighted, measured before the gain.
class LevelStage
{
public:
    int revision = 2;

    struct Parameters
    {
        bool riderOn = true;
        float target = -18.0f; // LUFS
        float speed = 0.5f;    // 0..1: 1..8 dB a second
        float range = 6.0f;    // dB either way
        bool limiterOn = true;
        float ceilingDb = -1.0f;
    };
    Parameters params;

    // Published after each block: the rider's current gain in dB.
    float riderGainDb = 0.0f;

    double sampleRate = 48000.0;
    int channels = 2;

    void prepare (double fs, int channelCount);
    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }
    void process (float* const* channelData, int numSamples) noexcept;

    // Measurements, for the tests and the editor: LUFS, −100 when none.
    float shortTermLoudness() const noexcept { return shortTermSum; }
    float shortTermLoudnessPerChannel() const noexcept { return shortTermPerChannel; }
    float gatedLoudnessLufs() const noexcept { return gatedLoudness; }
    float riderTargetDb() const noexcept { return riderTarget; }

private:
    void resetMeasurement() noexcept;
    void measure (float* const* channelData, int numSamples) noexcept;
    void closeMeasurementBlock() noexcept;
    void updateGatedLoudness() noexcept;
    void updateRiderTarget() noexcept;

    std::array<dsp::KWeighting, 2> weighting;
    int blockLength = 4800;
    int blockCount = 0;
    double blockSum = 0.0;
    std::vector<double> blockMeans; // ring of 30
    int ringIndex = 0, ringFilled = 0;
    float shortTermSum = -100.0f, shortTermPerChannel = -100.0f, gatedLoudness = -100.0f, floorLoudness = -100.0f;
    bool gatedValid = false, latestWindowVoiced = false, floorStarted = false;

    float riderTarget = 0.0f; // dB

    float envelope = 0.0f;
    float ceilingCurrent = 1.0f, ceilingTarget = 1.0f, ceilingStep = 0.0f;
    int ceilingRemaining = 0, ceilingRampLength = 960;
    float fade = 1.0f, fadeStep = 1.0f / 480.0f;
    float release = 0.0f;
    bool firstBlock = true;
};
} // namespace daskel
