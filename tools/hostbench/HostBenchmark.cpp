// Products as a host runs them: each built VST3 loaded through JUCE's VST3
// hosting and fed audio block by block. "realtime" is seconds of audio
// processed per second of CPU on the calling thread, which is where a VST3
// processes; on a busy machine that is steadier than wall time.
//
// Cavorn runs at 48 kHz in 64- and 256-sample blocks, today's plug-in and the
// baseline commit's side by side when that one is built (target
// CavornReverbBaseline); a table at the end sets the figures beside each other.
// The worst case moves decay and the six band ratios every block. For figures
// worth comparing on a busy machine:
//   HostBenchmark --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "tests/host/PluginHost.h"
#include "tools/bench/SideBySideReporter.h"

#include <benchmark/benchmark.h>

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
    return talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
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
    juce::String error;
    auto plugin = host.load (file, kRate, blockSize, error);
    if (plugin == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    plugin->prepareToPlay (kRate, blockSize);
    talvane::test::setParameter (*plugin, "Space", (float)space / 7.0f);

    std::vector<juce::AudioProcessorParameter*> decay;
    for (const char* name : kDecayParameters)
        if (const int index = talvane::test::findParameter (*plugin, name); index >= 0)
            decay.push_back (plugin->getParameters()[index]);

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
    int block = 0;
    for (auto _ : state)
    {
        if (worstCase)
        {
            // A few percent either way every block: every block refits the decay filters.
            const float wobble = (float)(++block % 2) * 0.02f;
            for (size_t k = 0; k < decay.size(); ++k)
                decay[k]->setValue (0.5f + (k % 2 == 0 ? wobble : -wobble));
        }

        buffer.makeCopyOf (input, true);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }

    state.SetLabel (std::string (kSpaces[space]) + " " + std::to_string (blockSize) + (worstCase ? " worst" : "") +
                    (baseline ? "|old" : "|new"));
    state.counters["realtime"] = benchmark::Counter ((double)samples / kRate, benchmark::Counter::kIsRate);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (cavornHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7 }, { 64, 256 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "space", "block", "worst", "new" });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    return reverbbench::runSideBySide (argc, argv);
}
