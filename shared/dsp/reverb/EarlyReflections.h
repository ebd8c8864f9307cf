#pragma once

#include "shared/dsp/core/DelayLine.h"

namespace cavorn::dsp
{

using talvane::dsp::DelayLine;

/** Twelve seeded taps per side from the space's row, scaled by size, each side smeared by one allpass.
    A pattern change cross-fades over 30 ms from an old set of taps that the engine saves. */
class EarlyReflections
{
public:
    static constexpr int numTaps = 12;

    void prepare (double sampleRate);

    /** Recomputes target delays and gains for row pattern & 7; active delays glide to the new targets. */
    void update (int pattern, float sizeFactor);

    void snapTapDelays() noexcept;

    /** Silences both input lines and both allpasses; the cross-fade becomes idle. */
    void clear() noexcept;

    /** Starts a cross-fade from the current taps: old set = active delays and gains, position 0. */
    void startCrossFade() noexcept;

    void process (float inL, float inR, float& outL, float& outR) noexcept;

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
};

} // namespace cavorn::dsp
