#pragma once

#include "tests/host/PluginHost.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace talvane::bench
{
constexpr double kRate = 48000.0;

// The built VST3 whose binary lies in this folder, loaded and prepared at 48 kHz;
// null after marking the benchmark skipped with the host's error.
std::unique_ptr<juce::AudioPluginInstance> loadPrepared (benchmark::State& state, test::PluginHost& host,
                                                         const char* binaryFolder, int blockSize);

// Times a prepared plug-in the way a host drives it: half a second of noise to
// let switches and crossfades settle, then one block of noise per iteration.
// `beforeEachBlock` (optional) runs before every block, settling included, for
// automation. Reports "realtime": seconds of audio per second of wall time.
void runHosted (benchmark::State& state, juce::AudioPluginInstance& plugin, int blockSize, const char* label,
                const std::function<void()>& beforeEachBlock = {});
} // namespace talvane::bench
