#pragma once

#include "shared/dsp/reverb/AllpassSection.h"

#include <cstdint>

namespace cavorn::dsp
{

/** Gated and reverse reverbs: 32 taps per channel on a long line, spread over a length set by size and decay,
    their gains following an envelope shaped by bloom. Nothing feeds back, so a chunk of input is written first
    and each tap then reads the whole chunk; a tap at rest (delay on target, gain no longer moving) reads it as
    one vectorised run. */
class NonlinMultitap
{
public:
    static constexpr int numTaps = 32;
    static constexpr int maxChunk = 64;
    static constexpr uint32_t kSeed = 0x4E0A11B5u;
    static constexpr uint32_t kChannelSeedStep = 0x9E3779B9u;

    void prepare (double sampleRate);
    void clear() noexcept;

    /** Diffusers 1 and 2 take c, diffusers 3 and 4 take 0.85·c. */
    void setDiffusion (float c) noexcept;

    /** Recomputes the 64 target delays and gains. */
    void setShape (float lengthFactor, float shape) noexcept;

    /** n samples in, their outputs out (no input pointer may be an output one). */
    void process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    void process (float inL, float inR, float& outL, float& outR) noexcept { process (&inL, &inR, &outL, &outR, 1); }

    double sampleRate = 48000.0;
    DelayLine lines[2];
    AllpassSection inputDiffusers[4];
    int diffuserLengths[4]{};

    float targetDelay[2][numTaps]{};
    float currentDelay[2][numTaps]{};
    float targetGain[2][numTaps]{};
    float currentGain[2][numTaps]{};

private:
    float shapedFor[2]{}; // the arguments of the last shape, NaN before the first

    void processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void glideTaps (int channel, int n) noexcept;
    void readTap (int channel, int tap, int at, int written, float* sum, int n) noexcept;

    // One channel's chunk: each tap's delay and gain per sample while any tap moves.
    struct Scratch
    {
        bool moving = false;
        float delay[maxChunk][numTaps];
        float gain[maxChunk][numTaps];
    } scratch;
};

} // namespace cavorn::dsp
