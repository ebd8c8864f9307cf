#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/reverb/AllpassSection.h"
#include "shared/dsp/reverb/BandDecayFit.h"
#include "shared/dsp/reverb/BandDecayLanes.h"
#include "shared/dsp/reverb/LateSettings.h"
#include "shared/dsp/reverb/LineModulation.h"
#include "shared/dsp/reverb/PitchShifter.h"
#include "shared/dsp/reverb/RefitSchedule.h"
#include "shared/dsp/reverb/SpaceProfiles.h"

#include <array>
#include <cstdint>
#include <limits>

namespace cavorn::dsp
{

using talvane::dsp::Biquad;

/** Eight-line feedback delay network with Hadamard mixing, per-line band decay, modulation, a bloom input
    path and, in the Cavorn space, pitch-shifted regeneration. One row of kSpaceProfiles makes each space.

    Works in chunks no longer than the shortest delay a line reads: within one, every read sees only samples
    written before it, so the reads of all lines come first, then the mixing and filtering sample by sample
    with the eight lines side by side, then the writes. A chunk gives the same samples however a block is cut. */
class FdnTank
{
public:
    static constexpr int numLines = 8;
    static constexpr int maxChunk = 64;

    FdnTank();

    /** Sizes every buffer for every row at this rate, then configures space 0. */
    void prepare (double sampleRate);

    /** Loads row space & 7, resets modulation, delays and decay state for it, then clears. */
    void configure (int space);

    /** Silences the tank; write indices, modulation, cross-fades and the decay fit stay. */
    void clear();

    /** How a line's band decay is fitted and kept stable. The reverb's rule spreads constrained fits over
        blocks; the vocal chain's refits every line at once after a change (or, deferred, only quickly, the
        lines that need more waiting for later calls, one a call) and holds the cascade's peak below −0.01 dB. */
    enum class DecayFitRule
    {
        reverb,
        vocal
    };

    void setDecayFitRule (DecayFitRule rule) noexcept { fitRule = rule; }

    /** deferFits (vocal rule only): after a change, lines that need the full fit keep their filters until a
        later call fits them, one a call. */
    void setParameters (const LateSettings& settings, bool deferFits = false);

    /** Vocal rule: a line still waits for its fit, or its smoothed gains are still moving. */
    bool hasPendingDecayWork() const noexcept;

    /** Vocal rule: fits every waiting line now and lands every line's gains on their targets. */
    void completeDecayFits();

    /** n samples in, their outputs out (no input pointer may be an output one). */
    void process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    void process (float inL, float inR, float& outL, float& outR) noexcept { process (&inL, &inR, &outL, &outR, 1); }

    // Read-only views for tests and diagnostics.
    const SpaceProfile& getProfile() const noexcept { return profile; }
    int getLineLength (int i) const noexcept { return (int)baseDelay[i]; }
    int getAllpassLength (int i) const noexcept { return allpassLength[i]; }
    float getLineDelay (int i) const noexcept { return currentDelay[i]; }
    float getLineScale() const noexcept { return currentScale; }
    const BandDecayFit& getDecayFilter (int i) const noexcept { return decay[(size_t)i]; }
    const float* getAppliedGains (int i) const noexcept { return schedule.slots[(size_t)i].applied; }

    uint32_t constrainedFits = 0;
    uint32_t nonFiniteRecoveries = 0;

private:
    int chunkLength (int wanted) const noexcept;
    void processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void readLines (int n, bool frozen) noexcept;
    void readGliding (int line, int n) noexcept;
    void readFading (int line, int n, bool frozen) noexcept;
    void regenerate (int n) noexcept;
    void updateAllpassCoefficients (float midTime, float diffusion);
    void updateShifter (const LateSettings& s);
    void lineTargets (int line, float* targets) const noexcept;
    void applyLineGains (int line, const float* gains) noexcept;
    float vocalMargin (int line, const float* effective) const noexcept;

    double sampleRate = 48000.0;
    SpaceProfile profile = kSpaceProfiles[0];
    LateSettings settings;

    // The lines are cleared and written together, so one write index and fill count holds for all.
    std::array<DelayLine, numLines> lines;
    float baseDelay[numLines]{};
    float currentDelay[numLines]{};
    float targetDelay[numLines]{};
    float oldDelay[numLines]{};
    float fadePosition[numLines]{};
    float fadeIncrement = 1.0f / 2880.0f;

    // Each allpass reads at its whole length, so its reads are integer ones.
    std::array<DelayLine, numLines> allpassLines;
    int allpassLength[numLines]{};
    float allpassCoefficient[numLines]{};
    float lastAllpassInputs[2]{}; // mid-band decay and diffusion the coefficients were made for

    LineModulation modulation;
    float baseDepth = 7.0f;

    std::array<BandDecayFit, numLines> decay; // fits and coefficients; the lanes below run them
    BandDecayLanes<numLines> decayLanes;
    RefitSchedule<numLines> schedule;
    bool fittedOnce = false;
    DecayFitRule fitRule = DecayFitRule::reverb;
    float lastBandTimes[6] = { -1, -1, -1, -1, -1, -1 };
    float lastScale = 1.0f;
    float currentScale = 1.0f;

    FixedAllpass diffusers[2];
    float bloomMix = 0.0f;
    float outputWeights[numLines]{};
    float leftWeights[numLines]{};
    float rightWeights[numLines]{};

    PitchShifter shifter;
    Biquad regenHighPass, regenLowShelf, regenHighShelf, regenLowPass;
    float lastCavornTone = std::numeric_limits<float>::quiet_NaN();
    int lastCavornInterval = -1;
    float dcCoefficient = 0.0f;
    float dcPreviousInput = 0.0f;
    float dcState = 0.0f;
    float lastRegeneration = 0.0f;
    float meanOutput = 0.0f;
    float feedGain = 0.0f;
    float selfFeedbackGain = 0.0f;

    // One chunk's working data: lane-major where whole chunks of a line are read or written, sample-major
    // where the eight lines of a sample run side by side.
    struct Scratch
    {
        float offsets[maxChunk * numLines];
        float read[numLines][maxChunk];
        float allpassRead[numLines][maxChunk];
        float lanes[maxChunk][numLines];
        float mean[maxChunk];
        float regeneration[maxChunk];
        float injectionA[maxChunk];
        float injectionC[maxChunk];
        float position[maxChunk];
        float fraction[maxChunk];
        int start[maxChunk];
    } scratch;
};

} // namespace cavorn::dsp
