// Message-thread cost of the reverb's window while noise plays: a second of
// 60 frames stepped, and the areas each frame asks for painted into an ARGB
// window image as a window paints them. Needs a display (run under Xvfb).
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"
#include "tests/products/cavorn/ui/PlayNoise.h"
#include "tools/bench/PlayingSecond.h"

#include <benchmark/benchmark.h>

namespace
{
using cavorn::test::playNoise;

// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    talvane::bench::OpenWindow<CavornReverbAudioProcessor, CavornReverbAudioProcessorEditor> product (400);
    auto& processor = product.processor;
    auto& editor = product.editor;
    double now = 100.0;
    editor->frameClock = [&now] { return now; };
    juce::Random random (7);
    talvane::bench::timePlayingSeconds (
        state, *editor,
        [&]
        {
            playNoise (processor, random, 800);
            now += 1.0 / 60.0;
        },
        [&] { editor->onFrame(); });
}
BENCHMARK (playingSecond)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
} // namespace

BENCHMARK_MAIN();
