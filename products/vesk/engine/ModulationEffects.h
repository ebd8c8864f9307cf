#pragma once

#include "products/vesk/engine/EffectSettings.h"
#include "shared/dsp/core/DelayLine.h"

// The rack's chorus, phaser and flanger. Each keeps its phase and lines while
// switched off.
namespace vesk::fx
{
class ChorusStage
{
public:
    void prepare (double sampleRate);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

    // The delays voice j of n reads (in samples) at a phase: left and right.
    double baseDelay (int voice) const noexcept { return (5.0 * voice + 7.0) * 0.001 * rate; }

private:
    double rate = 48000.0;
    talvane::dsp::DelayLine lines[2];
    float phase = 0.0f;
};

class PhaserStage
{
public:
    void prepare (double sampleRate);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

private:
    double rate = 48000.0;
    float phase = 0.0f;
    float sections[2][8] = {};
    float previousOutput[2] = {};
};

class FlangerStage
{
public:
    void prepare (double sampleRate);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

private:
    double rate = 48000.0;
    talvane::dsp::DelayLine lines[2];
    float phase = 0.0f;
};
} // namespace vesk::fx
