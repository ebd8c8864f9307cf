#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/reverb/AllpassSection.h"
#include "shared/dsp/reverb/BandDecayFit.h"
#include "shared/dsp/reverb/LateSettings.h"
#include "shared/dsp/reverb/PitchShifter.h"
#include "shared/dsp/reverb/RandomWander.h"
#include "shared/dsp/reverb/RefitSchedule.h"
#include "shared/dsp/reverb/SpaceProfiles.h"

#include <array>
#include <cstdint>

namespace reverbtest
{

using namespace cavorn::dsp;
using talvane::dsp::Biquad;

/** The pitch shifter of the regeneration path, sample by sample with std::cos. */
struct ReferencePitchShifter
{
    DelayLine line;
    float window = 3840.0f;
    float ratios[2] = { 2.0f, 0.0f };
    float phases[2][4]{};
    int voiceCount = 1;

    void prepare (double sampleRate);
    void resetPhases() noexcept;
    float process (float x) noexcept;
};

/** The eight-line tank written plainly: one sample at a time, one line after another, std::sin for the sine
    modulation. The block engine must sound the same within float rounding. */
class ReferenceFdnTank
{
public:
    ReferenceFdnTank();

    /** Sizes every buffer for every row at this rate, then configures space 0. */
    void prepare (double sampleRate);

    /** Loads row space & 7, resets modulation, delays and decay state for it, then clears. */
    void configure (int space);

    /** Silences the tank; write indices, modulation, cross-fades and the decay fit stay. */
    void clear();

    void setParameters (const LateSettings& settings);

    void process (float inL, float inR, float& outL, float& outR) noexcept;

    // Read-only views for tests and diagnostics.
    const SpaceProfile& getProfile() const noexcept { return profile; }
    int getLineLength (int i) const noexcept { return (int)lines[(size_t)i].baseDelay; }
    int getAllpassLength (int i) const noexcept { return allpasses[(size_t)i].length; }
    float getLineDelay (int i) const noexcept { return lines[(size_t)i].currentDelay; }
    float getLineScale() const noexcept { return currentScale; }
    const BandDecayFit& getDecayFilter (int i) const noexcept { return decay[(size_t)i]; }
    const float* getAppliedGains (int i) const noexcept { return schedule.slots[(size_t)i].applied; }

    uint32_t constrainedFits = 0;
    uint32_t nonFiniteRecoveries = 0;

private:
    struct Line
    {
        DelayLine line;
        float baseDelay = 3.0f;
        float currentDelay = 3.0f;
        float targetDelay = 3.0f;
        float oldDelay = 3.0f;
        float fadePosition = 1.0f;
    };

    struct LineAllpass
    {
        DelayLine line;
        int length = 3;
        float currentDelay = 3.0f;
        float targetDelay = 3.0f;
        float coefficient = 0.0f;
    };

    struct Modulation
    {
        float sinePhase = 0.0f;
        float sineIncrement = 0.0f;
        RandomWander wander;
        RandomWander jitter;
    };

    double sampleRate = 48000.0;
    SpaceProfile profile = kSpaceProfiles[0];
    LateSettings settings;

    std::array<Line, 8> lines;
    float fadeIncrement = 1.0f / 2880.0f;
    std::array<LineAllpass, 8> allpasses;
    std::array<Modulation, 8> modulation;
    float baseDepth = 7.0f;
    float effectiveDepth = 7.0f;
    float jitterDepth = 0.0f;

    std::array<BandDecayFit, 8> decay;
    RefitSchedule<8> schedule;
    bool fittedOnce = false;
    float lastBandTimes[6] = { -1, -1, -1, -1, -1, -1 };
    float lastScale = 1.0f;
    float currentScale = 1.0f;

    FixedAllpass diffusers[2];
    float bloomMix = 0.0f;
    float outputWeights[8]{};

    ReferencePitchShifter shifter;
    Biquad regenHighPass, regenLowShelf, regenHighShelf, regenLowPass;
    float dcCoefficient = 0.0f;
    float dcPreviousInput = 0.0f;
    float dcState = 0.0f;
    float lastRegeneration = 0.0f;
    float meanOutput = 0.0f;
    float feedGain = 0.0f;
    float selfFeedbackGain = 0.0f;
};

} // namespace reverbtest
