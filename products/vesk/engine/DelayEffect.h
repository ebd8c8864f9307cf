#pragma once

#include "products/vesk/engine/EffectSettings.h"
#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/core/DelayLine.h"

#include <vector>

// The rack's delay with its parts: read heads that crossfade a time change
// over 80 ms, tape wow and flutter, and a four-stage allpass diffuser.
namespace vesk::fx
{
// Up to four read heads of one delay line; a new time fades in while the
// others fade out, with equal-power weights.
class DelayHeads
{
public:
    static constexpr int maxHeads = 4;

    struct Head
    {
        double delay = 0.0, gain = 0.0, rate = 0.0;
    };

    void prepare (double sampleRate);
    void setTarget (double delay) noexcept;
    void addHead (double delay) noexcept;

    // The heads' weighted sum of reads at `offset` samples further back.
    float read (const talvane::dsp::DelayLine& line, double offset) noexcept;

    int count() const noexcept { return headCount; }
    const Head& head (int i) const noexcept { return heads[i]; }

    // Heads read by the last call of read.
    int lastReads = 0;

private:
    Head heads[maxHeads];
    int headCount = 1;
    double lastTarget = -1.0;
    double pending = -1.0;
    double fadeLength = 3840.0;
};

// Wow and flutter as a delay offset in samples: a slow sine and two fast
// ones, computed every 32 samples and interpolated in between.
class WowModulator
{
public:
    void prepare (double sampleRate, int seed);
    void setTargets (float slowDepth, float slowRate, float fastDepth) noexcept;
    float tick() noexcept;

private:
    void nextSegment() noexcept;

    double rate = 48000.0;
    double phases[3] = {};
    float targets[3] = { 0.0f, 1.0f, 0.0f }, smoothed[3] = { 0.0f, 1.0f, 0.0f };
    float smoothing = 0.0f;
    int counter = 0;
    float previous = 0.0f, current = 0.0f;
};

// Four allpass lines in series; at coefficient 0 a pure delay of their total length.
class Diffuser
{
public:
    void prepare (double sampleRate, const double (&milliseconds)[4]);
    void clear() noexcept;
    void setAmount (float value) noexcept;
    float process (float x) noexcept;

    int totalLength() const noexcept { return total; }

private:
    std::vector<float> lines[4];
    int lengths[4] = {}, positions[4] = {};
    int total = 0;
    float target = 0.0f, coefficient = 0.0f, smoothing = 0.0f;
};

class DelayStage
{
public:
    void prepare (double sampleRate);
    void process (float* left, float* right, int n, const EffectSettings& s) noexcept;

    const DelayHeads& headsOf (int channel) const noexcept { return heads[channel]; }
    const Diffuser& diffuserOf (int channel) const noexcept { return diffusers[channel]; }
    int lineLength() const noexcept { return lines[0].getSize(); }

    // The value written into a line: never above 2.5 in magnitude, 0 for a non-finite one.
    static float limitFeedback (float v) noexcept;

private:
    double rate = 48000.0;
    talvane::dsp::DelayLine lines[2];
    DelayHeads heads[2];
    WowModulator wow[2];
    Diffuser diffusers[2];
    talvane::dsp::Biquad highPass[2], lowPass[2];
};
} // namespace vesk::fx
