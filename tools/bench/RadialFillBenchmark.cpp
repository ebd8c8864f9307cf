// Speed of the kit's radial gradient fill against the renderer's fillRect:
// a window's backdrop glows and vignette (the backdrop painters' radial fills)
// and a small glow in a wide rectangle, at 1100 x 740.
#include "shared/ui/RadialGradientFill.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int width = 1100, height = 740;

// Both variants paint the same gradient over the same area, so kit changes only the fill call
// being timed.
void fillGlows (benchmark::State& state, bool kit, float radius)
{
    // The software type keeps the drawing on the CPU. The image is cleared only here, so each
    // iteration blends over the glow already painted.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const auto glow = juce::Colour (0xff9fd8ff);
    // The second point sets the radius: it lies that many pixels to the right of the centre at
    // (682, 162.8).
    juce::ColourGradient gradient (glow.withAlpha ((juce::uint8)22), 0.62f * width, 0.22f * height,
                                   glow.withAlpha ((juce::uint8)0), 0.62f * width + radius, 0.22f * height, true);
    gradient.addColour (0.2, glow.withAlpha ((juce::uint8)13));
    gradient.addColour (0.56, glow.withAlpha ((juce::uint8)3));
    // Alpha stays zero from here to the end stop, so the outer 30 percent of the radius is
    // transparent.
    gradient.addColour (0.7, glow.withAlpha ((juce::uint8)0));
    const juce::Rectangle<float> area (0.0f, 0.0f, (float)width, (float)height);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.setGradientFill (gradient);
        if (kit)
            vantor4::glass::fillRadialRect (g, area);
        else
            g.fillRect (area);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void wideGlowJuce (benchmark::State& state)
{
    fillGlows (state, false, 0.85f * width);
}
void wideGlowKit (benchmark::State& state)
{
    fillGlows (state, true, 0.85f * width);
}
// The radius is 0.16 * 1100 = 176 px, so colour ends about 123 px from the centre and most of the
// filled area is transparent.
void smallGlowJuce (benchmark::State& state)
{
    fillGlows (state, false, 0.16f * width);
}
void smallGlowKit (benchmark::State& state)
{
    fillGlows (state, true, 0.16f * width);
}
} // namespace

BENCHMARK (wideGlowJuce)->Unit (benchmark::kMillisecond);
BENCHMARK (wideGlowKit)->Unit (benchmark::kMillisecond);
BENCHMARK (smallGlowJuce)->Unit (benchmark::kMillisecond);
BENCHMARK (smallGlowKit)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
