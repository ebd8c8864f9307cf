// Speed of the EQ analyser's step: both taps' 768 fresh frames of noise at
// 48 kHz drained, windowed, transformed and mapped to the display points, at
// each resolution, with the taps fed alike (a flat EQ) and apart.
#include "products/trennic/ui/SpectrumModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void stepTaps (benchmark::State& state)
{
    const int resolution = (int)state.range (0);
    const bool alike = state.range (1) != 0;
    corla::ui::SpectrumModel model (48000.0);
    model.setResolution (resolution);
    corla::dsp::AnalyserFifo post, pre;
    constexpr int frames = 768;
    juce::Random random (3);
    std::vector<float> left (frames), right (frames), other (frames);
    for (auto _ : state)
    {
        for (int i = 0; i < frames; ++i)
        {
            left[(size_t)i] = random.nextFloat() - 0.5f;
            right[(size_t)i] = random.nextFloat() - 0.5f;
            other[(size_t)i] = alike ? left[(size_t)i] : 0.5f * right[(size_t)i];
        }
        const float* postChannels[] = { left.data(), right.data() };
        const float* preChannels[] = { other.data(), right.data() };
        post.push (postChannels, 2, frames);
        pre.push (preChannels, 2, frames);
        benchmark::DoNotOptimize (model.tick (post, pre, false));
    }
}
BENCHMARK (stepTaps)->ArgNames ({ "resolution", "alike" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
} // namespace

BENCHMARK_MAIN();
