// Speed of an accented meter's paint while its levels move: the rows each
// frame asks for painted into an ARGB window image, with the outline filled
// from its kept edge table or as a path.
#include "shared/ui/FlatMeter.h"

#include <benchmark/benchmark.h>

namespace
{
void movingMeter (benchmark::State& state, bool kept)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::ARGB, 120, 400, true, juce::SoftwareImageType());
    vantor4::glass::FlatMeter meter ("Out");
    meter.setAccent (juce::Colours::orange);
    meter.setBounds (0, 0, 36, 342);
    meter.keepOutlineTable = kept;
    const juce::Point<int> origin (40, 20);
    juce::Random random (7);
    int frame = 0;
    for (auto _ : state)
    {
        meter.peakDb = -6.0f - 20.0f * random.nextFloat();
        meter.rmsDb = meter.peakDb - 6.0f;
        meter.advance();
        // A strip about the bars' tops, as the meter's repaints ask for.
        const int top = 40 + (frame++ * 13) % 200;
        juce::Graphics g (image);
        g.setOrigin (origin);
        g.reduceClipRegion (0, top, 36, 60);
        meter.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK_CAPTURE (movingMeter, keptOutline, true);
BENCHMARK_CAPTURE (movingMeter, outlinePath, false);
} // namespace

BENCHMARK_MAIN();
