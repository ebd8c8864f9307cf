#include "products/tarrow/ui/RadialFill.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Image ground (bool opaque)
{
    return talvane::test::randomPicture (juce::Image::ARGB, 173, 97, 7, opaque);
}
} // namespace

// A rectangle filled with a radial gradient gives JUCE's pixels: whole and
// part pixels, partly off the image, the centre inside and outside it, the
// gradient ending inside it (its last colour beyond) and clear from a stop
// on, faint and strong, at an opacity, through a clip with a hole, moved by
// whole and part pixels, over opaque and see-through pixels; a linear fill
// and a stretched one are left to JUCE.
TEST (TarrowRadialFill, GivesThePixelsOfJucesRadialFill)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> area;
        juce::Point<float> centre, edge;
        float opacity = 1.0f;
        bool holed = false;
        juce::AffineTransform transform;
        bool radial = true;
        bool ours = true; // filled here, not by JUCE
    };
    const Case cases[] = {
        { "whole", { 0.0f, 0.0f, 173.0f, 97.0f }, { 60.0f, 40.0f }, { 190.0f, 40.0f } },
        { "part pixels", { 3.3f, 2.75f, 120.6f, 61.1f }, { 50.5f, 33.25f }, { 91.0f, 70.0f } },
        { "partly off", { -20.0f, 50.5f, 300.0f, 80.0f }, { 0.0f, 97.0f }, { 30.0f, 0.0f } },
        { "centre outside", { 0.0f, 0.0f, 173.0f, 97.0f }, { -40.0f, 130.0f }, { 200.0f, 130.0f } },
        { "ends inside", { 10.0f, 5.0f, 150.0f, 90.0f }, { 86.0f, 48.0f }, { 86.0f, 60.0f } },
        { "at an opacity", { 1.5f, 0.5f, 170.0f, 95.0f }, { 70.0f, 20.0f }, { 150.0f, 50.0f }, 0.37f },
        { "through a hole", { 0.0f, 0.0f, 173.0f, 97.0f }, { 90.0f, 50.0f }, { 10.0f, 50.0f }, 1.0f, true },
        { "moved",
          { 2.0f, 2.0f, 100.0f, 60.0f },
          { 40.0f, 30.0f },
          { 100.0f, 30.0f },
          1.0f,
          true,
          juce::AffineTransform::translation (13.0f, -4.0f) },
        { "moved by a part",
          { 2.0f, 2.0f, 100.0f, 60.0f },
          { 40.0f, 30.0f },
          { 100.0f, 30.0f },
          1.0f,
          false,
          juce::AffineTransform::translation (0.3f, 0.6f),
          true,
          false },
        { "linear", { 0.0f, 0.0f, 173.0f, 97.0f }, { 0.0f, 0.0f }, { 150.0f, 90.0f }, 1.0f, false, {}, false, false },
        { "stretched",
          { 0.0f, 0.0f, 80.0f, 40.0f },
          { 40.0f, 20.0f },
          { 80.0f, 20.0f },
          1.0f,
          false,
          juce::AffineTransform::scale (2.0f, 1.0f),
          true,
          false },
    };
    for (const bool opaque : { true, false })
        for (const bool faint : { false, true })
            for (const auto& c : cases)
            {
                juce::ColourGradient gradient (juce::Colour (0xf0ffe0c0).withMultipliedAlpha (faint ? 0.05f : 1.0f),
                                               c.centre, juce::Colour (0x00402080), c.edge, c.radial);
                gradient.addColour (0.3, juce::Colour (0x9060c0ff).withMultipliedAlpha (faint ? 0.05f : 1.0f));
                gradient.addColour (0.7, juce::Colour (0x00000000));
                const auto fill = [&] (juce::Graphics& g)
                {
                    if (c.holed)
                    {
                        juce::RectangleList<int> clip (juce::Rectangle<int> (0, 0, 173, 97));
                        clip.subtract (juce::Rectangle<int> (50, 20, 61, 37));
                        g.reduceClipRegion (clip);
                    }
                    g.addTransform (c.transform);
                    g.setGradientFill (gradient);
                    g.setOpacity (c.opacity);
                    g.fillRect (c.area);
                };
                auto ours = ground (opaque), juces = ground (opaque);
                skerrowui::RadialFillRenderer renderer (ours);
                {
                    juce::Graphics g (renderer);
                    fill (g);
                }
                {
                    juce::Graphics g (juces);
                    fill (g);
                }
                EXPECT_EQ (renderer.getRadialFills(), c.ours ? 1 : 0) << c.name;
                EXPECT_TRUE (talvane::test::samePixels (ours, juces))
                    << c.name << (opaque ? " over opaque" : " over see-through") << (faint ? ", faint" : "");
            }
}
