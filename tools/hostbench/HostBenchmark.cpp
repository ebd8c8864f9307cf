// Products as a host runs them: each built VST3 loaded through JUCE's VST3
// hosting and fed audio block by block. "realtime" is seconds of audio
// processed per second of wall time.

#include "tests/host/PluginHost.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;
const char* const kSpaces[] = { "Hall", "Chamber", "Plate", "Room", "Ambience", "Cathedral", "Nonlin", "Cavorn" };

std::unique_ptr<juce::AudioPluginInstance> loadHosted (benchmark::State& state, const char* binaryFolder, int blockSize)
{
    talvane::test::PluginHost host;
    juce::String error;
    auto plugin =
        host.load (talvane::test::bundleFromBinaryFolder (juce::File (binaryFolder)), kRate, blockSize, error);
    if (plugin == nullptr)
        state.SkipWithError (error.toRawUTF8());
    else
        plugin->prepareToPlay (kRate, blockSize);
    return plugin;
}

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (c, n, random.nextFloat() - 0.5f);
}

// Lets parameter ramps and cross-fades settle, then times blocks of noise.
void timeBlocks (benchmark::State& state, juce::AudioPluginInstance& plugin, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (int i = 0; i < (int)(0.5 * kRate) / blockSize; ++i)
    {
        fillNoise (buffer, random);
        plugin.processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> input (2, blockSize);
    fillNoise (input, random);

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        plugin.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }

    state.counters["realtime"] = benchmark::Counter ((double)samples / kRate, benchmark::Counter::kIsRate);
    plugin.releaseResources();
}

void cavornHosted (benchmark::State& state)
{
    const int space = (int)state.range (0);
    const int blockSize = (int)state.range (1);
    auto plugin = loadHosted (state, CAVORN_VST3_BINARY_DIR, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Space", (float)space / 7.0f);
    state.SetLabel (kSpaces[space]);
    timeBlocks (state, *plugin, blockSize);
}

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
    auto plugin = loadHosted (state, BRISUND_VST3_BINARY_DIR, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Brisunds In", 0.5f);
    talvane::test::setParameter (*plugin, "Brisunds In Mode", setting.mode);
    talvane::test::setParameter (*plugin, "Brisunds OS", setting.oversampling);
    talvane::test::setParameter (*plugin, "Lookahead", setting.lookahead);
    state.SetLabel (setting.label);
    timeBlocks (state, *plugin, blockSize);
}
} // namespace

BENCHMARK (cavornHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7 }, { 64, 512 } })
    ->ArgNames ({ "space", "block" })
    ->UseRealTime();

BENCHMARK (brisundHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 64, 512 } })
    ->ArgNames ({ "setting", "block" })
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
