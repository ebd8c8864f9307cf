#pragma once

#include "products/tarrow/dsp/TptSvf.h"
#include "products/tarrow/dsp/Xorshift.h"
#include "shared/dsp/core/Biquad.h"

namespace skerrow
{
// The machine inside one channel's loop: Studio (clean), Tape (saturation with
// emphasis, head bump, darkening and hiss), Bucket (compander around a clocked
// low-pass with whine) or Ghost (adaptive bit and rate reduction, crackle).
// Age scales the wear; noise switches the machine's noise floor.
class MachineStage
{
public:
    void prepare (double sampleRate, uint32_t seed);

    // The settled state of a new machine.
    void clear() noexcept;

    // Per block: character, age 0..1, the engine's echo period in seconds, the
    // noise switch and the feedback amount (0..1.2), which lifts the noise
    // floor up to sevenfold above 95 %.
    void configure (int character, float age, double period, bool noise, float feedback) noexcept;

    float process (float u) noexcept;

    // process for each of n samples; u and y may be the same array.
    void processBlock (const float* u, float* y, int n) noexcept;

    // processBlock for two channels' machines at once; yL and yR may alias only their own inputs.
    static void processPair (MachineStage& left, MachineStage& right, const float* uL, const float* uR, float* yL,
                             float* yR, int n) noexcept;

    // processPair for two engines' pairs (machines[0] and [1] on u[0] and u[1] into y[0] and y[1], then [2] and
    // [3]); each y may alias only its own u.
    static void processTwoPairs (MachineStage* const* machines, const float* const* u, float* const* y, int n) noexcept;

    // The next hiss sample (0 without noise).
    float hiss() noexcept;

    int getCharacter() const noexcept { return character; }

    // Whether the saturation may use a tanh a few float roundings off the exact one (see tanhBlockFast): only
    // where nothing downstream turns a last-bit difference into a different sound.
    void setFastMath (bool fast) noexcept { fastMath = fast; }

private:
    float processTape (float u) noexcept;
    float processBucket (float u) noexcept;
    float processGhost (float u) noexcept;
    struct TapeLocals;
    struct BucketLocals;
    void processTapeBlock (const float* u, float* y, int n) noexcept;
    struct TapeNoise;
    void addTapeNoise (float* y, int n) noexcept;
    static void addTapeNoisePair (MachineStage& left, MachineStage& right, float* yL, float* yR, int n) noexcept;
    void processBucketBlock (const float* u, float* y, int n) noexcept;
    void processGhostBlock (const float* u, float* y, int n) noexcept;
    struct GhostNoise;
    void addGhostNoise (float* y, int n) noexcept;
    static void addGhostNoisePair (MachineStage& left, MachineStage& right, float* yL, float* yR, int n) noexcept;
    // processGhostPair for two engines' pairs at once (machines[0] to [3] on u[0] to u[3]), each y aliasing only its
    // own u; false (nothing done) where a hold step reaches a whole turn.
    static bool processGhostTwoPairs (MachineStage* const* machines, const float* const* u, float* const* y,
                                      int n) noexcept;
    // addGhostNoisePair for two engines' pairs (y[0] to y[3]) in the lanes of one register; false (nothing
    // done) where the four differ in which noises are on, or none is.
    static bool addGhostNoiseTwoPairs (MachineStage* const* machines, float* const* y, int n) noexcept;
    static double roundHalfAwayNoBranch (double x) noexcept;
    // Two ghost machines, without their noise, in the lanes of one register; false (nothing done) where a hold
    // step reaches a whole turn.
    static bool processGhostPair (MachineStage& left, MachineStage& right, const float* uL, const float* uR, float* yL,
                                  float* yR, int n) noexcept;
    // Two tape machines, without their noise, in the lanes of one register.
    static void processTapePair (MachineStage& left, MachineStage& right, const float* uL, const float* uR, float* yL,
                                 float* yR, int n) noexcept;
    // Two bucket machines in the lanes of one register; false (nothing done) where their noise switches differ.
    static bool processBucketPair (MachineStage& left, MachineStage& right, const float* uL, const float* uR, float* yL,
                                   float* yR, int n) noexcept;
    struct BucketLanes;
    struct BucketQuad;
    struct TapeLanes;
    struct TapeNoiseLanes;
    struct TapeQuad;
    // processBucketPair for two engines' pairs at once; false (nothing done) where either could not run alone.
    static bool processBucketTwoPairs (MachineStage* const* machines, const float* const* u, float* const* y,
                                       int n) noexcept;
    // processTwoPairs for a tape pair and a bucket pair (either first), noise included; false (nothing done) for
    // other characters or where the bucket pair could not run alone.
    static bool processTapeBucketPairs (MachineStage* const* machines, const float* const* u, float* const* y,
                                        int n) noexcept;
    // processTwoPairs for two tape pairs, noise included.
    static void processTapeTwoPairs (MachineStage* const* machines, const float* const* u, float* const* y,
                                     int n) noexcept;

    double sampleRate = 48000.0;
    Xorshift random;
    int character = 0;
    float age = 0.0f;
    double period = 0.5, loopLength = 48000.0;
    bool noise = false;
    float feedbackBoost = 1.0f;

    float k5 = 1.0f, k10 = 1.0f, k20 = 1.0f;
    float k3000 = 1.0f, k6000 = 1.0f, k2000 = 1.0f, k800 = 1.0f;

    // Tape (the low-pass states also serve Ghost)
    float e1 = 0.0f, e2 = 0.0f, drive = 1.0f;
    talvane::dsp::BiquadDouble headBump;
    double lowpassTarget = 0.5, lowpassCurrent = 0.5;
    float l1 = 0.0f, l2 = 0.0f;
    float spliceLevel = 0.0f, spliceState = 0.0f;
    double splicePhase = 0.0, spliceIncrement = 0.0, spliceLength = 0.0;

    // Bucket
    float env1 = 0.001f, env2 = 0.001f;
    double g = 0.2;
    TptSvf clockFilter1, clockFilter2;
    TptSvf::Gains clockGains1, clockGains2;
    float whine = 0.0f;
    double whinePhase = 0.0, whineIncrement = 0.0;

    // Ghost
    float envelope = 0.01f;
    double steps = 16384.0, holdIncrement = 1.0, holdSmoothing = 1.0, holdPhase = 0.0;
    float s1 = 0.0f, s2 = 0.0f, held = 0.0f;
    double crackleDensity = 0.0;
    float crackleState = 0.0f;

    float hissLevel = 0.0f, hissState = 0.0f;
    bool fastMath = false;

    // configure's last arguments (with character and noise), while no clear came after it.
    struct Settings
    {
        float age;
        double period;
        float feedback;
    };
    Settings settings{ 0.0f, 0.0f, 0.0f };
    bool configured = false;
};
} // namespace skerrow
