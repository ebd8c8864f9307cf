// Products as a host runs them: each built VST3 loaded through JUCE's VST3
// hosting and fed audio block by block. "realtime" is seconds of audio
// processed per second of wall time.

#include "tools/hostbench/HostedRun.h"

#include <benchmark/benchmark.h>

namespace
{
using talvane::bench::kRate;
const char* const kSpaces[] = { "Hall", "Chamber", "Plate", "Room", "Ambience", "Cathedral", "Nonlin", "Cavorn" };

void cavornHosted (benchmark::State& state)
{
    const int space = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, TALVANE_VST3_BINARY_DIR, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Space", (float)space / 7.0f);
    talvane::bench::runHosted (state, *plugin, blockSize, kSpaces[space]);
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
