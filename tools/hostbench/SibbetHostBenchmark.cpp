// Sibbet as a host runs it at 48 kHz: Precise with each style, Live Smooth
// and Split, and the Removed audition; beside the free de-esser people use
// instead.

#include "tools/hostbench/PeerBenchmark.h"

namespace
{
constexpr const char* kProduct = "Sibbet De-Esser";
constexpr double kRate = talvane::bench::kPeerRate;

TALVANE_BENCH_PEER (kProduct, "Calf Deesser", "http://calf.sourceforge.net/plugins/Deesser");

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
    auto plugin = talvane::bench::loadPrepared (state, host, SIBBETDEESSER_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Style", (float)setup.style / 2.0f);
    talvane::test::setParameter (*plugin, "Latency Mode", (float)setup.latencyMode);
    talvane::test::setParameter (*plugin, "Listen", (float)setup.listen / 3.0f);
    // Past the path switch's 10 ms crossfade before timing.
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.2);
    state.SetLabel (talvane::bench::peerTableLabel (kProduct, blockSize, setup.label));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (sibbetHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 64, 256, 512 } })
    ->ArgNames ({ "setup", "block" })
    ->UseRealTime();
