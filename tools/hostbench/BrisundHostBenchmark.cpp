// Brisund as a host runs it at 48 kHz: its defaults, each drive mode and
// oversampling factor, and the lookahead at its top; beside the free
// multiband compressors people use instead.

#include "tools/hostbench/PeerBenchmark.h"

namespace
{
constexpr const char* kProduct = "Brisund Multiband Compressor";
constexpr double kRate = talvane::bench::kPeerRate;

TALVANE_BENCH_PEER (kProduct, "Calf Multiband Compressor", "http://calf.sourceforge.net/plugins/MultibandCompressor");
TALVANE_BENCH_PEER (kProduct, "ZaMultiCompX2", "urn:zamaudio:ZaMultiCompX2");

// Drive settings as the host sets them (normalised values).
struct BrisundSetting
{
    const char* label;
    float drive, mode, oversampling, lookahead;
};

const BrisundSetting kBrisundSettings[] = {
    { "Default", 0.0f, 0.0f, 0.0f, 0.0f },         { "Detector Only", 0.5f, 0.0f, 0.0f, 0.0f },
    { "Audible, OS Off", 0.5f, 1.0f, 0.0f, 0.0f }, { "Audible, OS 2x", 0.5f, 1.0f, 0.5f, 0.0f },
    { "Audible, OS 4x", 0.5f, 1.0f, 1.0f, 0.0f },  { "Detector Only, 10 ms lookahead", 0.5f, 0.0f, 0.0f, 1.0f },
};

void brisundHosted (benchmark::State& state)
{
    const auto& setting = kBrisundSettings[state.range (0)];
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, BRISUNDMULTIBAND_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Brisunds In", setting.drive);
    talvane::test::setParameter (*plugin, "Brisunds In Mode", setting.mode);
    talvane::test::setParameter (*plugin, "Brisunds OS", setting.oversampling);
    talvane::test::setParameter (*plugin, "Lookahead", setting.lookahead);
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    state.SetLabel (talvane::bench::peerTableLabel (kProduct, blockSize, setting.label));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (brisundHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 64, 256, 512 } })
    ->ArgNames ({ "setting", "block" })
    ->UseRealTime();
