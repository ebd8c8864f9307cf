#pragma once

#include "products/vesk/engine/EffectSettings.h"
#include "shared/dsp/core/DelayLine.h"
#include "shared/dsp/reverb/EarlyReflections.h"
#include "shared/dsp/reverb/FdnTank.h"

#include <memory>

// The rack's reverb: a pre-delay, the shared early pattern gliding from the
// Hall row to the Plate row after each prepare, and the shared tank on the
// Plate row with pitch-shifted shimmer, mixed with a width control.
namespace vesk::fx
{
// What the tank update takes once per chunk.
struct ReverbParams
{
    float decayBands[6] = { 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f }; // seconds
    float sizeFactor = 1.0f;
    float diffusion = 0.75f;
    float modulationRate = 1.0f, modulationDepth = 1.0f;
    float freeze = 0.0f;
    float character = 0.5f;
    float wanderDepth = 0.0f;
    bool shimmerOn = false;
    float shimmerAmount = 0.0f, shimmerRegeneration = 0.0f, shimmerTone = 0.0f;
    int shimmerInterval = 0;

    // The synthesizer's eight reverb parameters mapped onto the tank.
    static ReverbParams fromSettings (const EffectSettings& s) noexcept;
};

// The tank's interval choice for a shimmer interval: "Octave", "Fifth", and
// "Detune" (the tank's detune voices, 2^(±0.0125)).
int tankShimmerInterval (int shimmerInterval) noexcept;

// Hands the record to the tank (its parameter update runs the band-decay fit).
void updateReverbTank (cavorn::dsp::FdnTank& tank, const ReverbParams& params) noexcept;

class ReverbStage
{
public:
    ReverbStage();

    void prepare (double sampleRate, int maximumBlock);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

    // The pre-delay in samples for a setting in milliseconds.
    int preDelaySamples (float milliseconds) const noexcept;

    const cavorn::dsp::FdnTank& getTank() const noexcept { return *tank; }
    const cavorn::dsp::EarlyReflections& getEarly() const noexcept { return *early; }

private:
    static constexpr int chunk = 64;

    double rate = 48000.0;
    std::unique_ptr<cavorn::dsp::FdnTank> tank; // large: kept off the rack's own record
    std::unique_ptr<cavorn::dsp::EarlyReflections> early;
    talvane::dsp::DelayLine preDelay[2];
};
} // namespace vesk::fx
