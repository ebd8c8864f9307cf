#include "products/tarrow/ui/SpriteBlend.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

// A kept sprite blended by rows gives the pixels of JUCE's drawImageAt at
// the context's opacity: at any opacity, clipped to rectangles that leave
// holes or touch, moved by whole pixels, partly off the target, and into an
// RGB target (drawn by JUCE).
TEST (TarrowSpriteBlend, GivesThePixelsOfJucesDrawImageAt)
{
    juce::Image sprite (juce::Image::ARGB, 60, 30, true, juce::SoftwareImageType());
    juce::Random random (3);
    for (int y = 0; y < sprite.getHeight(); ++y)
        for (int x = 0; x < sprite.getWidth(); ++x)
        {
            const int pick = random.nextInt (8);
            const auto a = (juce::uint8) (pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt (256));
            sprite.setPixelAt (x, y,
                               juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                             (juce::uint8)random.nextInt (256), a));
        }
    struct Case
    {
        const char* name;
        juce::RectangleList<int> clip; // empty: the whole target
        juce::Point<int> origin, at;
        juce::Image::PixelFormat format;
    };
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 100, 50));
    holed.subtract (juce::Rectangle<int> (20, 10, 30, 15));
    juce::RectangleList<int> touching;
    touching.addWithoutMerging ({ 5, 5, 30, 20 });
    touching.addWithoutMerging ({ 35, 5, 40, 30 });
    const Case cases[] = {
        { "whole", {}, {}, { 13, 9 }, juce::Image::ARGB },
        { "with a hole", holed, {}, { 13, 9 }, juce::Image::ARGB },
        { "touching rectangles", touching, {}, { 13, 9 }, juce::Image::ARGB },
        { "moved", holed, { 7, -3 }, { 13, 9 }, juce::Image::ARGB },
        { "partly off the target", {}, {}, { -20, 35 }, juce::Image::ARGB },
        { "into RGB", holed, {}, { 13, 9 }, juce::Image::RGB },
    };
    for (const auto& c : cases)
        for (const float opacity : { 0.002f, 0.1f, 0.37f, 0.5f, 0.99f, 0.995f, 1.0f })
        {
            const auto draw = [&] (bool ours)
            {
                juce::Image target (c.format, 100, 50, true, juce::SoftwareImageType());
                juce::Graphics g (target);
                g.fillAll (juce::Colour (0xff405060));
                if (!c.clip.isEmpty())
                    g.reduceClipRegion (c.clip);
                g.setOrigin (c.origin);
                g.setOpacity (opacity);
                if (ours)
                    EXPECT_EQ (skerrowui::drawSpriteAt (g, sprite, c.at.x, c.at.y), c.format == juce::Image::ARGB);
                else
                    g.drawImageAt (sprite, c.at.x, c.at.y);
                return target;
            };
            EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false))) << c.name << " at " << opacity;
        }
}
