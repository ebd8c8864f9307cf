// Message-thread cost of the de-esser's window while noise plays: a second of
// 60 frames stepped with the levels moving, and the areas each frame asks for
// painted into an ARGB window image as a window paints them. Needs a display
// (run under Xvfb). The caches are emptied before each frame, as a host's
// other work empties them.
#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"
#include "tools/bench/PlayingSecond.h"

#include <benchmark/benchmark.h>

namespace
{
// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    talvane::bench::OpenWindow<SibbetAudioProcessor, SibbetAudioProcessorEditor> product;
    auto& processor = product.processor;
    auto& editor = product.editor;
    double now = 100.0;
    talvane::bench::NoiseFrames noise;
    talvane::bench::timePlayingSeconds (
        state, *editor,
        [&]
        {
            noise.feed (processor);
            now += 1.0 / 60.0;
        },
        [&] { editor->onFrame (now); });
}
BENCHMARK (playingSecond)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
} // namespace

BENCHMARK_MAIN();
