// Message-thread cost of the delay's window while noise plays: a second of
// 60 frames stepped with the levels moving, and the areas each frame asks for
// painted into an ARGB window image as a window paints them. Needs a display
// (run under Xvfb). The caches are emptied before each frame, as a host's
// other work empties them.
#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"
#include "tools/bench/PlayingSecond.h"

#include <benchmark/benchmark.h>

namespace
{
// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    talvane::bench::timeNoisePlayingSeconds<SkerrowDelayAudioProcessor, SkerrowDelayAudioProcessorEditor> (
        state, [] (auto& editor) { editor.tickFrame (1000.0f / 60.0f); });
}
BENCHMARK (playingSecond)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
} // namespace

BENCHMARK_MAIN();
