// Message-thread cost of the compressor's window while noise plays: a second of
// 60 frames stepped with the levels moving, and the areas each frame asks for
// painted into an ARGB window image as a window paints them. Needs a display
// (run under Xvfb). The caches are emptied before each frame, as a host's
// other work empties them.
#include "products/gendle/CompressorAudioProcessor.h"
#include "products/gendle/ui/CompressorAudioProcessorEditor.h"
#include "tools/bench/PlayingSecond.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    talvane::bench::timeNoisePlayingSeconds<CompressorAudioProcessor, CompressorAudioProcessorEditor> (
        state, [] (auto& editor) { editor.frameTick (1000.0f / 60.0f); });
}
BENCHMARK (playingSecond)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);

// The whole window at its largest size painted anew (as after a resize or an
// expose) between frames that keep the levels moving; only the paint is timed.
void largestFullPaint (benchmark::State& state)
{
    talvane::bench::OpenWindow<CompressorAudioProcessor, CompressorAudioProcessorEditor> product;
    auto& processor = product.processor;
    auto& editor = product.editor;
    if (auto* limits = editor->getConstrainer())
        editor->setSize (limits->getMaximumWidth(), limits->getMaximumHeight());
    double now = 100.0;
    editor->frameClock = [&now] { return now; };
    editor->showingCheck = [] { return true; };
    talvane::bench::NoiseFrames noise;
    juce::Image window (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    const auto step = [&]
    {
        noise.play (processor);
        now += 1.0 / 60.0;
        editor->frameTick (1000.0f / 60.0f);
    };
    const auto paint = [&]
    {
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
    };
    for (int i = 0; i < 600; ++i)
    {
        step();
        if (i % 2 == 0)
            paint();
    }
    for (auto _ : state)
    {
        step();
        const auto start = std::chrono::steady_clock::now();
        paint();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    state.counters["width"] = editor->getWidth();
}
BENCHMARK (largestFullPaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (100);
} // namespace

BENCHMARK_MAIN();
