// Products as a host runs them: each built VST3 loaded through JUCE's VST3
// hosting and fed audio block by block. "realtime" is seconds of audio
// processed per second of wall time, or of CPU on the calling thread (where a
// VST3 processes) for Cavorn, which on a busy machine is steadier.
//
// Cavorn runs at 48 kHz in 64- and 256-sample blocks, today's plug-in and the
// baseline commit's side by side when that one is built (target
// CavornReverbBaseline); a table at the end sets the figures beside each other.
// The worst case moves decay and the six band ratios every block. Products
// with peers (free LV2 plug-ins doing the same job, see PeerBenchmark.h) get a
// table of ours / peer from the same run. For figures worth comparing on a
// busy machine:
//   HostBenchmark --benchmark_filter=cavorn --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "tools/hostbench/HostedPlugin.h"
#include "tools/hostbench/PeerTable.h"

namespace
{
constexpr double kRate = 48000.0;
const char* const kSpaces[] = { "Hall", "Chamber", "Plate", "Room", "Ambience", "Cathedral", "Nonlin", "Cavorn" };
const char* const kDecayParameters[] = { "Decay",          "Decay Low",  "Decay Low Mid", "Decay Mid",
                                         "Decay High Mid", "Decay High", "Decay Air" };

juce::File bundle (bool baseline)
{
#ifdef TALVANE_BASELINE_VST3
    if (baseline)
        return juce::File (TALVANE_BASELINE_VST3);
#endif
    if (baseline)
        return {};
    return talvane::test::bundleFromBinaryFolder (juce::File (CAVORNREVERB_VST3_BINARY_DIR));
}

void cavornHosted (benchmark::State& state)
{
    const int space = (int)state.range (0);
    const int blockSize = (int)state.range (1);
    const bool worstCase = state.range (2) != 0;
    const bool baseline = state.range (3) == 0;

    const auto file = bundle (baseline);
    if (!file.exists())
    {
        state.SkipWithError ("baseline plug-in not built (target CavornReverbBaseline)");
        return;
    }

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, file, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Space", (float)space / 7.0f);

    std::vector<juce::AudioProcessorParameter*> decay;
    if (worstCase)
        for (const char* name : kDecayParameters)
            if (const int index = talvane::test::findParameter (*plugin, name); index >= 0)
                decay.push_back (plugin->getParameters()[index]);

    // A few percent either way every block: every block refits the decay filters.
    int block = 0;
    const auto wobble = [&]
    {
        const float step = (float)(++block % 2) * 0.02f;
        for (size_t k = 0; k < decay.size(); ++k)
            decay[k]->setValue (0.5f + (k % 2 == 0 ? step : -step));
    };

    // Let the space switch and its cross-fade settle before timing.
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5, wobble);
    state.SetLabel (std::string (kSpaces[space]) + " " + std::to_string (blockSize) + (worstCase ? " worst" : "") +
                    (baseline ? "|old" : "|new"));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (cavornHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7 }, { 64, 256 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "space", "block", "worst", "new" });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    return talvane::bench::runWithPeerTable (argc, argv);
}
