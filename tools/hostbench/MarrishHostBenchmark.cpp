// Marrish as a host runs it at 48 kHz: tracking a bass line, the manual
// override, and resonance and clip at their tops (on the same line).

#include "tools/hostbench/HostedPlugin.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
const char* const kModes[] = { "tracking", "override", "resonance+clip" };

// A bass line over three fundamentals (41.2, 55 and 73.4 Hz), each followed by
// its octave, a quarter second a note: octave jumps and fades hand the notes
// to different generators, so up to three run at once.
std::vector<float> bassLine (int length)
{
    const double notes[] = { 41.2, 82.4, 55.0, 110.0, 73.4, 146.8 };
    std::vector<float> line ((size_t)length);
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        phase += 6.283185307179586 * notes[(i / (int)(kRate / 4)) % 6] / kRate;
        line[(size_t)i] = (float)(0.4 * std::sin (phase) + 0.2 * std::sin (2.0 * phase));
    }
    return line;
}

void marrishHosted (benchmark::State& state)
{
    const int mode = (int)state.range (0);
    const int blockSize = (int)state.range (1);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, MARRISHSUBHARMONIC_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    if (mode == 1)
        talvane::test::setParameter (*plugin, "Manual Override", 1.0f);
    if (mode == 2)
    {
        talvane::test::setParameter (*plugin, "Resonance", 1.0f);
        talvane::test::setParameter (*plugin, "Clip", 1.0f);
    }

    // Three seconds of the line, looped, so the tracker keeps following changes.
    const int length = (int)(3.0 * kRate) / blockSize * blockSize;
    const auto line = bassLine (length);
    juce::AudioBuffer<float> input (2, length);
    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, 0, line.data(), length);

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
