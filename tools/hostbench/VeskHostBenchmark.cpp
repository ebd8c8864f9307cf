// Vesk as a host plays it at 48 kHz: 8 or 32 notes held, in 64- and
// 512-sample blocks, at each quality (Eco, Standard, Ultra), with the default
// sound and with a heavy voice (three oscillators of 16 unison copies through
// a Ladder and a Glass filter). "realtime" is seconds of audio per second of
// wall time; "voiceShare" is the part of one core a single held voice takes.

#include "tools/hostbench/HostedPlugin.h"

namespace
{
constexpr double kRate = 48000.0;
const char* const kQualities[] = { "Eco", "Standard", "Ultra" };

void makeHeavy (juce::AudioPluginInstance& plugin)
{
    using talvane::test::setParameter;
    for (const char* name :
         { "Osc 2 On", "Osc 3 On", "Osc 1 Unison", "Osc 2 Unison", "Osc 3 Unison", "Filter 2 On", "Filter 2 Model" })
        setParameter (plugin, name, 1.0f);          // unison 16, model "Glass"
    setParameter (plugin, "Filter 1 Model", 0.25f); // "Ladder"
}

void veskHosted (benchmark::State& state)
{
    const int quality = (int)state.range (0);
    const int voices = (int)state.range (1);
    const int blockSize = (int)state.range (2);
    const bool heavy = state.range (3) != 0;

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, VESKSYNTHESIZER_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Quality", (float)quality / 2.0f);
    talvane::test::setParameter (*plugin, "Voices", 1.0f);
    if (heavy)
        makeHeavy (*plugin);

    // The notes, a fifth apart over the keyboard, start in the first block;
    // half a second lets every attack settle before timing.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer chord, none;
    for (int n = 0; n < voices; ++n)
        chord.addEvent (juce::MidiMessage::noteOn (1, 28 + (n * 7) % 72, (juce::uint8)100), 0);
    for (int i = 0; i < (int)(0.5 * kRate) / blockSize; ++i)
        plugin->processBlock (buffer, i == 0 ? chord : none);

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        plugin->processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
    }

    talvane::bench::reportRealtime (state, samples, kRate);
    // Wall time over (audio seconds x voices): the part of a core one voice takes.
    state.counters["voiceShare"] = benchmark::Counter ((double)samples / kRate * voices,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (std::string (heavy ? "heavy " : "default ") + kQualities[quality]);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (veskHosted)
    ->ArgsProduct ({ { 0, 1, 2 }, { 8, 32 }, { 64, 512 }, { 0, 1 } })
    ->ArgNames ({ "quality", "voices", "block", "heavy" })
    ->UseRealTime();
