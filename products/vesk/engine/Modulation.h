#pragma once

#include "products/vesk/engine/BlockParams.h"

#include <cstdint>

namespace vesk
{
// One voice envelope (env 1 drives the amplitude). Stages: 0 idle, 1 delay,
// 2 attack, 3 hold, 4 decay, 5 sustain, 6 release.
struct VoiceEnvelope
{
    enum Stage
    {
        idle,
        delayStage,
        attackStage,
        holdStage,
        decayStage,
        sustainStage,
        releaseStage
    };

    double sampleRate = 48000.0;
    EnvelopeParams params;
    int stage = idle;
    double time = 0.0;
    float level = 0.0f;
    float attackStart = 0.0f;
    float releaseStart = 0.0f;
    bool gate = false;

    // Advances n samples one by one; returns the last level.
    float advance (int n) noexcept;
    float advanceOne() noexcept;

    // Enters release from the current level (idle stays idle).
    void release() noexcept;

    // Restarts from the current level with these settings (a retrigger).
    void trigger (const EnvelopeParams& p) noexcept;

    void silence() noexcept
    {
        stage = idle;
        level = 0.0f;
    }
};

// The segment curve for c > 0: x^(2^-2c) with a cubic lead-in over the first 2 ms.
float envelopeCurve (float x, float curve, float segmentSeconds) noexcept;

// Beats per LFO cycle of the sixteen sync divisions ("8/1" .. "1/64").
extern const double syncDivisionBeats[16];

// An LFO's rate in Hz before modulation: synced to the tempo or free.
double lfoRate (const LfoParams& p, double tempo) noexcept;

struct LfoState
{
    double phase = 0.0;
    bool done = false;
    float output = 0.0f;
    float heldValue = 0.0f;
    std::uint64_t random = 1;

    // Advances n samples at `rate` Hz and smooths the output.
    void step (const LfoParams& p, double rate, int n, double sampleRate) noexcept;
};

// Which sources arrive bipolar: the LFOs, Random, Chaos, Note, Pitch Wheel and MPE Slide.
constexpr bool isBipolarSource (int source) noexcept
{
    return (source >= 5 && source <= 10) || source == 17 || source == 19 || source == 22;
}

// A source value shaped by a route's polarity and curve.
float shapeRouteValue (float value, int source, bool bipolar, float curve) noexcept;
} // namespace vesk
