#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/core/MeterValue.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SpscFifo.h"
#include "shared/dsp/reverb/AllpassSection.h"
#include "shared/dsp/reverb/EarlyReflections.h"
#include "shared/dsp/reverb/FdnTank.h"
#include "shared/dsp/reverb/LateSettings.h"
#include "shared/dsp/reverb/NonlinMultitap.h"
#include "shared/dsp/reverb/Plate.h"
#include "shared/dsp/reverb/ReverbParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

namespace cavorn::dsp
{
// The whole reverb: sanitising, ducking, predelay, cuts, era colour, early
// reflections, input diffusion, the late unit chosen by the space (two
// cross-faded tanks, the plate or the nonlinear multitap), balance, tone,
// width, mix, trim and a bypass cross-fade. Works in place on a stereo or
// mono buffer, stage by stage over chunks of up to 64 samples; every sample
// comes out as a sample-by-sample run would give it, whatever the chunking.
class ReverbEngine
{
public:
    // The wet signal from the audio thread to the editor's light field. Sized
    // once at construction, so an editor may read it before the first prepare.
    class WetFifo : public talvane::dsp::SpscFifo<float>
    {
    public:
        static constexpr int capacity = 16384; // slots; one stays free

        WetFifo() { prepare (capacity); }
    };

    ReverbEngine();

    // Message thread, while no block is processed: sizes every buffer, then resets.
    void prepare (double sampleRate, int maxBlockSize);

    // Clears all signal state; parameters, gains and the chosen space stay.
    void reset();

    // Audio thread, once per block, in place on channels 0 and 1.
    void process (juce::AudioBuffer<float>& buffer, const ReverbParams& params) noexcept;

    // Any thread stores 1; the next process starts with a reset.
    std::atomic<int> resetRequested{ 0 };

    // Published once per block for the editor.
    talvane::dsp::MeterValue inputPeakDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue inputRmsDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue outputPeakDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue outputRmsDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue wetRmsDb{ talvane::dsp::kMeterFloorDb };
    talvane::dsp::MeterValue duckReductionDb{ 0.0f };
    talvane::dsp::MeterValue freezeAmount{ 0.0f };
    std::atomic<juce::uint64> nonFiniteCount{ 0 };
    WetFifo wetFifo;

private:
    static constexpr int maxChunk = 64;
    // A unit whose gain is below this and not rising is not run.
    static constexpr float kSilentGain = 1.0e-4f;

    struct LateUnitGain
    {
        float gain = 0.0f;
        float target = 0.0f;
    };

    // A chunk's signals, stage by stage.
    struct Scratch
    {
        float dryL[maxChunk], dryR[maxChunk];
        float duckGain[maxChunk], keep[maxChunk];
        float feedL[maxChunk], feedR[maxChunk]; // predelayed, cut, coloured
        float earlyL[maxChunk], earlyR[maxChunk];
        float diffusedL[maxChunk], diffusedR[maxChunk];
        float lateL[maxChunk], lateR[maxChunk];
        float unitInL[maxChunk], unitInR[maxChunk], unitOutL[maxChunk], unitOutR[maxChunk];
        float unitGain[maxChunk];
        float lateGain[maxChunk], earlyGain[maxChunk], width[maxChunk], mix[maxChunk], outputGain[maxChunk],
            bypass[maxChunk];
    };

    struct BlockMeters
    {
        float inputPeak = 0.0f, outputPeak = 0.0f;
        double inputEnergy = 0.0, outputEnergy = 0.0, wetEnergy = 0.0;
        juce::uint64 nonFinite = 0;
    };

    void updateParameters (const ReverbParams& p) noexcept;
    void selectLateSpace (int space) noexcept;
    void updateEarlyPattern (int space, float sizeRatio) noexcept;
    void updateFilters (const ReverbParams& p) noexcept;

    void processChunk (float* left, const float* rightIn, float* rightOut, int offset, int n, bool mono,
                       float freezeTarget, BlockMeters& meters) noexcept;
    void conditionInput (const float* left, const float* rightIn, int n, float freezeTarget,
                         BlockMeters& meters) noexcept;
    void predelayAndColour (int n) noexcept;
    void runLateUnits (int n) noexcept;
    int lateUnitRun (LateUnitGain& g, bool tank, int n) noexcept;
    void finishOutput (float* left, float* rightOut, int offset, int n, bool mono, BlockMeters& meters) noexcept;

    double sampleRate = 48000.0;
    int maxBlockSize = 512;

    std::array<FdnTank, 2> tanks;
    std::array<LateUnitGain, 2> tankGains;
    int activeTank = 0;

    Plate plate;
    NonlinMultitap nonlin;
    LateUnitGain plateGain, nonlinGain;

    int appliedSpace = 0;
    EarlyReflections early;
    int earlyPattern = 0;
    bool hasProcessed = false;

    talvane::dsp::DelayLine predelayL, predelayR;
    float currentPredelay = 960.0f;
    float targetPredelay = 960.0f;

    // Left 5.1 ms then 7.9 ms, right 6.1 ms then 8.9 ms.
    std::array<FixedAllpass, 4> diffusers;

    talvane::dsp::Biquad lowCutL, lowCutR, highCutL, highCutR;
    talvane::dsp::Biquad lowShelfL, lowShelfR, highShelfL, highShelfR;

    bool eraOn = false;
    // Two in series per side before the late section, two per side after it.
    std::array<talvane::dsp::OnePole, 4> eraPre, eraPost;

    float duckEnvelope = 0.0f;
    float duckAttackCoef = 0.0f;
    float duckReleaseCoef = 0.0f;
    float duckDepthDb = 0.0f;

    talvane::dsp::OnePole freezeGlide; // its state is the freeze level

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixRamp, widthRamp, outputGainRamp, earlyGainRamp,
        lateGainRamp, bypassRamp;

    // The inputs the current filter and era coefficients were made for; NaN when none yet.
    float designedFor[5]{}; // low cut, high cut, lo tone, hi tone, era

    LateSettings late;
    std::vector<float> wetDisplay;
    Scratch scratch;
};
} // namespace cavorn::dsp
