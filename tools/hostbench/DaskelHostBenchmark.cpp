// Daskel Vocal Chain as a host runs it at 48 kHz in 64- and 512-sample blocks:
// the defaults (MIX, Natural tune path), TRACK, the Classic path, and
// everything on (gate and cleanup, four-voice doubler, ping-pong delay, Hall).

#include "tools/hostbench/HostedPlugin.h"

#include <string>

namespace
{
constexpr double kRate = 48000.0;

enum Scenario : int
{
    defaults,
    track,
    classic,
    everything
};

void daskelHosted (benchmark::State& state)
{
    const auto scenario = (Scenario)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, DASKELVOCALCHAIN_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    using talvane::test::setParameter;
    setParameter (*plugin, "Mode", scenario == track ? 0.0f : 1.0f);
    if (scenario == classic)
        setParameter (*plugin, "Tune Path", 0.0f);
    if (scenario == everything)
    {
        for (const char* name : { "Gate", "Cleanup", "Double", "Delay", "Ping-Pong" })
            setParameter (*plugin, name, 1.0f);
        setParameter (*plugin, "Double Voices", 1.0f); // "4"
        setParameter (*plugin, "Space", 0.75f);        // "Hall"
    }

    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    static const char* const labels[] = { "MIX Natural (defaults)", "TRACK", "Classic path", "everything on" };
    state.SetLabel (labels[scenario]);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (daskelHosted)
    ->ArgsProduct ({ { defaults, track, classic, everything }, { 64, 512 } })
    ->ArgNames ({ "scenario", "block" })
    ->UseRealTime();
