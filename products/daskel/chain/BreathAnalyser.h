#pragma once

#include "products/daskel/chain/StagePrimitives.h"

#include <array>
#include <vector>

namespace daskel
{
// The revision-2 breath detector of the input stage: a decimated
// autocorrelation tells voiced sound from unvoiced, band powers tell a
// breath from an ess, minimum statistics track the noise floor, and a small
// state machine decides once a millisecond whether a breath is under way.
class BreathAnalyser
{
public:
    struct Sizes
    {
        int hop = 48;       // samples between decisions (1 ms)
        int decimation = 6; // input samples per analysed sample
        double decimatedRate = 8000.0;
        int minLag = 6;
        int maxLag = 146;
        int lagCount = 147;
    };

    // Sizes every ring and computes every coefficient for this rate (0 or
    // below counts as 48 kHz), then clears all state.
    void prepare (double sampleRate, int channels);

    // Once a block: the switch, amount and sensitivity the decisions use.
    void setBlockSettings (bool breathOn, float amount, float sensitivity) noexcept;

    // One input sample (x1 equal to x0 for one channel); the gain the breath
    // control aims for, 1 outside breaths.
    float processSample (float x0, float x1) noexcept;

    const Sizes& sizes() const noexcept { return size; }
    bool breathActive() const noexcept { return active; }
    float noiseFloorLevel() const noexcept { return noiseFloor; }
    float floorGain() const noexcept { return breathFloorGain; }

private:
    void decimatedStep (float y0, float y1) noexcept;
    void hopStep() noexcept;
    float voicing() const noexcept;
    void clearAnalysisDenormals() noexcept;

    Sizes size;
    double rate = 48000.0;
    int channels = 2;
    double hopSeconds = 0.001;

    // Per channel: anti-alias pair, high band pair, mid band pair, voicing high-pass.
    struct ChannelFilters
    {
        dsp::Biquad antiAlias1, antiAlias2, highBandHp, highBandLp, midBandHp, midBandLp, voicingHp;
        float previousLowpassed = 0.0f;
    };
    std::array<ChannelFilters, 2> filters;
    float preEmphasis = 0.0f;

    // Decimated samples and energies, each value written twice (p and p + lagCount).
    std::array<std::vector<float>, 2> history;
    std::vector<float> energyHistory;
    std::vector<float> lags; // r[0 .. maxLag]
    int writePosition = 0;
    float energy = 0.0f;
    float leak = 0.0f;
    int decimationCount = 0;
    int hopCount = 0;

    float power10 = 0.0f, power2 = 0.0f, highBandPower = 0.0f, midBandPower = 0.0f;
    float power10Coefficient = 0.0f, power2Coefficient = 0.0f, bandCoefficient = 0.0f;

    float smoothedVoicing = 0.0f, voicingCoefficient = 0.0f;
    float voicedPeak = 0.0f, peakDecay = 0.0f;
    double unvoicedSeconds = 0.0;

    // Noise floor by minimum statistics over 15 segments.
    std::array<float, 15> segmentMinima{};
    int segmentIndex = 0;
    float runningMinimum = 1.0f;
    int segmentHops = 100, segmentCount = 0, holdOff = 20;
    float noiseFloor = 1.0f;

    std::array<float, 8> recentLevels{};
    int recentIndex = 0;

    bool active = false, startedLong = false;
    float peakDuring = 0.0f;
    double highBandSeconds = 0.0, candidateSeconds = 0.0, candidateLongSeconds = 0.0;
    double missSeconds = 0.0, missLongSeconds = 0.0;

    bool breathOn = true;
    float breathEnterRatio = 0.0f, breathStayRatio = 0.0f, breathFloorGain = 1.0f, breathTarget = 1.0f;
};
} // namespace daskel
