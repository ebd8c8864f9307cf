#pragma once

#include "shared/dsp/reverb/AllpassSection.h"
#include "shared/dsp/reverb/BandDecayFit.h"
#include "shared/dsp/reverb/RefitSchedule.h"

#include <array>

namespace cavorn::dsp
{

/** What the engine hands the plate once per block. */
struct PlateSettings
{
    float bandTimes[6] = { 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f }; // seconds, 0.05..240
    float diffusion = 0.75f;                                     // 0..1
    float modRate = 1.0f;                                        // rate multiplier
    float modDepth = 1.0f;                                       // depth multiplier
    float freezeAmount = 0.0f;                                   // 0..1
};

/** Figure-of-eight plate tank (lengths at 29761 Hz) with band decay filters after each delay. */
class Plate
{
public:
    void prepare (double sampleRate);
    void clear() noexcept;
    void setParameters (const PlateSettings& settings);
    void process (float inL, float inR, float& outL, float& outR) noexcept;

    double sampleRate = 48000.0;
    PlateSettings settings;

    float bandwidthCoef = 0.0f;
    float bandwidthState = 0.0f;

    AllpassSection inputDiffusers[4];
    AllpassSection modulatedAllpass[2];
    AllpassSection tankAllpass[2];
    DelayLine delay1[2];
    DelayLine delay2[2];

    int inputDiffuserLengths[4]{};
    int modulatedLength[2]{};
    int allpassLength[2]{};
    int delay1Length[2]{};
    int delay2Length[2]{};
    int leftTaps[7]{};
    int rightTaps[7]{};

    double lfoRate[2] = { 48000.0, 48000.0 };
    float lfoPhase[2] = { 0.0f, 0.25f };
    float lfoIncrement[2]{};

    std::array<BandDecayFit, 4> decayFilters; // half h: filter A = 2h, filter B = 2h + 1

    RefitSchedule<2> schedule;
    float lastBandTimes[6] = { -1, -1, -1, -1, -1, -1 };

    float loopLength[2]{};
    float lastOutput[2]{};
    float excursion = 12.0f;

private:
    float tapSum (const int* offsets, bool left) const noexcept;
};

} // namespace cavorn::dsp
