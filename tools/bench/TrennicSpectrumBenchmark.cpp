// Speed of the EQ analyser's step: both taps' 768 fresh frames of noise at
// 48 kHz drained, windowed, transformed and mapped to the display points, at
// each resolution, with the taps fed alike (a flat EQ) and apart. And its
// transform of a tap's rings alone: windowed as the first pass reads them,
// or into the rows first.
#include "products/trennic/ui/SpectrumFft.h"
#include "products/trennic/ui/SpectrumModel.h"
#include "shared/dsp/core/SimdClones.h"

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

// The ring's samples times the window into the rows, a contiguous run.
TALVANE_SIMD_CLONES void windowInto (const float* window, const float* left, const float* right, float* re, float* im,
                                     int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        re[i] = window[i] * left[i];
        im[i] = window[i] * right[i];
    }
}

void transformRings (benchmark::State& state)
{
    constexpr int order = 13, n = 1 << order, start = 3000;
    const bool windowedInPass = state.range (0) != 0;
    corla::ui::SpectrumFft fft (order);
    juce::Random random (5);
    std::vector<float> window ((size_t)n), left ((size_t)n), right ((size_t)n);
    for (int i = 0; i < n; ++i)
    {
        window[(size_t)i] = random.nextFloat();
        left[(size_t)i] = random.nextFloat() - 0.5f;
        right[(size_t)i] = random.nextFloat() - 0.5f;
    }
    for (auto _ : state)
    {
        if (windowedInPass)
            fft.performWindowed (window.data(), left.data(), right.data(), start);
        else
        {
            // Oldest first: the ring from `start` to its end, then from its start.
            constexpr int tail = n - start;
            windowInto (window.data(), left.data() + start, right.data() + start, fft.real(), fft.imag(), tail);
            windowInto (window.data() + tail, left.data(), right.data(), fft.real() + tail, fft.imag() + tail, start);
            fft.perform();
        }
        benchmark::DoNotOptimize (fft.real()[1]);
    }
}
BENCHMARK (transformRings)->ArgName ("windowedInPass")->Arg (0)->Arg (1);
} // namespace

BENCHMARK_MAIN();
