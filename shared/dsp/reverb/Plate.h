#pragma once

#include "shared/dsp/reverb/AllpassSection.h"
#include "shared/dsp/reverb/BandDecayFit.h"
#include "shared/dsp/reverb/BandDecayLanes.h"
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

/** Figure-of-eight plate tank (lengths at 29761 Hz) with band decay filters after each delay.

    Works in chunks shorter than every delay in the loop, so each stage runs over a whole chunk: the four
    decay filters read delays written before the chunk and run side by side, then the allpasses and delays
    follow stage by stage, and the output taps read the chunk once it is written. */
class Plate
{
public:
    static constexpr int maxChunk = 64;

    void prepare (double sampleRate);
    void clear() noexcept;
    void setParameters (const PlateSettings& settings);

    /** n samples in, their outputs out (no input pointer may be an output one). */
    void process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    void process (float inL, float inR, float& outL, float& outR) noexcept { process (&inL, &inR, &outL, &outR, 1); }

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
    BandDecayLanes<4> decayLanes;             // the same four, one lane each, run side by side

    RefitSchedule<2> schedule;
    float lastBandTimes[6] = { -1, -1, -1, -1, -1, -1 };

    float loopLength[2]{};
    float lastOutput[2]{};
    float excursion = 12.0f;

private:
    int chunkLength (int wanted) const noexcept;
    void processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void runModulatedAllpass (int half, float* u, int n, bool frozen) noexcept;
    void addTaps (const int* offsets, bool left, float* out, int n, const int (&at)[3][2],
                  const int (&written)[3][2]) const noexcept;

    int tapChunkLimit = maxChunk;
    float coefficientsFor[2]{}; // mid-band time and diffusion of the allpass coefficients, NaN before any
};

} // namespace cavorn::dsp
