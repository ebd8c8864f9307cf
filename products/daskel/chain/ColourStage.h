#pragma once

#include "products/daskel/chain/BandExciter.h"
#include "products/daskel/chain/LinearRamp.h"
#include "products/daskel/chain/StagePrimitives.h"
#include "shared/dsp/reverb/PitchShifter.h"

#include <array>

namespace daskel
{
namespace dsp
{
// The pitch shifter of the reverb tank's octave voice, and of the doubler's
// voices: an 80 ms window, a ring a little longer, one read voice an octave up.
void preparePitchShiftDelay (cavorn::dsp::PitchShifter& shifter, double sampleRate);

// The saturation curves: Present (asymmetric tanh), Tape and Tube (biased
// tanh); drive 0 or below passes x unchanged.
float shapeSample (int type, float x, float drive) noexcept;
} // namespace dsp

// Stage 5 of the vocal chain: a saturator of three characters with a tone
// tilt and a parallel exciter, mixed with the dry voice, then an air shelf.
// Switches fade over 10 ms, a type change crossfades the two shapes, and
// drive, mix, tone and air glide over 20 ms. No latency.
class ColourStage
{
public:
    int revision = 2;

    struct Parameters
    {
        bool satOn = true;
        int satType = 1; // 0 Tape, 1 Tube, 2 Present
        float drive = 0.25f;
        float tone = 0.0f;
        float mix = 1.0f;
        bool airOn = true;
        float airAmount = 0.3f;
        float airFrequency = 12000.0f;
    };
    Parameters params;

    double sampleRate = 48000.0;
    int channels = 2;

    void prepare (double sampleRate, int channels);
    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }
    void process (float* const* channelData, int numSamples) noexcept;

private:
    void blockStart() noexcept;
    void updateFilters() noexcept;
    float saturate (int channel, float x, int type) noexcept;
    void processFast (float* const* channelData, int numSamples) noexcept;
    void processRamped (float* const* channelData, int offset, int count) noexcept;

    double rate = 48000.0;
    int rampLength = 960;
    float fadeStep = 1.0f / 480.0f;
    bool firstBlock = true;

    dsp::LinearRamp shaperDrive, wetMix, toneValue, airGainDb, airHz;
    dsp::SwitchFade satFade, airFade;
    bool satLatched = true, airLatched = true;
    int currentType = 1, previousType = 1;
    float typeFade = 1.0f;

    float exciterAmount = 0.0f, exciterTarget = 0.0f;
    dsp::BandExciter exciter;

    // Tilt: a trapezoidal one-pole low-pass at 1200 Hz per channel.
    std::array<float, 2> tiltState{};
    float tiltG = 0.0f, tiltDirect = 1.0f, tiltLow = 0.0f, designedTone = 1.0e9f;

    std::array<dsp::Biquad, 2> air;
    float designedAirGain = -1.0f, designedAirHz = -1.0f;
};
} // namespace daskel
