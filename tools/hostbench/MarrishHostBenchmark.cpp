// Marrish as a host runs it at 48 kHz: tracking a bass line of three
// fundamentals, the manual override, and resonance and clip at their tops.

#include "tools/hostbench/HostedPlugin.h"

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
const char* const kModes[] = { "tracking", "override", "resonance+clip" };

// Three fundamentals (41, 55 and 73 Hz) that step through a short bass line.
float bassLine (juce::int64 index)
{
    static const double roots[] = { 1.0, 1.0, 1.189, 0.891 };
    const double step = roots[(index / (juce::int64) (kRate / 2)) % 4];
    const double t = (double)index / kRate;
    double sum = 0.0;
    for (double f : { 41.2, 55.0, 73.4 })
        sum += std::sin (6.283185307179586 * f * step * t);
    return (float)(0.25 * sum);
}

void marrishHosted (benchmark::State& state)
{
    const int mode = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, MARRISH_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    if (mode == 1)
        talvane::test::setParameter (*plugin, "Manual Override", 1.0f);
    if (mode == 2)
    {
        talvane::test::setParameter (*plugin, "Resonance", 1.0f);
        talvane::test::setParameter (*plugin, "Clip", 1.0f);
    }

    // Four seconds of the line, looped, so the tracker keeps following changes.
    const int length = (int)(4.0 * kRate) / blockSize * blockSize;
    juce::AudioBuffer<float> input (2, length);
    for (int i = 0; i < length; ++i)
        input.setSample (0, i, bassLine (i));
    input.copyFrom (1, 0, input, 0, 0, length);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    juce::int64 samples = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, position, blockSize);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position = (position + blockSize) % length;
        samples += blockSize;
    }

    state.SetLabel (kModes[mode]);
    talvane::bench::reportRealtime (state, samples, kRate);
    plugin->releaseResources();
}
} // namespace

BENCHMARK (marrishHosted)->ArgsProduct ({ { 0, 1, 2 }, { 64, 512 } })->ArgNames ({ "mode", "block" })->UseRealTime();
