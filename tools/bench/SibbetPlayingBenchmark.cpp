// Message-thread cost of the de-esser's window while noise plays: a second of
// 60 frames stepped with the levels moving, and the areas each frame asks for
// painted into an ARGB window image as a window paints them. Needs a display
// (run under Xvfb). The caches are emptied before each frame, as a host's
// other work empties them.
#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"
#include "tools/bench/PlayingSecond.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Times only the frame steps and the paints, in ms per second played.
void playingSecond (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SibbetAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    auto editor = std::make_unique<SibbetAudioProcessorEditor> (processor);
    editor->setVisible (true);
    editor->addToDesktop (0);
    double now = 100.0;
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Between a window's frames a host's other work passes through the
    // caches: untimed, each frame is preceded by writing more than they hold.
    std::vector<char> elsewhere ((size_t)48 << 20);
    talvane::bench::timePlayingSeconds (
        state, *editor,
        [&]
        {
            for (size_t i = 0; i < elsewhere.size(); i += 64)
                elsewhere[i] = (char)(elsewhere[i] + 1);
            // A frame's worth of noise through the de-esser, as the host feeds it.
            for (int block = 0; block < 3; ++block)
            {
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < buffer.getNumSamples(); ++n)
                        buffer.setSample (c, n, 0.5f * (random.nextFloat() - 0.5f));
                processor.processBlock (buffer, midi);
            }
            now += 1.0 / 60.0;
        },
        [&] { editor->onFrame (now); });
}
BENCHMARK (playingSecond)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
} // namespace

BENCHMARK_MAIN();
