// Message-thread cost of the delay's window while noise plays: a second of
// 60 frames stepped with the levels moving, and the areas each frame asks for
// painted into an ARGB window image as a window paints them. Needs a display
// (run under Xvfb). The caches are emptied before each frame, as a host's
// other work empties them.
#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"
#include "tests/support/RepaintCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SkerrowDelayAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    auto editor = std::make_unique<SkerrowDelayAudioProcessorEditor> (processor);
    editor->setVisible (true);
    editor->addToDesktop (0);
    double now = 100.0;
    editor->frameClock = [&now] { return now; };
    editor->showingCheck = [] { return true; };
    juce::Random random (7);
    auto& asked = *new talvane::test::RepaintAreas (*editor);
    editor->setCachedComponentImage (&asked);
    juce::Image window (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Between a window's frames a host's other work passes through the
    // caches: untimed, each frame is preceded by writing more than they hold.
    std::vector<char> elsewhere ((size_t)48 << 20);
    using Clock = std::chrono::steady_clock;
    const auto frame = [&]
    {
        for (size_t i = 0; i < elsewhere.size(); i += 64)
            elsewhere[i] = (char)(elsewhere[i] + 1);
        // A frame's worth of noise through the delay, as the host feeds it.
        for (int block = 0; block < 3; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < buffer.getNumSamples(); ++n)
                    buffer.setSample (c, n, 0.5f * (random.nextFloat() - 0.5f));
            processor.processBlock (buffer, midi);
        }
        now += 1.0 / 60.0;
        const auto start = Clock::now();
        asked.areas.clear();
        editor->tickFrame (1000.0f / 60.0f);
        if (!asked.areas.isEmpty())
        {
            juce::Graphics g (window);
            g.reduceClipRegion (asked.areas);
            editor->paintEntireComponent (g, true);
        }
        return std::chrono::duration<double> (Clock::now() - start).count();
    };
    for (int i = 0; i < 240; ++i) // the reveal runs, the lanes settle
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
