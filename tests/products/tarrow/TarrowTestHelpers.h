#pragma once

#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/dsp/DelayCore.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tarrow::test
{
constexpr double kRate = 48000.0;

// A clean engine: Studio, filter, drive, diffusion, depth and pitch off, free time.
inline skerrow::EngineSettings cleanEngine (float timeMs, float feedback)
{
    skerrow::EngineSettings e;
    e.sync = false;
    e.timeMs = timeMs;
    e.feedback = feedback;
    e.character = skerrow::Character::studio;
    e.age = 0.0f;
    e.noise = false;
    e.filterType = 0;
    e.drive = 0.0f;
    e.diffuse = 0.0f;
    e.depth = 0.0f;
    e.pitch = 0.0f;
    e.level = 0.0f;
    return e;
}

// Sample index of the largest magnitude in [from, to).
inline int peakIndex (const std::vector<float>& x, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::abs (x[(size_t)i]) > std::abs (x[(size_t)best]))
            best = i;
    return best;
}

inline skerrow::EngineSettings silentEngine()
{
    auto e = cleanEngine (500.0f, 0.0f);
    e.on = false;
    return e;
}

// Wet and dry both at unity.
inline skerrow::GlobalSettings unityMix()
{
    skerrow::GlobalSettings g;
    g.mix = 0.5f;
    return g;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Runs the core over `numSamples` in blocks, setting the parameters before
// each block; input channel c at sample i comes from fill.
inline Stereo runCore (skerrow::DelayCore& core, const skerrow::EngineSettings& a, const skerrow::EngineSettings& b,
                       const skerrow::GlobalSettings& g, int numSamples, int blockSize,
                       const std::function<float (int, int)>& fill)
{
    Stereo out{ std::vector<float> ((size_t)numSamples), std::vector<float> ((size_t)numSamples) };
    for (int i = 0; i < numSamples; ++i)
    {
        out.left[(size_t)i] = fill (0, i);
        out.right[(size_t)i] = fill (1, i);
    }
    for (int start = 0; start < numSamples; start += blockSize)
    {
        core.setParameters (a, b, g);
        core.process (out.left.data() + start, out.right.data() + start, std::min (blockSize, numSamples - start));
    }
    return out;
}

inline std::function<float (int, int)> impulse (float left = 1.0f, float right = 1.0f)
{
    return [left, right] (int c, int i) { return i == 0 ? (c == 0 ? left : right) : 0.0f; };
}

inline std::function<float (int, int)> sine (double hz, float amplitude, int lengthSamples = 1 << 30)
{
    return [=] (int, int i)
    { return i < lengthSamples ? amplitude * (float)std::sin (2.0 * M_PI * hz * i / kRate) : 0.0f; };
}

// Magnitude of the component at `hz` in x[start, start + length).
inline double toneLevel (const std::vector<float>& x, int start, int length, double hz, double rate = kRate)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double w = 2.0 * M_PI * hz * (start + i) / rate;
        re += x[(size_t)(start + i)] * std::cos (w);
        im -= x[(size_t)(start + i)] * std::sin (w);
    }
    return 2.0 * std::sqrt (re * re + im * im) / length;
}

inline double rms (const std::vector<float>& x, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double)x[(size_t)i] * x[(size_t)i];
    return std::sqrt (sum / length);
}

inline double db (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

using namespace talvane::test; // set and read values, save and restore state

// Runs the processor over an input in blocks; returns the output.
inline juce::AudioBuffer<float> run (SkerrowDelayAudioProcessor& p, int numChannels, int numSamples, int blockSize,
                                     const std::function<float (int, int)>& fill)
{
    return talvane::test::runBlocks (p, numChannels, numSamples, blockSize, fill);
}
} // namespace tarrow::test
