// Vorrel as a host runs it at 48 kHz (4x oversampled): the default setting,
// drive at 100 % and POWER off on noise, beside the free saturator people use
// instead; and the default setting on a mixed program of tones.

#include "tools/hostbench/PeerBenchmark.h"

#include <cmath>

namespace
{
// Passed both to the peer's registration and to the labels below: the table groups runs by
// product, so the two must match.
constexpr const char* kProduct = "Vorrel Saturator";
constexpr double kRate = talvane::bench::kPeerRate;
const char* const kModes[] = { "default", "drive 100%", "power off" };

TALVANE_BENCH_PEER (kProduct, "Calf Saturator", "http://calf.sourceforge.net/plugins/Saturator");

// Mode 0 changes nothing, and no mode undoes another, so this expects a freshly loaded plug-in.
void setMode (juce::AudioPluginInstance& plugin, int mode)
{
    if (mode == 1)
        talvane::test::setParameter (plugin, "Drive", 1.0f);
    if (mode == 2)
        talvane::test::setParameter (plugin, "Power", 0.0f);
}

void vorrelHosted (benchmark::State& state)
{
    const int mode = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, VORRELSATURATOR_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    setMode (*plugin, mode);
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    state.SetLabel (talvane::bench::peerTableLabel (kProduct, blockSize, kModes[mode]));
    plugin->releaseResources();
}

// Feeds a prepared signal through its own loop instead of timeNoiseBlocks. Its label has no "@" or
// "#", so these runs stay out of the peer table.
void vorrelHostedOnTones (benchmark::State& state)
{
    const int mode = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, VORRELSATURATOR_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    setMode (*plugin, mode);

    // About a second, rounded down to whole blocks: 48000 samples at 64, 93 * 512 = 47616 at 512.
    // The read position therefore wraps exactly to 0 and no copy runs past the end. A block longer
    // than the rate would make this zero and break the modulo below.
    const int length = (int)kRate / blockSize * blockSize;
    juce::AudioBuffer<float> input (2, length);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            input.setSample (c, i,
                             (float)(0.4 * std::sin (6.283185307179586 * 110.0 * i / kRate) +
                                     0.2 * std::sin (6.283185307179586 * (1730.0 + 20.0 * c) * i / kRate)));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    juce::int64 samples = 0;
    for (auto _ : state)
    {
        // Processing overwrites the buffer in place, so the input is copied in afresh for each
        // block; that copy is part of the timed work.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, position, blockSize);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position = (position + blockSize) % length;
        samples += blockSize;
    }

    state.SetLabel (std::string (kModes[mode]) + ", tones");
    talvane::bench::reportRealtime (state, samples, kRate);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (vorrelHosted)
    ->ArgsProduct ({ { 0, 1, 2 }, { 64, 256, 512 } })
    ->ArgNames ({ "mode", "block" })
    ->UseRealTime();
// Only mode 0 is registered here, though the function takes the other modes too.
BENCHMARK (vorrelHostedOnTones)->ArgsProduct ({ { 0 }, { 64, 512 } })->ArgNames ({ "mode", "block" })->UseRealTime();
