// Vesk as a host plays it at 48 kHz: 8 or 32 notes held, in 64- and
// 512-sample blocks, at each quality (Eco, Standard, Ultra), with the default
// sound, with a heavy voice (three oscillators of 16 unison copies through a
// Ladder and a Glass filter, into the voice drive) and with the default sound
// through all nine effects of the rack. "realtime" is seconds of audio per
// second of wall time; "voiceShare" is the part of one core a single held
// voice takes. The rack's share of a block is 1 − (rack realtime / default
// realtime) of the same quality, voices and block size.

#include "tools/hostbench/HostedPlugin.h"

namespace
{
constexpr double kRate = 48000.0;
const char* const kQualities[] = { "Eco", "Standard", "Ultra" };
const char* const kSounds[] = { "default", "heavy", "rack" };
const char* const kEffectSwitches[] = { "EQ On",      "Compressor On", "Saturation On", "Chorus On", "Phaser On",
                                        "Flanger On", "Delay On",      "Reverb On",     "Utility On" };

void makeHeavy (juce::AudioPluginInstance& plugin)
{
    using talvane::test::setParameter;
    for (const char* name :
         { "Osc 2 On", "Osc 3 On", "Osc 1 Unison", "Osc 2 Unison", "Osc 3 Unison", "Filter 2 On", "Filter 2 Model" })
        setParameter (plugin, name, 1.0f);          // unison 16, model "Glass"
    setParameter (plugin, "Filter 1 Model", 0.25f); // "Ladder"
    setParameter (plugin, "Voice Drive", 1.0f);
    setParameter (plugin, "Drive Amount", 0.5f);
}

void switchOnTheRack (juce::AudioPluginInstance& plugin)
{
    for (const char* name : kEffectSwitches)
        talvane::test::setParameter (plugin, name, 1.0f);
    talvane::test::setParameter (plugin, "Reverb Shimmer", 0.3f);
    talvane::test::setParameter (plugin, "Delay Diffuse", 0.5f);
}

void veskHosted (benchmark::State& state)
{
    const int quality = (int)state.range (0);
    const int voices = (int)state.range (1);
    const int blockSize = (int)state.range (2);
    const int sound = (int)state.range (3);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, VESKSYNTHESIZER_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Quality", (float)quality / 2.0f);
    talvane::test::setParameter (*plugin, "Voices", 1.0f);
    // Each quality measured as asked: the governor would step a busy one down.
    talvane::test::setParameter (*plugin, "Auto Governor", 0.0f);
    if (sound == 1)
        makeHeavy (*plugin);
    if (sound == 2)
        switchOnTheRack (*plugin);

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
    state.SetLabel (std::string (kSounds[sound]) + " " + kQualities[quality]);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (veskHosted)
    ->ArgsProduct ({ { 0, 1, 2 }, { 8, 32 }, { 64, 512 }, { 0, 1, 2 } })
    ->ArgNames ({ "quality", "voices", "block", "sound" })
    ->UseRealTime();
