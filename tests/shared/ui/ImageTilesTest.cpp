#include "shared/ui/ImageTiles.h"
#include "shared/ui/GlassBodies.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

namespace
{
juce::Image overlayWithDots (int w, int h, std::initializer_list<juce::Point<int>> dots)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    for (auto p : dots)
        image.setPixelAt (p.x, p.y, juce::Colour (0x80ff8040));
    return image;
}
} // namespace

TEST (ImageTiles, OnlyTilesHoldingAPixelAreLitAndDrawingThemMatchesTheWholeImage)
{
    const auto empty = overlayWithDots (40, 30, {});
    EXPECT_TRUE (vantor4::glass::litTiles (empty).isEmpty());

    // A dot on a tile's last row and one in the clipped right-hand column.
    const auto image = overlayWithDots (42, 30, { { 3, 7 }, { 41, 20 } });
    const auto tiles = vantor4::glass::litTiles (image);
    EXPECT_EQ (tiles.getBounds(), juce::Rectangle<int> (0, 0, 42, 24));
    EXPECT_TRUE (tiles.containsRectangle ({ 0, 0, 8, 8 }));
    EXPECT_TRUE (tiles.containsRectangle ({ 40, 16, 2, 8 }));
    EXPECT_FALSE (tiles.intersectsRectangle ({ 8, 0, 32, 16 }));

    const auto opaque = juce::Image (juce::Image::RGB, 5, 5, true);
    EXPECT_EQ (vantor4::glass::litTiles (opaque).getBounds(), opaque.getBounds());

    // Over a backdrop, at 1x and at a fractional scale, faded or not, into
    // either window format through a clip, the same pixels as drawing it all.
    struct Case
    {
        float scale, opacity;
        juce::Image::PixelFormat format;
    };
    for (const auto& c : { Case{ 1.0f, 0.7f, juce::Image::ARGB }, Case{ 1.5f, 0.7f, juce::Image::ARGB },
                           Case{ 1.0f, 1.0f, juce::Image::ARGB }, Case{ 1.0f, 1.0f, juce::Image::RGB } })
    {
        const float scale = c.scale;
        const auto render = [&] (bool tiled)
        {
            juce::Image target (c.format, 64, 48, true, juce::SoftwareImageType());
            juce::Graphics g (target);
            g.fillAll (juce::Colour (0xff203040));
            g.reduceClipRegion (0, 5, 41, 40);
            g.setOpacity (c.opacity);
            if (tiled)
                vantor4::glass::drawLitTilesAtScale (g, image, scale, tiles);
            else
                vantor4::glass::drawImageAtScale (g, image, scale);
            return target;
        };
        const auto all = render (false), tiled = render (true);
        for (int y = 0; y < all.getHeight(); ++y)
            for (int x = 0; x < all.getWidth(); ++x)
                ASSERT_EQ (all.getPixelAt (x, y), tiled.getPixelAt (x, y)) << scale << " at " << x << ", " << y;
    }
}

using talvane::test::ImageRecordingRenderer;

// JUCE builds an image's edge table as large as the image whatever the clip:
// at 1x each lit tile is blitted on its own, none of the empty rows between.
TEST (ImageTiles, LitTilesAreBlittedEachOnItsOwn)
{
    const auto image = overlayWithDots (400, 300, { { 3, 7 }, { 200, 150 }, { 390, 290 } });
    const auto tiles = vantor4::glass::litTiles (image);
    juce::Image target (juce::Image::ARGB, 400, 300, true, juce::SoftwareImageType());
    ImageRecordingRenderer renderer (target);
    {
        juce::Graphics g (renderer);
        vantor4::glass::drawLitTilesAtScale (g, image, 1.0f, tiles);
    }
    ASSERT_EQ (renderer.drawn.size(), 3u);
    for (const auto& r : renderer.drawn)
        EXPECT_EQ (r.getHeight(), 8);
}
