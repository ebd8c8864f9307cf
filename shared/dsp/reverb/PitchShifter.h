#pragma once

#include "shared/dsp/core/DelayLine.h"

namespace cavorn::dsp
{

using talvane::dsp::DelayLine;

/** The voices of a Cavorn interval choice, clamped to 0..4: octave up, fifth up, octave and twelfth, octave
    down, detune. A single voice leaves the second ratio as it was. */
struct ShifterVoices
{
    int count;
    float ratios[2];
};

ShifterVoices intervalVoices (int interval);

/** Delay-line pitch shifter: per voice four Hann-windowed taps a quarter cycle apart sweep the line.

    It sits in a feedback loop one sample long, so it runs sample by sample; but the taps' sweep does not
    depend on the signal, so plan() works out positions and weights for a stretch of samples at once. */
struct PitchShifter
{
    static constexpr int maxChunk = 64;

    DelayLine line;
    double sampleRate = 48000.0;
    float window = 3840.0f;
    float ratios[2] = { 2.0f, 0.0f };
    float phases[2][4] = { { 0.0f, 0.25f, 0.5f, 0.75f }, { 0.0f, 0.25f, 0.5f, 0.75f } };
    int voiceCount = 1;

    /** Window 0.08 × rate, ring of at least trunc(0.08 × rate) + 12 samples, tap phases reset. */
    void prepare (double newSampleRate);

    void resetPhases() noexcept;

    void setVoices (const ShifterVoices& voices) noexcept
    {
        ratios[0] = voices.ratios[0];
        if (voices.count == 2)
            ratios[1] = voices.ratios[1];
        voiceCount = voices.count;
    }

    /** Sweeps the taps of the next n samples (at most maxChunk) ahead, for the next n calls of process(). */
    void plan (int n) noexcept;

    /** One sample in, one out; plans it alone when nothing is planned. */
    float process (float x) noexcept;

private:
    int planned = 0, used = 0;
    int plannedVoices = 0;
    float fractions[maxChunk][8]{};
    float weights[maxChunk][8]{};
    float delays[maxChunk][8]{};
    int wholes[maxChunk][8]{};
};

} // namespace cavorn::dsp
