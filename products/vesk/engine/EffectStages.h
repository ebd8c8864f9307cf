#pragma once

#include "products/vesk/engine/EffectSettings.h"
#include "shared/dsp/core/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

// The rack's EQ, compressor, saturation and utility stages. Each is sized by
// prepare for the rack's largest chunk and runs in place on two channels;
// its state is kept while it is switched off.
namespace vesk::fx
{
enum EffectKind : int
{
    eqKind,
    compressorKind,
    saturationKind,
    chorusKind,
    phaserKind,
    flangerKind,
    delayKind,
    reverbKind,
    utilityKind
};

// Two biquads (left, right) with one set of coefficients.
struct StereoBiquad
{
    talvane::dsp::Biquad left, right;

    // {b0, b1, b2, a0, a1, a2}, divided by a0 (a zero a0 gives all zeros);
    // the states are kept.
    void setCoefficients (const std::array<float, 6>& raw) noexcept;
    void reset() noexcept;
};

// One EQ band as raw coefficients {b0, b1, b2, a0, a1, a2}: 0 peak, 1 low
// shelf, 2 high shelf, 3 notch, 4 low cut, 5 high cut (the cuts are one
// section of the shared design's steepest slope). The EQ display draws the
// same coefficients.
std::array<float, 6> makeEqBandCoefficients (int type, double frequency, float gainDb, float q,
                                             double sampleRate) noexcept;

class EqStage
{
public:
    void prepare (double sampleRate);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

private:
    double rate = 48000.0;
    StereoBiquad bands[3];
    float smoothed[5] = {}; // low, mid, mid frequency, high, tilt
    bool started = false;
};

class CompressorStage
{
public:
    void prepare (double sampleRate, int maximumBlock);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

private:
    void single (float* left, float* right, int n, const EffectSettings& s, float attack, float release) noexcept;
    void triband (float* left, float* right, int n, const EffectSettings& s, float attack, float release) noexcept;

    double rate = 48000.0;
    float envelope = -100.0f;
    float bandEnvelope[3] = { -100.0f, -100.0f, -100.0f };
    juce::AudioBuffer<float> bandBuffers[3];
    // Fourth-order crossovers at 120 Hz and 2.5 kHz; the all-pass keeps the low band in phase.
    juce::dsp::LinkwitzRileyFilter<float> lowPass120, highPass120, lowPass2500, highPass2500, allPass2500;
};

// The rational tanh the Tape saturation clips with.
float padeTanh (float x) noexcept;

class SaturationStage
{
public:
    void prepare (double sampleRate, int maximumBlock);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

private:
    struct TapeChannel
    {
        talvane::dsp::Biquad low[3], bandHigh[3], bandLow[2];
        float slowState = 0.0f; // the 10 Hz one-pole
    };

    float shapeSample (float x, float drive, float mix, bool blend, int type, TapeChannel& tape) const noexcept;

    double rate = 48000.0;
    TapeChannel tape[2];
    float slowCoefficient = 0.0f;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler2x, oversampler4x;
    talvane::dsp::Biquad tone[2];
};

class UtilityStage
{
public:
    void prepare (double sampleRate);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

private:
    double rate = 48000.0;
    float previousInput[2] = {}, previousOutput[2] = {};
};
} // namespace vesk::fx
