#pragma once

#include "tests/host/PluginHost.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace talvane::bench
{
// The product whose VST3 binary lies in `binaryFolder`, loaded through the
// host and prepared for the rate and block size; null (and the benchmark
// skipped with the host's error) when it cannot be loaded.
inline std::unique_ptr<juce::AudioPluginInstance> loadPrepared (benchmark::State& state, test::PluginHost& host,
                                                                const char* binaryFolder, double rate, int blockSize)
{
    juce::String error;
    auto plugin = host.load (test::bundleFromBinaryFolder (juce::File (binaryFolder)), rate, blockSize, error);
    if (plugin == nullptr)
        state.SkipWithError (error.toRawUTF8());
    else
        plugin->prepareToPlay (rate, blockSize);
    return plugin;
}

// "realtime": seconds of audio processed per second of wall time.
inline void reportRealtime (benchmark::State& state, juce::int64 samples, double rate)
{
    state.counters["realtime"] = benchmark::Counter ((double)samples / rate, benchmark::Counter::kIsRate);
}
} // namespace talvane::bench
