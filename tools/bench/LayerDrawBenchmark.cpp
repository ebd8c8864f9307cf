// Speed of the kit's layer draw against drawImageAt: a window-sized picture
// drawn at half opacity (as a reveal fades it in) around a cut-out, and at
// full opacity through an ellipse, at 1100 x 740.
#include "shared/ui/LayerBlend.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int width = 1100, height = 740;

void drawLayer (benchmark::State& state, bool kit, bool faded)
{
    juce::Image target (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Image layer (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The inner scope destroys this Graphics before the layer is used as a source.
        juce::Graphics g (layer);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xc0203040), 0.0f, 0.0f, juce::Colour (0x40a0b0c0),
                                                 (float)width, (float)height, false));
        g.fillAll();
    }
    juce::Path ellipse;
    // The half-pixel origin and curved edge give the clip partly covered pixels, so the draw has
    // to blend by coverage as well as by the layer's alpha.
    ellipse.addEllipse (40.5f, 30.5f, width - 80.0f, height - 60.0f);
    for (auto _ : state)
    {
        // A fresh Graphics each pass resets clip and opacity; on a shared one the clip changes
        // would pile up. The target is not cleared, so each pass blends over the last.
        juce::Graphics g (target);
        if (faded)
        {
            // The hole leaves 814000 - 120000 = 694000 pixels to draw, in a clip that is no longer
            // a single rectangle.
            g.excludeClipRegion ({ 300, 200, 400, 300 });
            g.setOpacity (0.5f);
        }
        else
            g.reduceClipRegion (ellipse);
        if (kit)
            vantor4::glass::drawLayerAt (g, layer, 0, 0);
        else
            g.drawImageAt (layer, 0, 0);
        // Makes the pixels count as used, so the drawing cannot be optimised away.
        benchmark::DoNotOptimize (target.getPixelData());
    }
}

void fadedJuce (benchmark::State& state)
{
    drawLayer (state, false, true);
}
void fadedKit (benchmark::State& state)
{
    drawLayer (state, true, true);
}
void ellipseJuce (benchmark::State& state)
{
    drawLayer (state, false, false);
}
void ellipseKit (benchmark::State& state)
{
    drawLayer (state, true, false);
}
} // namespace

BENCHMARK (fadedJuce)->Unit (benchmark::kMillisecond);
BENCHMARK (fadedKit)->Unit (benchmark::kMillisecond);
BENCHMARK (ellipseJuce)->Unit (benchmark::kMillisecond);
BENCHMARK (ellipseKit)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
