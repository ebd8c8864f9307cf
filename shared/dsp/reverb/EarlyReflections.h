#pragma once

#include "shared/dsp/core/DelayLine.h"

namespace cavorn::dsp
{

using talvane::dsp::DelayLine;

/** Twelve seeded taps per side from the space's row, scaled by size, each side smeared by one allpass.
    A pattern change cross-fades over 30 ms from an old set of taps that the engine saves.

    Nothing feeds back, so a chunk of input is written first and every tap then reads the whole chunk; a tap
    at rest reads it as one vectorised run. The input rings keep more than a chunk beyond the longest tap. */
class EarlyReflections
{
public:
    static constexpr int numTaps = 12;
    static constexpr int maxChunk = 64;

    void prepare (double sampleRate);

    /** Recomputes target delays and gains for row pattern & 7; active delays glide to the new targets. */
    void update (int pattern, float sizeFactor);

    void snapTapDelays() noexcept;

    /** Silences both input lines and both allpasses; the cross-fade becomes idle. */
    void clear() noexcept;

    /** Starts a cross-fade from the current taps: old set = active delays and gains, position 0. */
    void startCrossFade() noexcept;

    /** n samples in, their outputs out (no input pointer may be an output one). */
    void process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    void process (float inL, float inR, float& outL, float& outR) noexcept { process (&inL, &inR, &outL, &outR, 1); }

    /** Largest tap of any row at size factor 2, in milliseconds. */
    static double longestTapMs();

    double sampleRate = 48000.0;
    DelayLine inputLines[2];
    DelayLine allpassLines[2];
    int allpassLength = 255;
    float allpassCoefficients[2] = { 0.5f, -0.5f };

    float targetDelays[2][numTaps]{};
    float activeDelays[2][numTaps]{};
    float gains[2][numTaps]{};
    float oldDelays[2][numTaps]{};
    float oldGains[2][numTaps]{};

    float position = 1.0f; // 1 = idle
    float increment = 1.0f / 1440.0f;

private:
    struct Inputs
    {
        int pattern = -1;
        float sizeFactor = 0.0f;
    } updatedFor; // what the taps were last computed for

    void processChunk (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
};

} // namespace cavorn::dsp
