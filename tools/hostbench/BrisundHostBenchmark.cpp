// Brisund as a host runs it at 48 kHz: each drive mode and oversampling
// factor, and the lookahead at its top.

#include "tools/hostbench/HostedPlugin.h"

namespace
{
constexpr double kRate = 48000.0;

// Drive settings as the host sets them (normalised values).
struct BrisundSetting
{
    const char* label;
    float mode, oversampling, lookahead;
};

const BrisundSetting kBrisundSettings[] = {
    { "Detector Only", 0.0f, 0.0f, 0.0f },
    { "Audible, OS Off", 1.0f, 0.0f, 0.0f },
    { "Audible, OS 2x", 1.0f, 0.5f, 0.0f },
    { "Audible, OS 4x", 1.0f, 1.0f, 0.0f },
    { "Detector Only, 10 ms lookahead", 0.0f, 0.0f, 1.0f },
};

void brisundHosted (benchmark::State& state)
{
    const auto& setting = kBrisundSettings[state.range (0)];
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, BRISUNDMULTIBAND_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Brisunds In", 0.5f);
    talvane::test::setParameter (*plugin, "Brisunds In Mode", setting.mode);
    talvane::test::setParameter (*plugin, "Brisunds OS", setting.oversampling);
    talvane::test::setParameter (*plugin, "Lookahead", setting.lookahead);
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    state.SetLabel (setting.label);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (brisundHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 64, 512 } })
    ->ArgNames ({ "setting", "block" })
    ->UseRealTime();
