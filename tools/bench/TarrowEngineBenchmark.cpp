// The delay's processBlock alone at its defaults (and in the host benchmark's
// heavy case: Fade time changes under automation, pitch, reverse and diffusion
// on both Tape engines), without a host or a plug-in wrapper around it:
// 256-sample blocks of one fixed noise input, after 20 s
// of noise (past the delay lines' first fill, as a session that has played a
// while). A fixed count of blocks, so instruction counts of two builds compare
// block for block (run under callgrind with --toggle-collect=timedBlock). A
// hash of every output bit of the 20 s goes to stderr, so two builds that
// sound alike bit for bit print the same number. With TARROW_ENGINE_OUTPUT set,
// the 20 s (both channels, block by block, raw floats) go to the file it names,
// so two builds' outputs can be compared sample by sample.
#include "products/tarrow/SkerrowDelayAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

__attribute__ ((noinline)) void timedBlock (SkerrowDelayAudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                                            juce::MidiBuffer& midi)
{
    processor.processBlock (buffer, midi);
    benchmark::ClobberMemory(); // not a tail call: callgrind sees it return
}

juce::AudioProcessorParameter& parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (100) == name)
            return *p;
    std::fprintf (stderr, "no parameter %s\n", name.toRawUTF8());
    std::abort();
}

void engineBlocks (benchmark::State& state)
{
    const bool heavy = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    SkerrowDelayAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);
    const auto set = [&] (const juce::String& name, float value)
    { parameterNamed (processor, name).setValueNotifyingHost (value); };
    if (heavy)
        for (const juce::String engine : { "A ", "B " })
        {
            set (engine + "Engine", 1.0f);
            set (engine + "Character", 1.0f / 3.0f);
            set (engine + "Sync", 0.0f);
            set (engine + "Time Change", 1.0f);    // Fade
            set (engine + "Pitch", 31.0f / 48.0f); // +7 semitones
            set (engine + "Reverse", 1.0f);
            set (engine + "Diffuse", 0.6f);
        }
    int block = 0;
    // A slow sweep of both times: every change spawns a Fade tap.
    const auto automate = [&]
    {
        if (!heavy)
            return;
        const float phase = (float)(block++ % 400) / 400.0f;
        set ("A Time", 0.3f + 0.2f * phase);
        set ("B Time", 0.5f - 0.2f * phase);
    };
    juce::AudioBuffer<float> noise (2, kBlock), buffer (2, kBlock);
    std::minstd_rand random (7);
    std::uniform_real_distribution<float> spread (-0.5f, 0.5f);
    juce::MidiBuffer midi;
    const auto fill = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                noise.setSample (c, i, spread (random));
    };
    uint32_t hash = 2166136261u;
    const char* const outputPath = std::getenv ("TARROW_ENGINE_OUTPUT");
    std::FILE* const output = outputPath != nullptr ? std::fopen (outputPath, "wb") : nullptr;
    for (int b = 0; b < (int)(20.0 * kRate) / kBlock; ++b)
    {
        fill();
        automate();
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
            {
                uint32_t bits;
                const float x = buffer.getSample (c, i);
                std::memcpy (&bits, &x, sizeof (bits));
                hash = (hash ^ bits) * 16777619u;
            }
        for (int c = 0; c < 2 && output != nullptr; ++c)
            std::fwrite (buffer.getReadPointer (c), sizeof (float), (size_t)kBlock, output);
    }
    if (output != nullptr)
        std::fclose (output);
    fill();
    for (auto _ : state)
    {
        automate();
        buffer.makeCopyOf (noise, true);
        timedBlock (processor, buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["realtime"] =
        benchmark::Counter ((double)kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate);
    std::fprintf (stderr, "output hash %08x\n", (unsigned)hash);
    processor.releaseResources();
}
BENCHMARK (engineBlocks)
    ->ArgName ("heavy")
    ->Arg (0)
    ->Arg (1)
    ->Iterations (4000)
    ->Repetitions (3)
    ->ReportAggregatesOnly (true);
} // namespace

BENCHMARK_MAIN();
