#include "products/cavorn/ui/CoverageFill.h"
#include "shared/ui/PolylineStroke.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace layerstest
{
using cavorn::ui::CoverageFill;

// A noisy trace across the picture: the area under it and its outlines at
// the silhouette's widths, and a ring that crosses them.
struct Shapes
{
    juce::Path area, wide, narrow, thin, ring;

    explicit Shapes (int seed)
    {
        juce::Random random (seed);
        std::vector<juce::Point<float>> line (40);
        float level = 0.5f;
        for (size_t i = 0; i < line.size(); ++i)
        {
            level = juce::jlimit (0.0f, 1.0f, level + 0.3f * (random.nextFloat() - 0.5f));
            line[i] = { 6.0f + (float)i * 287.0f / 39.0f, 140.0f - 110.0f * level };
        }
        area.startNewSubPath (line.front());
        for (size_t i = 1; i < line.size(); ++i)
            area.lineTo (line[i]);
        area.lineTo (line.back().x, 140.0f);
        area.lineTo (line.front().x, 140.0f);
        area.closeSubPath();
        vantor4::glass::PolylineStroke stroke;
        stroke.setPolyline (line.data(), (int)line.size());
        using Ends = vantor4::glass::PolylineStroke::Ends;
        stroke.outline (5.0f, Ends::butt, wide);
        stroke.outline (1.4f, Ends::butt, narrow);
        stroke.outline (1.0f, Ends::rounded, thin);
        ring.addEllipse (90.3f, 20.6f, 120.0f, 110.0f);
        ring.addEllipse (110.0f, 40.0f, 80.0f, 70.0f);
    }
};

// A picture of opaque and translucent pixels for the layers to blend over.
juce::Image background()
{
    juce::Image image (juce::Image::ARGB, 300, 160, true, juce::SoftwareImageType());
    juce::Random random (9);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32)random.nextInt()).withAlpha (x < 150 ? 1.0f : 0.6f));
    return image;
}

struct Layer
{
    const juce::Path* path;
    std::function<void (juce::Graphics&)> setFill;
};

// The layers painted one by one by the renderer, and as layers of one
// CoverageFill (where it declines one, the renderer fills that one).
juce::Image paint (const std::vector<Layer>& layers, const juce::RectangleList<int>& clip, bool layered)
{
    auto image = background();
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    CoverageFill fill;
    for (const auto& layer : layers)
    {
        layer.setFill (g);
        if (!layered || !fill.add (g, *layer.path))
            g.fillPath (*layer.path);
    }
    fill.finish();
    return image;
}
} // namespace layerstest

using namespace layerstest;

// Paths added as layers of one fill come out as the renderer's fills of
// each in turn: over one another in the order added, through whole and cut
// clips, where a second gradient, a radial one (left to the renderer) or
// more layers than are held at once come between.
TEST (CoverageFillLayers, AreTheRenderersFillsInTurn)
{
    const Shapes s (4);
    const auto gradient = [] (juce::Colour a, juce::Colour b)
    {
        return [a, b] (juce::Graphics& g)
        { g.setGradientFill (juce::ColourGradient (a, 6.0f, 140.0f, b, 293.0f, 140.0f, false)); };
    };
    const auto colour = [] (juce::uint32 argb)
    { return [argb] (juce::Graphics& g) { g.setColour (juce::Colour (argb)); }; };
    const auto radial = [] (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xc0ffd040), 150.0f, 75.0f, juce::Colour (0x2000ff80),
                                                 210.0f, 75.0f, true));
    };
    const Layer silhouette[] = { { &s.area, gradient (juce::Colour (0x6b3070c0), juce::Colour (0x6bc07030)) },
                                 { &s.wide, colour (0x33a0c0e0) },
                                 { &s.narrow, colour (0xd8a0c0e0) },
                                 { &s.thin, colour (0xf2b0b0d0) } };

    juce::RectangleList<int> cut (juce::Rectangle<int> (0, 0, 300, 160));
    cut.subtract (juce::Rectangle<int> (120, 50, 37, 60));
    cut.subtract (juce::Rectangle<int> (0, 0, 300, 12));
    const juce::RectangleList<int> clips[] = { juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 300, 160)),
                                               juce::RectangleList<int> (juce::Rectangle<int> (31, 20, 230, 125)),
                                               cut };

    struct Case
    {
        const char* what;
        std::vector<Layer> layers;
    };
    const Case cases[] = {
        { "the silhouette", { std::begin (silhouette), std::end (silhouette) } },
        { "opaque over translucent", { silhouette[0], { &s.ring, colour (0xff40a0ff) }, silhouette[3] } },
        { "two gradients",
          { silhouette[0],
            silhouette[1],
            { &s.ring, gradient (juce::Colour (0x90ff2020), juce::Colour (0x4020ff20)) },
            silhouette[3] } },
        { "a radial gradient between", { silhouette[1], { &s.ring, radial }, silhouette[2], silhouette[0] } },
        { "more layers than held",
          { silhouette[0],
            silhouette[1],
            silhouette[2],
            silhouette[3],
            { &s.ring, colour (0x80ff8000) },
            silhouette[2] } },
    };
    for (const auto& c : cases)
        for (const auto& clip : clips)
        {
            const auto renderers = paint (c.layers, clip, false);
            const auto layered = paint (c.layers, clip, true);
            const auto d = talvane::test::largestChannelDifference (renderers, layered);
            EXPECT_EQ (d.most, 0) << c.what << ", clip " << clip.getBounds().toString() << " ("
                                  << clip.getNumRectangles() << " rectangles), at " << d.x << ", " << d.y;
        }
}
