// Products as a host runs them: each built VST3 loaded through JUCE's VST3
// hosting and fed audio block by block. "realtime" is seconds of audio
// processed per second of wall time.

#include "tools/hostbench/HostedPlugin.h"

namespace
{
constexpr double kRate = 48000.0;
const char* const kSpaces[] = { "Hall", "Chamber", "Plate", "Room", "Ambience", "Cathedral", "Nonlin", "Cavorn" };

void cavornHosted (benchmark::State& state)
{
    const int space = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, TALVANE_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Space", (float)space / 7.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    // Let the space switch and its cross-fade settle before timing.
    for (int i = 0; i < (int)(0.5 * kRate) / blockSize; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, random.nextFloat() - 0.5f);
        plugin->processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> input (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (c, n, random.nextFloat() - 0.5f);

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }

    state.SetLabel (kSpaces[space]);
    talvane::bench::reportRealtime (state, samples, kRate);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (cavornHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7 }, { 64, 512 } })
    ->ArgNames ({ "space", "block" })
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
