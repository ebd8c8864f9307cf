// Daskel Vocal Chain as a host runs it at 48 kHz: MIX and TRACK, each with the
// gate and cleanup off (the defaults) and on, in 64- and 512-sample blocks.

#include "tools/hostbench/HostedPlugin.h"

#include <string>

namespace
{
constexpr double kRate = 48000.0;

void daskelHosted (benchmark::State& state)
{
    const bool track = state.range (0) != 0;
    const bool gateAndCleanup = state.range (1) != 0;
    const int blockSize = (int)state.range (2);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, DASKELVOCALCHAIN_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Mode", track ? 0.0f : 1.0f);
    talvane::test::setParameter (*plugin, "Gate", gateAndCleanup ? 1.0f : 0.0f);
    talvane::test::setParameter (*plugin, "Cleanup", gateAndCleanup ? 1.0f : 0.0f);

    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    state.SetLabel (std::string (track ? "TRACK" : "MIX") + (gateAndCleanup ? " gate+cleanup" : ""));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (daskelHosted)
    ->ArgsProduct ({ { 1, 0 }, { 0, 1 }, { 64, 512 } })
    ->ArgNames ({ "track", "gate", "block" })
    ->UseRealTime();
