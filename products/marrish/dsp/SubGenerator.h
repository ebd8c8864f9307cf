#pragma once

#include "shared/dsp/core/Biquad.h"

namespace marrish::dsp
{
// One sub tone: a Q 4 band-pass isolates its fundamental in the detect
// signal, and a sine at half that frequency locks its phase to the
// fundamental's upward zero crossings (0 and π on alternate crossings), so it
// sounds an octave below and in phase. Idle while targetFrequency is 0.
struct SubGenerator
{
    // Rates and one-pole coefficients for fs; the state is left to reset().
    void prepare (double fs) noexcept;
    void reset() noexcept;

    // Asks for a fundamental and level; the band-pass follows moves of 0.5 % or more.
    void setTarget (float newFrequency, float level) noexcept;

    // The band-pass output for one detect sample.
    float bandPass (float detectSample) noexcept { return band.process (detectSample); }

    // One sample of level gate, phase lock and oscillator from a band-pass sample.
    float tick (float bandSample) noexcept;

    double sampleRate = 48000.0;
    double phase = 0.0;
    double phaseError = 0.0;
    double phaseStep = 0.0;
    float bandEnvelope = 0.0f;
    float envAttack = 0.0f, envRelease = 0.0f;
    float amplitude = 0.0f;
    float gate = 0.0f;
    float frequency = 0.0f;
    float levelTarget = 0.0f;
    float levelSmoothed = 0.0f;
    float levelCoeff = 0.0f;
    bool polarity = false;
    bool armed = false;

    talvane::dsp::Biquad band;
    float designedFrequency = 0.0f;

    float targetFrequency = 0.0f;
    float targetLevel = 0.0f;
};
} // namespace marrish::dsp
