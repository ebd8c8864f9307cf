// Tarrow Delay as a host runs it: both engines in Dual routing with one
// character each, and a heavy case with Fade time changes under automation,
// pitch, reverse and diffusion on both engines.

#include "tests/host/PluginHost.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;
const char* const kScenarios[] = { "Studio", "Tape", "Bucket", "Ghost", "Heavy" };

void set (juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    talvane::test::setParameter (plugin, name, normalised);
}

void tarrowHosted (benchmark::State& state)
{
    const int scenario = (int)state.range (0);
    const int blockSize = (int)state.range (1);
    const bool heavy = scenario == 4;

    talvane::test::PluginHost host;
    juce::String error;
    auto plugin = host.load (talvane::test::bundleFromBinaryFolder (juce::File (TARROW_VST3_BINARY_DIR)), kRate,
                             blockSize, error);
    if (plugin == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    plugin->prepareToPlay (kRate, blockSize);
    set (*plugin, "Routing", 0.0f);
    for (const juce::String engine : { "A ", "B " })
    {
        set (*plugin, engine + "Engine", 1.0f);
        set (*plugin, engine + "Character", heavy ? 1.0f / 3.0f : (float)scenario / 3.0f);
        if (heavy)
        {
            set (*plugin, engine + "Sync", 0.0f);
            set (*plugin, engine + "Time Change", 1.0f);    // Fade
            set (*plugin, engine + "Pitch", 31.0f / 48.0f); // +7 semitones
            set (*plugin, engine + "Reverse", 1.0f);
            set (*plugin, engine + "Diffuse", 0.6f);
        }
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    const int timeA = talvane::test::findParameter (*plugin, "A Time");
    const int timeB = talvane::test::findParameter (*plugin, "B Time");
    int block = 0;
    // A slow sweep of both times: every change spawns a Fade tap.
    const auto automate = [&]
    {
        if (!heavy)
            return;
        const float phase = (float)(block++ % 400) / 400.0f;
        plugin->getParameters()[timeA]->setValueNotifyingHost (0.3f + 0.2f * phase);
        plugin->getParameters()[timeB]->setValueNotifyingHost (0.5f - 0.2f * phase);
    };

    for (int i = 0; i < (int)(0.5 * kRate) / blockSize; ++i)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, random.nextFloat() - 0.5f);
        automate();
        plugin->processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> input (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (c, n, random.nextFloat() - 0.5f);

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        automate();
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }

    state.SetLabel (kScenarios[scenario]);
    state.counters["realtime"] = benchmark::Counter ((double)samples / kRate, benchmark::Counter::kIsRate);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (tarrowHosted)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 64, 512 } })
    ->ArgNames ({ "scenario", "block" })
    ->UseRealTime();
