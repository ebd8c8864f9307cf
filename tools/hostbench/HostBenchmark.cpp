// Products as a host runs them: each built VST3 loaded through JUCE's VST3
// hosting and fed audio block by block. "realtime" is seconds of audio
// processed per second of wall time.

#include "tests/host/PluginHost.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;
const char* const kSpaces[] = { "Hall", "Chamber", "Plate", "Room", "Ambience", "Cathedral", "Nonlin", "Cavorn" };

// Loads a built VST3 for `blockSize`-sample blocks at kRate, or marks the
// benchmark skipped.
std::unique_ptr<juce::AudioPluginInstance> loadHosted (talvane::test::PluginHost& host, const char* binaryDir,
                                                       int blockSize, benchmark::State& state)
{
    juce::String error;
    auto plugin = host.load (talvane::test::bundleFromBinaryFolder (juce::File (binaryDir)), kRate, blockSize, error);
    if (plugin == nullptr)
        state.SkipWithError (error.toRawUTF8());
    else
        plugin->prepareToPlay (kRate, blockSize);
    return plugin;
}

// Feeds noise for `settleSeconds`, then times blocks of one fixed input.
void timeBlocks (juce::AudioPluginInstance& plugin, int blockSize, double settleSeconds, benchmark::State& state)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (int i = 0; i < (int)(settleSeconds * kRate) / blockSize; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, random.nextFloat() - 0.5f);
        plugin.processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> input (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (c, n, random.nextFloat() - 0.5f);

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        plugin.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }
    state.counters["realtime"] = benchmark::Counter ((double)samples / kRate, benchmark::Counter::kIsRate);
}

void cavornHosted (benchmark::State& state)
{
    const int space = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = loadHosted (host, CAVORN_VST3_BINARY_DIR, blockSize, state);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Space", (float)space / 7.0f);
    // Let the space switch and its cross-fade settle before timing.
    timeBlocks (*plugin, blockSize, 0.5, state);
    state.SetLabel (kSpaces[space]);
    plugin->releaseResources();
}

// The de-esser's paths: Precise with each style, Live Smooth and Split, and
// the Removed audition.
struct SibbetSetup
{
    const char* label;
    int style, latencyMode, listen;
};
const SibbetSetup kSibbetSetups[] = {
    { "Precise Smooth", 0, 0, 0 }, { "Precise Split", 1, 0, 0 }, { "Precise Surgical", 2, 0, 0 },
    { "Live Smooth", 0, 1, 0 },    { "Live Split", 1, 1, 0 },    { "Removed", 2, 0, 3 },
};

void sibbetHosted (benchmark::State& state)
{
    const auto& setup = kSibbetSetups[state.range (0)];
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = loadHosted (host, SIBBET_VST3_BINARY_DIR, blockSize, state);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Style", (float)setup.style / 2.0f);
    talvane::test::setParameter (*plugin, "Latency Mode", (float)setup.latencyMode);
    talvane::test::setParameter (*plugin, "Listen", (float)setup.listen / 3.0f);
    // Past the path switch's 10 ms crossfade before timing.
    timeBlocks (*plugin, blockSize, 0.2, state);
    state.SetLabel (setup.label);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (cavornHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7 }, { 64, 512 } })
    ->ArgNames ({ "space", "block" })
    ->UseRealTime();

BENCHMARK (sibbetHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 64, 512 } })
    ->ArgNames ({ "setup", "block" })
    ->UseRealTime();

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
