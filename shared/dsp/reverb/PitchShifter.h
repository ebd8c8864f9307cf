#pragma once

#include "shared/dsp/core/DelayLine.h"

namespace cavorn::dsp
{

using talvane::dsp::DelayLine;

/** Delay-line pitch shifter: per voice four Hann-windowed taps a quarter cycle apart sweep the line. */
struct PitchShifter
{
    DelayLine line;
    double sampleRate = 48000.0;
    float window = 3840.0f;
    float ratios[2] = { 2.0f, 0.0f };
    float phases[2][4] = { { 0.0f, 0.25f, 0.5f, 0.75f }, { 0.0f, 0.25f, 0.5f, 0.75f } };
    int voiceCount = 1;

    /** Window 0.08 × rate, ring of at least trunc(0.08 × rate) + 12 samples, tap phases reset. */
    void prepare (double newSampleRate);

    void resetPhases() noexcept;

    /** One sample: it sits in a feedback loop one sample long, so there is no block form. */
    float process (float x) noexcept;
};

} // namespace cavorn::dsp
