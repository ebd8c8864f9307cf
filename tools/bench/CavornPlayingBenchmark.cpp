// Message-thread cost of the reverb's window while noise plays: a second of
// 60 frames stepped, and the areas each frame asks for painted into an ARGB
// window image as a window paints them. Needs a display (run under Xvfb).
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"
#include "products/cavorn/ui/CoverageFill.h"
#include "shared/ui/PolylineStroke.h"
#include "tests/products/cavorn/ui/PlayNoise.h"
#include "tools/bench/PlayingSecond.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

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

// The silhouette's four coverage fills alone (layers of one fill), as the light field draws them
// at the largest size: a noisy line of 112 columns, its area in a gradient and
// its three butt-ended outlines in colours.
void silhouetteFills (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 1650, 870, true, juce::SoftwareImageType());
    juce::Random random (3);
    std::vector<juce::Path> areas, strokes;
    std::vector<juce::Rectangle<int>> reach;
    vantor4::glass::PolylineStroke stroke;
    for (int shape = 0; shape < 8; ++shape)
    {
        std::vector<juce::Point<float>> line (112);
        float level = 0.5f;
        for (size_t i = 0; i < line.size(); ++i)
        {
            level = juce::jlimit (0.0f, 1.0f, level + 0.12f * (random.nextFloat() - 0.5f));
            line[i] = { 30.0f + (float)i * 1590.0f / 111.0f, 720.0f - 480.0f * level };
        }
        stroke.setPolyline (line.data(), (int)line.size());
        for (const float width : { 5.0f, 1.4f, 1.0f })
        {
            strokes.emplace_back();
            stroke.outline (width, vantor4::glass::PolylineStroke::Ends::butt, strokes.back());
        }
        juce::Path area;
        area.startNewSubPath (line.front());
        for (size_t i = 1; i < line.size(); ++i)
            area.lineTo (line[i]);
        area.lineTo (line.back().x, 720.0f);
        area.lineTo (line.front().x, 720.0f);
        area.closeSubPath();
        areas.push_back (area);
        const auto [low, high] =
            std::minmax_element (line.begin(), line.end(), [] (auto a, auto b) { return a.y < b.y; });
        reach.push_back (juce::Rectangle<int> (0, (int)low->y - 3, image.getWidth(), (int)(high->y - low->y) + 6));
    }
    cavorn::ui::CoverageFill fill;
    const juce::Colour colours[] = { juce::Colour (0x33a0c0e0), juce::Colour (0xd8a0c0e0), juce::Colour (0xf2b0b0d0) };
    size_t shape = 0;
    for (auto _ : state)
    {
        // Through the rows the line crosses, where the fills' edges lie.
        juce::Graphics g (image);
        g.reduceClipRegion (reach[shape]);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x6b3070c0), 30.0f, 720.0f, juce::Colour (0x6bc07030),
                                                 1620.0f, 720.0f, false));
        fill.add (g, areas[shape]);
        for (size_t k = 0; k < 3; ++k)
        {
            g.setColour (colours[k]);
            fill.add (g, strokes[3 * shape + k]);
        }
        fill.finish();
        shape = (shape + 1) % areas.size();
    }
}
BENCHMARK (silhouetteFills)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
