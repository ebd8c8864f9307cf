// Message-thread cost of the multiband window while noise plays: a second of
// 60 frames stepped, and the areas each frame asks for painted into an ARGB
// window image as a window paints them. Needs a display (run under Xvfb). The
// caches are emptied before each frame, as a host's other work empties them.
#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"
#include "tools/bench/PlayingSecond.h"

#include <benchmark/benchmark.h>

namespace
{
// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    talvane::bench::timeNoisePlayingSeconds<MultibandCompressAudioProcessor, MultibandCompressAudioProcessorEditor> (
        state, [] (auto& editor) { editor.tickFrame (1000.0f / 60.0f); });
}
BENCHMARK (playingSecond)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
} // namespace

BENCHMARK_MAIN();
