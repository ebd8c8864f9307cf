#pragma once

#include "shared/dsp/core/DelayLine.h"

#include <algorithm>

namespace cavorn::dsp
{

using talvane::dsp::DelayLine;

/** One allpass step around a delayed value: v = x + g·d is written, d − g·v returned. */
inline float allpassStep (DelayLine& line, float x, float delayed, float g) noexcept
{
    const float v = x + g * delayed;
    line.write (v);
    return delayed - g * v;
}

/** allpassStep on n samples in place, each reading `length` behind its write as readInt does. Works in pieces
    no longer than the length, so every read is of a sample written before the piece. */
inline void allpassBlock (DelayLine& line, int length, float g, float* x, int n) noexcept
{
    constexpr int maxPiece = 64;
    float delayed[maxPiece];
    const int longest = std::min (std::max (length, 1) + 1, maxPiece);

    for (int done = 0; done < n;)
    {
        const int piece = std::min (n - done, longest);
        line.readIntAhead (length, delayed, piece);

        float* io = x + done;
        for (int k = 0; k < piece; ++k)
        {
            const float v = io[k] + g * delayed[k];
            io[k] = delayed[k] - g * v;
            delayed[k] = v;
        }

        line.write (delayed, piece);
        done += piece;
    }
}

/** A delay line with a coefficient; process() reads at the length before writing (L + 1 samples ago). */
struct AllpassSection
{
    DelayLine line;
    float coefficient = 0.7f;

    float process (float x, int length) noexcept { return allpassStep (line, x, line.readInt (length), coefficient); }

    void process (float* x, int n, int length) noexcept { allpassBlock (line, length, coefficient, x, n); }
};

/** An allpass that keeps its own fixed length; process() reads L + 1 samples ago. */
struct FixedAllpass
{
    DelayLine line;
    int length = 3;
    float coefficient = 0.0f;

    float process (float x) noexcept { return allpassStep (line, x, line.readInt (length), coefficient); }

    void process (float* x, int n) noexcept { allpassBlock (line, length, coefficient, x, n); }
};

} // namespace cavorn::dsp
