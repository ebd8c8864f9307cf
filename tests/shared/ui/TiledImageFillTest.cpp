#include "shared/ui/TiledImageFill.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

namespace tiledfill
{
enum class Clip
{
    none,
    holed,    // a rectangle with a hole cut out
    twoParts, // two rectangles apart
    path      // an ellipse, so an edge table with partial pixels
};

void applyClip (juce::Graphics& g, Clip clip)
{
    if (clip == Clip::holed)
    {
        juce::RectangleList<int> parts (juce::Rectangle<int> (0, 0, 300, 200));
        parts.subtract (juce::Rectangle<int> (50, 20, 61, 37));
        g.reduceClipRegion (parts);
    }
    else if (clip == Clip::twoParts)
    {
        juce::RectangleList<int> parts (juce::Rectangle<int> (0, 0, 120, 200));
        parts.add (juce::Rectangle<int> (140, 30, 150, 90));
        g.reduceClipRegion (parts);
    }
    else if (clip == Clip::path)
    {
        juce::Path ellipse;
        ellipse.addEllipse (20.3f, 10.7f, 230.0f, 150.0f);
        g.reduceClipRegion (ellipse);
    }
}
} // namespace tiledfill

// A rectangle filled with a tiled image gives JUCE's pixels, byte for byte,
// over opaque and see-through pixels: a tile of see-through pixels whose size
// divides nothing, placed before, inside and past the rectangle, at full,
// half and faint opacity, whole and partial pixels, partly off the image,
// through clips of rectangles and of a path, moved by whole pixels; where the
// tile or the target has no alpha, the fill moves by a fraction or stretches,
// JUCE fills it.
TEST (TiledImageFill, GivesThePixelsOfJucesFillRect)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> area;
        juce::Point<int> tileAt;
        float opacity = 1.0f;
        tiledfill::Clip clip = tiledfill::Clip::none;
        juce::AffineTransform transform;
        bool ours = true; // filled here rather than by JUCE
    };
    const Case cases[] = {
        { "whole", { 0, 0, 300, 200 }, { 0, 0 } },
        { "tile placed inside", { 10, 7, 250, 180 }, { 10, 7 }, 0.5f },
        { "tile placed before", { 10, 7, 250, 180 }, { -33, -61 }, 0.008f },
        { "tile placed past", { 4, 3, 200, 150 }, { 251, 190 }, 0.012f },
        { "partial pixels", { 3.3f, 2.75f, 220.6f, 161.1f }, { 3, 2 }, 0.7f },
        { "partly off", { -20, 150.5f, 400, 100 }, { -20, 150 }, 1.0f },
        { "through a hole", { 0, 0, 300, 200 }, { 5, 9 }, 0.3f, tiledfill::Clip::holed },
        { "through two parts", { 10, 20, 260, 170 }, { 10, 20 }, 1.0f, tiledfill::Clip::twoParts },
        { "through a path", { 0, 0, 300, 200 }, { 1, 1 }, 0.6f, tiledfill::Clip::path },
        { "moved",
          { 2, 2, 100, 60 },
          { 2, 2 },
          0.9f,
          tiledfill::Clip::holed,
          juce::AffineTransform::translation (13.0f, -4.0f) },
        { "moved by a fraction",
          { 2, 2, 100, 60 },
          { 2, 2 },
          1.0f,
          tiledfill::Clip::none,
          juce::AffineTransform::translation (0.3f, 0.6f),
          false },
        { "stretched",
          { 0, 0, 80, 40 },
          { 0, 0 },
          1.0f,
          tiledfill::Clip::none,
          juce::AffineTransform::scale (2.0f, 1.0f),
          false },
    };
    const auto tile = talvane::test::randomPicture (juce::Image::ARGB, 37, 23, 3, false);
    for (const bool opaque : { true, false })
        for (const auto& c : cases)
        {
            const auto fill = [&] (juce::Graphics& g, bool here)
            {
                tiledfill::applyClip (g, c.clip);
                g.addTransform (c.transform);
                g.setTiledImageFill (tile, c.tileAt.x, c.tileAt.y, c.opacity);
                if (!here)
                    g.fillRect (c.area);
                else
                    EXPECT_EQ (vantor4::glass::fillTiledRect (g, c.area), c.ours) << c.name;
            };
            EXPECT_TRUE (talvane::test::paintsAlikeBothWays (juce::Image::ARGB, 300, 200, 7, opaque, fill))
                << c.name << (opaque ? " over opaque" : " over see-through");
        }

    // An RGB target, or an RGB tile, is JUCE's to fill.
    const auto rgbTile = tile.convertedToFormat (juce::Image::RGB);
    for (const auto& [target, fillTile] :
         { std::pair (juce::Image::RGB, tile), std::pair (juce::Image::ARGB, rgbTile) })
    {
        auto ours = talvane::test::randomPicture (target, 60, 40, 5, true);
        auto juces = ours.createCopy();
        for (auto* image : { &ours, &juces })
        {
            juce::Graphics g (*image);
            g.setTiledImageFill (fillTile, 3, 4, 0.5f);
            if (image == &ours)
                EXPECT_FALSE (vantor4::glass::fillTiledRect (g, { 0.0f, 0.0f, 60.0f, 40.0f }));
            else
                g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 40.0f));
        }
        EXPECT_TRUE (talvane::test::samePixels (ours, juces));
    }
}
