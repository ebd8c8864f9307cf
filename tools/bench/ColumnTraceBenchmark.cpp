// Speed of the kit's column fill under a trace: an analyser's gradient fill
// under a noisy 1200 px curve, within column strips around the curve and
// within bands of rows across the whole width, and under a curve through 279
// levels flattened for drawing, within strips of the rows it reaches.
#include "shared/ui/ColumnTrace.h"
#include "shared/ui/PolylineStroke.h"
#include "tools/bench/NoisyLevels.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using talvane::bench::noisyLevels;
using vantor4::glass::ColumnTrace;

constexpr int width = 1200, height = 676;

void fillFrames (benchmark::State& state, const juce::RectangleList<int>& clip, juce::Image::PixelFormat format)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    ColumnTrace trace;
    const auto points = noisyLevels (1200, (float)width, (float)height, 3);
    const ColumnTrace::VerticalFill fill{ juce::Colour (0x505ab6e6), juce::Colour (0x10203040), 0.2f * height,
                                          (float)height };
    const juce::Rectangle<float> area (0.0f, 0.0f, (float)width, (float)height);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        trace.fillBelow (g, area, { points.data(), (int)points.size() }, (float)height, fill);
    }
}

// Strips 32 px wide over the rows the curve reaches and down to the bottom.
void fillStrips (benchmark::State& state)
{
    const auto points = noisyLevels (1200, (float)width, (float)height, 3);
    juce::RectangleList<int> clip;
    for (int x0 = 0; x0 < width; x0 += 32)
    {
        float top = 1.0e9f;
        for (const auto p : points)
            if (p.x >= (float)x0 - 4.0f && p.x <= (float)(x0 + 36))
                top = std::min (top, p.y);
        clip.add (juce::Rectangle<int>::leftTopRightBottom (x0, std::max (0, (int)top - 6), std::min (width, x0 + 32),
                                                            height));
    }
    fillFrames (state, clip, juce::Image::ARGB);
}
BENCHMARK (fillStrips)->Unit (benchmark::kMicrosecond);

// Eighteen bands of rows across the whole width, on pixels of three bytes.
void fillBands (benchmark::State& state)
{
    juce::RectangleList<int> clip;
    for (int i = 0; i < 18; ++i)
        clip.add ({ 0, i * height / 18, width, height / 18 - 4 });
    fillFrames (state, clip, juce::Image::RGB);
}
BENCHMARK (fillBands)->Unit (benchmark::kMicrosecond);
// An analyser's frames: the curve through 279 levels flattened as it is
// stroked, filled within 64 px strips over the rows it reaches (as a step
// repaints them) and not below.
void fillFlattenedStrips (benchmark::State& state)
{
    const auto levels = noisyLevels (279, (float)width, (float)height, 3);
    vantor4::glass::PolylineStroke curve;
    curve.setCatmullRom (levels.data(), (int)levels.size());
    const auto& line = curve.line();
    juce::RectangleList<int> clip;
    for (int x0 = 0; x0 < width; x0 += 64)
    {
        float top = 1.0e9f, bottom = -1.0e9f;
        for (const auto p : line)
            if (p.x >= (float)x0 - 4.0f && p.x <= (float)(x0 + 68))
            {
                top = std::min (top, p.y);
                bottom = std::max (bottom, p.y);
            }
        if (bottom >= top)
            clip.add (juce::Rectangle<int>::leftTopRightBottom (x0, std::max (0, (int)top - 4), std::min (width, x0 + 64),
                                                                std::min (height, (int)bottom + 5)));
    }
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    ColumnTrace trace;
    const ColumnTrace::VerticalFill fill{ juce::Colour (0x505ab6e6), juce::Colour (0x10203040), 0.2f * height,
                                          (float)height };
    const juce::Rectangle<float> area (0.0f, 0.0f, (float)width, (float)height);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        trace.fillBelow (g, area, { line.data(), (int)line.size() }, (float)height, fill);
    }
    state.counters["points"] = (double)line.size();
}
BENCHMARK (fillFlattenedStrips)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
