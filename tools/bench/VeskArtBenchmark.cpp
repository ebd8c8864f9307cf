// Cost of the synthesizer's artwork store on the generated folder: a picture
// rendered cold (a new store: read, decode, halve, resample) and from the
// render cache, for the chassis at 2400 x 1613 (a 1920-wide window on a
// 1.25x display) and for one knob frame at the same scale. Run by hand:
//   VeskArtBenchmark --benchmark_repetitions=5

#include "products/vesk/ui/art/ArtStore.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::File artFolder (TALVANE_VESK_ART_FOLDER);
constexpr float kPixelScale = 2400.0f / 1280.0f;

void renderCold (benchmark::State& state, const char* name, int width, int height)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<vesk::ui::art::Store> (artFolder);
        state.ResumeTiming();
        const auto image = store->rendered (name, width, height, kPixelScale);
        if (!image.isValid())
            state.SkipWithError ("no image");
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void renderCached (benchmark::State& state, const char* name, int width, int height)
{
    vesk::ui::art::Store store (artFolder);
    if (!store.rendered (name, width, height, kPixelScale).isValid())
        state.SkipWithError ("no image");
    for (auto _ : state)
        benchmark::DoNotOptimize (store.rendered (name, width, height, kPixelScale));
}

// The hero knob's frame is 144 design px: 270 px at this scale.
BENCHMARK_CAPTURE (renderCold, chassis, "chassis_static", 2400, 1613)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (renderCached, chassis, "chassis_static", 2400, 1613)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (renderCold, knobFrame, "knob_hero_030", 270, 270)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (renderCached, knobFrame, "knob_hero_030", 270, 270)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
