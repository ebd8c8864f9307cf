#pragma once

#include "shared/dsp/core/DelayLine.h"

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

/** A delay line with a coefficient; process() reads at the length before writing (L + 1 samples ago). */
struct AllpassSection
{
    DelayLine line;
    float coefficient = 0.7f;

    float process (float x, int length) noexcept { return allpassStep (line, x, line.readInt (length), coefficient); }
};

/** An allpass that keeps its own fixed length; process() reads L + 1 samples ago. */
struct FixedAllpass
{
    DelayLine line;
    int length = 3;
    float coefficient = 0.0f;

    float process (float x) noexcept { return allpassStep (line, x, line.readInt (length), coefficient); }
};

} // namespace cavorn::dsp
