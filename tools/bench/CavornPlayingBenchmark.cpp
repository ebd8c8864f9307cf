// Message-thread cost of the reverb's window while noise plays: a second of
// 60 frames stepped, and the areas each frame asks for painted into an ARGB
// window image as a window paints them. Needs a display (run under Xvfb).
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"
#include "tests/products/cavorn/ui/PlayNoise.h"
#include "tests/support/RepaintCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using cavorn::test::playNoise;

// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CavornReverbAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 400);
    processor.prepareToPlay (48000.0, 400);
    auto editor = std::make_unique<CavornReverbAudioProcessorEditor> (processor);
    editor->setVisible (true);
    editor->addToDesktop (0);
    double now = 100.0;
    editor->frameClock = [&now] { return now; };
    juce::Random random (7);
    auto& asked = *new talvane::test::RepaintAreas (*editor);
    editor->setCachedComponentImage (&asked);
    juce::Image window (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    using Clock = std::chrono::steady_clock;
    const auto frame = [&]
    {
        playNoise (processor, random, 800);
        now += 1.0 / 60.0;
        const auto start = Clock::now();
        asked.areas.clear();
        editor->onFrame();
        if (!asked.areas.isEmpty())
        {
            juce::Graphics g (window);
            g.reduceClipRegion (asked.areas);
            editor->paintEntireComponent (g, true);
        }
        return std::chrono::duration<double> (Clock::now() - start).count();
    };
    for (int i = 0; i < 240; ++i) // the reveal runs, the light fills
        frame();

    double paints = 0.0, pixels = 0.0;
    for (auto _ : state)
    {
        double seconds = 0.0;
        for (int i = 0; i < 60; ++i)
        {
            seconds += frame();
            paints += asked.areas.isEmpty() ? 0.0 : 1.0;
            for (const auto& r : asked.areas)
                pixels += (double)r.getWidth() * (double)r.getHeight();
        }
        state.SetIterationTime (seconds);
    }
    state.counters["paints"] = benchmark::Counter (paints, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter (pixels, benchmark::Counter::kAvgIterations);
    editor->setCachedComponentImage (nullptr);
}
BENCHMARK (playingSecond)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
} // namespace

BENCHMARK_MAIN();
