// Trennic as a host runs it at 48 kHz: each quality, with the six default
// bands and with all 24 bands active, eight of them dynamic.

#include "tools/hostbench/HostedPlugin.h"

#include <string>

namespace
{
constexpr double kRate = 48000.0;
const char* const kQualities[] = { "Zero Latency", "2x", "4x" };

// Normalised host values: every band active at its own frequency and a
// little gain, bands 1..8 dynamic with a threshold they cross.
void activateAllBands (juce::AudioPluginInstance& plugin)
{
    for (int band = 1; band <= 24; ++band)
    {
        const auto name = [band] (const char* label) { return "Band " + std::to_string (band) + " " + label; };
        talvane::test::setParameter (plugin, name ("Active"), 1.0f);
        talvane::test::setParameter (plugin, name ("Freq"), (float)band / 25.0f);
        talvane::test::setParameter (plugin, name ("Gain"), band % 2 == 0 ? 0.55f : 0.45f);
        talvane::test::setParameter (plugin, name ("Type"), (float)(band % 3) / 5.0f);
        if (band <= 8)
        {
            talvane::test::setParameter (plugin, name ("Dynamic"), 1.0f);
            talvane::test::setParameter (plugin, name ("Dyn Threshold"), 0.5f);
            talvane::test::setParameter (plugin, name ("Dyn Range"), 0.25f);
        }
    }
}

void trennicHosted (benchmark::State& state)
{
    const int quality = (int)state.range (0);
    const bool allBands = state.range (1) != 0;
    const int blockSize = (int)state.range (2);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, TRENNICEQ_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Quality", (float)quality / 2.0f);
    if (allBands)
        activateAllBands (*plugin);
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    state.SetLabel (std::string (kQualities[quality]) + (allBands ? ", 24 bands (8 dynamic)" : ", 6 bands"));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (trennicHosted)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 }, { 64, 512 } })
    ->ArgNames ({ "quality", "all", "block" })
    ->UseRealTime();
