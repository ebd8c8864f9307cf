/*
 * Feeds a generated two-channel signal through an engine block by block and hands back the result.
 * The caller prepares the engine first, then passes run a callback that is asked once per block
 * with the absolute start index. channelAt and busAt build the settings such a callback returns,
 * and the fields they don't set keep the defaults of BlockSettings.
 */
#pragma once

#include "products/fennock/dsp/SummingEngine.h"

#include <cmath>
#include <functional>
#include <vector>

namespace fennock::test
{
constexpr double kRate = 48000.0;

// Two channels of n samples from a generator (channel, index).
struct Signal
{
    std::vector<float> left, right;

    Signal (int n, const std::function<float (int, int)>& fill) : left ((size_t)n), right ((size_t)n)
    {
        for (int i = 0; i < n; ++i)
        {
            left[(size_t)i] = fill (0, i);
            right[(size_t)i] = fill (1, i);
        }
    }
};

inline float sine (double hz, int i, float amplitude = 0.5f)
{
    return amplitude * (float)std::sin (6.283185307179586 * hz * i / kRate);
}

// Runs a signal through an engine in blocks; settings may change per block.
inline Signal run (dsp::SummingEngine& engine, Signal signal, int block,
                   const std::function<dsp::BlockSettings (int start)>& settingsAt, int channels = 2)
{
    const int n = (int)signal.left.size();
    for (int start = 0; start < n; start += block)
    {
        // The last block may be short: 1200 samples in blocks of 64 end with one of 48.
        const int m = std::min (block, n - start);
        float* ptrs[2] = { signal.left.data() + start, signal.right.data() + start };
        dsp::SummingEngine::Peaks peaks;
        engine.process (ptrs, channels, m, settingsAt (start), peaks);
    }
    return signal;
}

inline dsp::BlockSettings channelAt (float tone, float trimDb = 0.0f, float comp = 0.0f)
{
    dsp::BlockSettings s;
    s.channel.tone = tone;
    s.channel.trimDb = trimDb;
    s.channel.comp = comp;
    return s;
}

inline dsp::BlockSettings busAt (float allsat)
{
    dsp::BlockSettings s;
    s.busMode = true;
    s.bus.allsat = allsat;
    return s;
}
} // namespace fennock::test
