#pragma once

#include "products/vesk/engine/EffectSettings.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

// Signals and measurements the effect tests share.
namespace vesk::test
{
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (int n = 0) : left ((size_t)n, 0.0f), right ((size_t)n, 0.0f) {}
    int size() const { return (int)left.size(); }
};

inline Stereo sineStereo (double hz, double rate, float amplitude, int n)
{
    Stereo s (n);
    for (int i = 0; i < n; ++i)
        s.left[(size_t)i] = s.right[(size_t)i] =
            amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return s;
}

inline Stereo impulse (int n, bool left = true, bool right = true)
{
    Stereo s (n);
    s.left[0] = left ? 1.0f : 0.0f;
    s.right[0] = right ? 1.0f : 0.0f;
    return s;
}

// Runs `process (left, right, n)` over the signal in chunks of `chunk`.
template <typename Process> Stereo runChunks (Stereo s, int chunk, Process&& process)
{
    for (int at = 0; at < s.size(); at += chunk)
        process (s.left.data() + at, s.right.data() + at, std::min (chunk, s.size() - at));
    return s;
}

// A rack stage run over the signal in chunks.
template <typename Stage>
Stereo runStage (Stage& stage, Stereo signal, const vesk::fx::EffectSettings& s, int chunk = 512)
{
    return runChunks (std::move (signal), chunk, [&] (float* l, float* r, int n) { stage.process (l, r, n, s); });
}

// The amplitude of one frequency over the second half of a signal.
inline double amplitudeOf (const std::vector<float>& x, double hz, double rate)
{
    double s = 0.0, c = 0.0;
    const size_t start = x.size() / 2;
    for (size_t i = start; i < x.size(); ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz * (double)i / rate;
        s += x[i] * std::sin (w);
        c += x[i] * std::cos (w);
    }
    return 2.0 * std::sqrt (s * s + c * c) / (double)(x.size() - start);
}

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}
} // namespace vesk::test
