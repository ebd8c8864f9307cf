// Gendle as a host runs it at 48 kHz: each character (and FET with every
// ratio button in), then the external sidechain with its high-pass on;
// beside the free compressors people use instead.

#include "tools/hostbench/PeerBenchmark.h"

namespace
{
constexpr const char* kProduct = "Gendle Compressor";
constexpr double kRate = talvane::bench::kPeerRate;

TALVANE_BENCH_PEER (kProduct, "ZamCompX2", "urn:zamaudio:ZamCompX2");
TALVANE_BENCH_PEER (kProduct, "LSP Compressor Stereo", "http://lsp-plug.in/plugins/lv2/compressor_stereo");
TALVANE_BENCH_PEER (kProduct, "Calf Compressor", "http://calf.sourceforge.net/plugins/Compressor");

// Settings as the host sets them (normalised values).
struct GendleSetting
{
    const char* label;
    float mode, fetRatio;
    bool sidechain;
};

const GendleSetting kGendleSettings[] = {
    { "FET", 0.0f, 0.0f, false },         { "FET ALL", 0.0f, 1.0f, false }, { "OPTO", 1.0f / 3.0f, 0.0f, false },
    { "TUBE", 2.0f / 3.0f, 0.0f, false }, { "CLEAN", 1.0f, 0.0f, false },   { "CLEAN, ext SC + HPF", 1.0f, 0.0f, true },
};

void gendleHosted (benchmark::State& state)
{
    const auto& setting = kGendleSettings[state.range (0)];
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, GENDLECOMPRESSOR_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    int channels = 2;
    if (setting.sidechain)
    {
        plugin->releaseResources();
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        if (!plugin->setBusesLayout (layout))
        {
            state.SkipWithError ("sidechain bus refused");
            return;
        }
        plugin->prepareToPlay (kRate, blockSize);
        channels = 4;
        talvane::test::setParameter (*plugin, "Ext Sidechain", 1.0f);
        talvane::test::setParameter (*plugin, "SC HPF", 0.5f); // 80 Hz
    }

    talvane::test::setParameter (*plugin, "Mode", setting.mode);
    talvane::test::setParameter (*plugin, "FET Ratio", setting.fetRatio);
    talvane::test::setParameter (*plugin, "Input", 0.75f); // +12 dB into the detector
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5, {}, channels);
    state.SetLabel (talvane::bench::peerTableLabel (kProduct, blockSize, setting.label));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (gendleHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 64, 256, 512 } })
    ->ArgNames ({ "setting", "block" })
    ->UseRealTime();
