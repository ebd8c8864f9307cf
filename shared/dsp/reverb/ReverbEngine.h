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
// mono buffer, one sample at a time.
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
    struct LateUnitGain
    {
        float gain = 0.0f;
        float target = 0.0f;
    };

    void updateParameters (const ReverbParams& p) noexcept;
    void selectLateSpace (int space) noexcept;
    void updateEarlyPattern (int space, float sizeRatio) noexcept;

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

    LateSettings late;
    std::vector<float> wetDisplay;
};
} // namespace cavorn::dsp
