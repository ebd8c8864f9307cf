#pragma once

#include "tests/host/PluginHost.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace talvane::bench
{
// The VST3 bundle loaded through the host and prepared for the rate and block
// size; null (and the benchmark skipped with the host's error) when it cannot
// be loaded.
inline std::unique_ptr<juce::AudioPluginInstance> loadPrepared (benchmark::State& state, test::PluginHost& host,
                                                                const juce::File& bundle, double rate, int blockSize)
{
    juce::String error;
    auto plugin = host.load (bundle, rate, blockSize, error);
    if (plugin == nullptr)
        state.SkipWithError (error.toRawUTF8());
    else
        plugin->prepareToPlay (rate, blockSize);
    return plugin;
}

// The product whose VST3 binary lies in `binaryFolder`, as above.
inline std::unique_ptr<juce::AudioPluginInstance> loadPrepared (benchmark::State& state, test::PluginHost& host,
                                                                const char* binaryFolder, double rate, int blockSize)
{
    return loadPrepared (state, host, test::bundleFromBinaryFolder (juce::File (binaryFolder)), rate, blockSize);
}

// "realtime": seconds of audio processed per second of wall time.
inline void reportRealtime (benchmark::State& state, juce::int64 samples, double rate)
{
    state.counters["realtime"] = benchmark::Counter ((double)samples / rate, benchmark::Counter::kIsRate);
}

// Feeds noise for `settleSeconds` (past switches and cross-fades the settings
// started), then times blocks of one fixed noise input. `beforeEachBlock`
// (optional) runs before every block, settling included, for automation.
// `numChannels` covers every input bus (4 for stereo main and sidechain).
inline void timeNoiseBlocks (benchmark::State& state, juce::AudioPluginInstance& plugin, double rate, int blockSize,
                             double settleSeconds, const std::function<void()>& beforeEachBlock = {},
                             int numChannels = 2)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (int i = 0; i < (int)(settleSeconds * rate) / blockSize; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, random.nextFloat() - 0.5f);
        if (beforeEachBlock)
            beforeEachBlock();
        plugin.processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> input (numChannels, blockSize);
    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (c, n, random.nextFloat() - 0.5f);

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        if (beforeEachBlock)
            beforeEachBlock();
        plugin.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }
    reportRealtime (state, samples, rate);
}
} // namespace talvane::bench
