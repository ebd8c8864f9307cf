#pragma once

#include "products/sibbet/SibbetAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <cmath>
#include <functional>
#include <vector>

namespace sibbet::test
{
inline void setValue (SibbetAudioProcessor& p, const juce::String& id, float value)
{
    talvane::test::setValue (p.parameters, id, value);
}

inline float getValue (const SibbetAudioProcessor& p, const juce::String& id)
{
    return talvane::test::getValue (p.parameters, id);
}

using talvane::test::blobOf;
using talvane::test::restoreState;
using talvane::test::saveState;
using talvane::test::stateXml;
using talvane::test::storedValue;

// Deterministic test signals at 48 kHz unless a rate is given.
struct Signals
{
    // White noise high-passed by a first difference twice: energy mostly
    // above 4 kHz, sibilant to the detector.
    static std::vector<float> hissNoise (int n, float level, unsigned seed = 1)
    {
        juce::Random random ((juce::int64)seed);
        std::vector<float> out ((size_t)n);
        float x1 = 0.0f, x2 = 0.0f;
        for (auto& v : out)
        {
            const float x = random.nextFloat() * 2.0f - 1.0f;
            v = level * 0.25f * (x - 2.0f * x1 + x2);
            x2 = x1;
            x1 = x;
        }
        return out;
    }

    // Bursts of hiss (start and length in samples) over a quiet voice tone.
    static std::vector<float> esses (int n, const std::vector<std::pair<int, int>>& bursts, float level = 0.5f,
                                     float voice = 0.05f, double rate = 48000.0)
    {
        auto hiss = hissNoise (n, level);
        std::vector<float> out ((size_t)n, 0.0f);
        for (int i = 0; i < n; ++i)
            out[(size_t)i] = voice * (float)std::sin (2.0 * M_PI * 220.0 * i / rate);
        for (const auto& [start, length] : bursts)
            for (int i = start; i < std::min (n, start + length); ++i)
                out[(size_t)i] += hiss[(size_t)i];
        return out;
    }

    // Regular bursts: `count` esses of `length` samples every `period` samples.
    static std::vector<std::pair<int, int>> every (int period, int length, int count, int first = 4800)
    {
        std::vector<std::pair<int, int>> bursts;
        for (int k = 0; k < count; ++k)
            bursts.push_back ({ first + k * period, length });
        return bursts;
    }
};

// Runs a mono or stereo signal through the processor in blocks; returns the
// output channels.
inline std::vector<std::vector<float>> run (SibbetAudioProcessor& p, const std::vector<std::vector<float>>& input,
                                            int blockSize)
{
    const int channels = (int)input.size();
    const int n = (int)input[0].size();
    std::vector<std::vector<float>> out ((size_t)channels, std::vector<float> ((size_t)n));
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < n; start += blockSize)
    {
        const int m = std::min (blockSize, n - start);
        block.setSize (channels, m, false, false, true);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < m; ++i)
                block.setSample (c, i, input[(size_t)c][(size_t)(start + i)]);
        p.processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < m; ++i)
                out[(size_t)c][(size_t)(start + i)] = block.getSample (c, i);
    }
    return out;
}

inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double)x[i] * x[i];
    return std::sqrt (sum / (double)std::max<size_t> (1, to - from));
}
} // namespace sibbet::test
