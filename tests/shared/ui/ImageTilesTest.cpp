#include "shared/ui/ImageTiles.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/SoftwareRendererState.h"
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

// The lit tiles are those holding any byte that is not 0, as a scan pixel by
// pixel finds them: sparse and dense overlays, a lone faint pixel (one
// non-zero byte), sizes no tile divides, tiles of one pixel and of 13, in
// ARGB and single-channel images.
TEST (ImageTiles, LitTilesAreTheTilesHoldingAnyByte)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int width, height, tileSize, dots;
    };
    const Case cases[] = { { juce::Image::ARGB, 203, 117, 8, 40 },        { juce::Image::ARGB, 203, 117, 8, 3000 },
                           { juce::Image::ARGB, 64, 40, 1, 90 },          { juce::Image::ARGB, 150, 97, 13, 12 },
                           { juce::Image::SingleChannel, 99, 61, 8, 25 }, { juce::Image::ARGB, 77, 45, 8, 0 } };
    juce::Random random (42);
    for (const auto& c : cases)
    {
        juce::Image image (c.format, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            for (int i = 0; i < c.dots; ++i)
            {
                auto* p = data.getPixelPointer (random.nextInt (c.width), random.nextInt (c.height));
                p[random.nextInt (data.pixelStride)] = (juce::uint8) (1 + random.nextInt (255));
            }
            // A faint pixel in the last column of the last row: one byte set.
            data.getPixelPointer (c.width - 1, c.height - 1)[0] = 1;
        }
        juce::RectangleList<int> expected;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int top = 0; top < c.height; top += c.tileSize)
            for (int left = 0; left < c.width; left += c.tileSize)
            {
                const int right = std::min (c.width, left + c.tileSize), bottom = std::min (c.height, top + c.tileSize);
                bool lit = false;
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x)
                        for (int b = 0; b < data.pixelStride; ++b)
                            lit = lit || data.getPixelPointer (x, y)[b] != 0;
                if (lit)
                    expected.add ({ left, top, right - left, bottom - top });
            }
        expected.consolidate();
        const auto tiles = vantor4::glass::litTiles (image, c.tileSize);
        EXPECT_TRUE (vantor4::glass::sameRectangles (tiles, expected))
            << c.width << "x" << c.height << " / " << c.tileSize;
    }
}
