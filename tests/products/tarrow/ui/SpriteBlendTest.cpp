#include "products/tarrow/ui/SpriteBlend.h"
#include "products/tarrow/ui/SpriteResample.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// A kept sprite blended by rows gives the pixels of JUCE's drawImageAt at
// the context's opacity: at any opacity, clipped to rectangles that leave
// holes or touch, moved by whole pixels (or within JUCE's tolerance of
// them), partly off the target; moved otherwise, or into an RGB target, it
// is drawn by JUCE.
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
        // Moves there and back by a fraction (a transform near a whole-pixel
        // move, as a component moved down and undone gives), then lifts.
        float there = 0.0f;
        juce::Point<float> lift;
        bool blended = true;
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
        { "into RGB", holed, {}, { 13, 9 }, juce::Image::RGB, 0.0f, {}, false },
        { "lifted a little", holed, {}, { 13, 9 }, juce::Image::ARGB, 0.0f, { 1.0f / 64.0f, 1.0f / 64.0f } },
        { "moved down and back", holed, {}, { 13, 9 }, juce::Image::ARGB, 3.3f, { 1.0f / 64.0f, 1.0f / 64.0f } },
        { "moved up and back", holed, {}, { -6, 4 }, juce::Image::ARGB, -2.61f, { 0.0f, 1.0f / 64.0f } },
        { "lifted a little up", holed, {}, { 13, 9 }, juce::Image::ARGB, 0.0f, { 0.0f, -1.0f / 64.0f }, false },
        { "left a fraction away", holed, {}, { 13, 9 }, juce::Image::ARGB, 0.0f, { 0.0f, 0.3f }, false },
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
                if (c.there != 0.0f)
                {
                    g.addTransform (juce::AffineTransform::translation (0.0f, c.there));
                    g.addTransform (juce::AffineTransform::translation (0.0f, -c.there));
                }
                if (!c.lift.isOrigin())
                    g.addTransform (juce::AffineTransform::translation (c.lift));
                g.setOpacity (opacity);
                if (ours)
                    EXPECT_EQ (skerrowui::drawSpriteAt (g, sprite, c.at.x, c.at.y), c.blended) << c.name;
                else
                    g.drawImageAt (sprite, c.at.x, c.at.y);
                return target;
            };
            EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false))) << c.name << " at " << opacity;
        }
}

// A band whose columns are all alike, drawn from a few resampled columns
// widened, gives the pixels of resampling it whole within a level: at any
// place and size within pixels, opacity and clip, into ARGB or RGB. The
// strip kept from draw to draw holds nothing of an earlier, larger band.
TEST (TarrowSpriteBlend, ABandOfAlikeColumnsLooksAsResampledWhole)
{
    juce::Image band (juce::Image::ARGB, 8, 96, true, juce::SoftwareImageType());
    for (int y = 0; y < band.getHeight(); ++y)
        for (int x = 0; x < band.getWidth(); ++x)
        {
            const float t = ((float)y - 47.5f) / 47.5f;
            band.setPixelAt (x, y, juce::Colour (0xff6fd8ff).withAlpha (std::exp (-4.2f * t * t)));
        }
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 600, 160));
    holed.subtract (juce::Rectangle<int> (200, 30, 150, 40));
    const juce::Rectangle<float> areas[] = {
        { 20.0f, 10.0f, 540.0f, 36.0f },   { 20.4f, 30.37f, 547.3f, 36.0f },  { 3.9f, 7.81f, 591.6f, 101.25f },
        { 60.25f, 44.6f, 431.55f, 52.7f }, { -15.3f, 120.2f, 200.0f, 60.0f }, { 100.5f, 61.13f, 6.4f, 36.0f },
        { 100.5f, 61.13f, 12.7f, 36.0f },
    };
    juce::Image strip; // kept through every case, as the stage keeps it
    int worst = 0, widened = 0;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const bool clipped : { false, true })
            for (const float opacity : { 0.02f, 0.085f, 0.4f, 1.0f })
                for (const auto& area : areas)
                {
                    const auto draw = [&] (bool ours)
                    {
                        juce::Image target (format, 600, 160, true, juce::SoftwareImageType());
                        juce::Graphics g (target);
                        g.fillAll (juce::Colour (0xff14161c));
                        if (clipped)
                            g.reduceClipRegion (holed);
                        const bool alike = ours && skerrowui::drawRowsAlike (g, band, area, opacity, strip);
                        widened += alike ? 1 : 0;
                        if (!alike)
                        {
                            g.setOpacity (opacity);
                            g.drawImage (band, area, juce::RectanglePlacement::stretchToFit);
                        }
                        return target;
                    };
                    const auto ours = draw (true), whole = draw (false);
                    for (int y = 0; y < ours.getHeight(); ++y)
                        for (int x = 0; x < ours.getWidth(); ++x)
                        {
                            const auto p = ours.getPixelAt (x, y), q = whole.getPixelAt (x, y);
                            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()),
                                                std::abs (p.getGreen() - q.getGreen()),
                                                std::abs (p.getBlue() - q.getBlue()) });
                        }
                }
    std::printf ("worst channel apart from resampling the band whole: %d\n", worst);
    EXPECT_EQ (widened, 2 * 2 * 4 * 6); // all but the band too narrow to widen
    EXPECT_LE (worst, 1);
}

// A rounded bar filled through its kept edge table gives the pixels of
// fillRoundedRectangle: filled again and again in one place while its colour
// moves, and after its place, the clip it is made within, the scale or the
// fill change (a clip grown again included); into ARGB and RGB, clipped to rectangles that leave holes or
// cut it in many, scaled by fractions, moved by a fraction of a pixel.
TEST (TarrowKeptRoundedFill, GivesThePixelsOfFillRoundedRectangle)
{
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 120, 260));
    holed.subtract (juce::Rectangle<int> (20, 60, 60, 40));
    juce::RectangleList<int> tiles;
    for (int y = 0; y < 260; y += 14)
        for (int x = (y / 14) % 2 * 5; x < 120; x += 10)
            tiles.addWithoutMerging ({ x, y, 5, 7 });
    struct Case
    {
        const char* name;
        juce::Rectangle<float> bar;
        float corner;
        juce::RectangleList<int> clip; // empty: the whole target
        float scale = 1.0f;
        juce::Point<float> shift;
        bool gradient = false;
    };
    const Case cases[] = {
        { "the stage's bar", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, {} },
        { "the same again", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, {} },
        { "with a hole", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, holed },
        { "cut in many", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, tiles },
        { "moved", { 40.1f, 30.6f, 4.4f, 201.9f }, 2.2f, tiles },
        { "rounder", { 40.1f, 30.6f, 4.4f, 201.9f }, 9.0f, tiles },
        { "wide", { 3.25f, 7.5f, 110.3f, 240.0f }, 7.0f, holed },
        { "at 1.25", { 41.8f, 12.37f, 4.4f, 180.2f }, 2.2f, {}, 1.25f },
        { "at 1.5, cut in many", { 41.8f, 12.37f, 4.4f, 150.2f }, 2.2f, tiles, 1.5f },
        { "at 2", { 21.8f, 12.37f, 4.4f, 120.2f }, 2.2f, holed, 2.0f },
        { "a fraction across", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, holed, 1.0f, { 0.3f, 0.55f } },
        { "a gradient", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, holed, 1.0f, {}, true },
        { "within a small clip", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, juce::Rectangle<int> (30, 40, 30, 50) },
        { "the stage's bar once more", { 41.8f, 12.37f, 4.4f, 231.2f }, 2.2f, {} },
        { "partly off the target", { 90.5f, -20.25f, 60.0f, 100.0f }, 4.0f, {} },
        { "outside the clip", { 41.8f, 70.0f, 4.4f, 20.0f }, 2.2f, holed },
    };
    skerrowui::KeptRoundedFill kept; // through every case, as the stage keeps it
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
            for (const float alpha : { 0.25f, 0.3113f, 0.6f, 1.0f })
            {
                const auto draw = [&] (bool ours)
                {
                    juce::Image target (format, 120, 260, true, juce::SoftwareImageType());
                    juce::Graphics g (target);
                    g.fillAll (juce::Colour (0xff2a3140));
                    g.setColour (juce::Colour (0x80d0a060));
                    g.fillRect (0, 100, 120, 60); // something to blend over besides the ground
                    if (!c.clip.isEmpty())
                        g.reduceClipRegion (c.clip);
                    if (c.scale != 1.0f)
                        g.addTransform (juce::AffineTransform::scale (c.scale));
                    if (!c.shift.isOrigin())
                        g.addTransform (juce::AffineTransform::translation (c.shift));
                    if (c.gradient)
                        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8eef4).withAlpha (alpha), 0.0f,
                                                                 0.0f, juce::Colour (0xff6fd8ff), 0.0f, 200.0f, false));
                    else
                        g.setColour (juce::Colour (0xe8eef4).withAlpha (alpha));
                    if (ours)
                        kept.fill (g, c.bar, c.corner);
                    else
                        g.fillRoundedRectangle (c.bar, c.corner);
                    return target;
                };
                EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false)))
                    << c.name << " at " << alpha << (format == juce::Image::RGB ? " into RGB" : "");
            }
    // Made again only where the place, the scale or the clip's bounds change
    // from case to case, not for each colour (the gradient is JUCE's own).
    EXPECT_EQ (kept.tablesMade(), 2 * 13);
}

// A sprite blended within its rows' spans (its clear ends and clear rows left
// out) gives the pixels of JUCE's drawImageAt: a round sprite with clear
// rows, at any opacity, clipped to rectangles that cut it or cut it in many,
// partly off the target.
TEST (TarrowSpriteBlend, ASpriteWithinItsRowSpansGivesThePixelsOfDrawImageAt)
{
    juce::Image sprite (juce::Image::ARGB, 41, 37, true, juce::SoftwareImageType());
    juce::Random random (7);
    for (int y = 0; y < sprite.getHeight(); ++y)
        for (int x = 0; x < sprite.getWidth(); ++x)
        {
            const float dx = ((float)x - 20.0f) / 20.0f, dy = ((float)y - 18.0f) / 15.0f;
            if (dx * dx + dy * dy > 1.0f || y == 9 || y == 10)
                continue; // clear about a disc, two rows clear across
            sprite.setPixelAt (x, y,
                               juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                             (juce::uint8)random.nextInt (256),
                                             (juce::uint8) (1 + random.nextInt (255))));
        }
    const auto spans = skerrowui::RowSpans::of (sprite);
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 100, 60));
    holed.subtract (juce::Rectangle<int> (25, 15, 20, 12));
    juce::RectangleList<int> tiles;
    for (int y = 0; y < 60; y += 6)
        for (int x = (y / 6) % 2 * 3; x < 100; x += 7)
            tiles.addWithoutMerging ({ x, y, 4, 3 });
    const juce::RectangleList<int> clips[] = { {}, holed, tiles };
    const juce::Point<int> places[] = { { 13, 9 }, { 30, 20 }, { -15, 30 }, { 80, -10 } };
    for (const auto& clip : clips)
        for (const auto at : places)
            for (const float opacity : { 0.05f, 0.37f, 0.5f, 0.99f, 1.0f })
            {
                const auto draw = [&] (bool ours)
                {
                    juce::Image target (juce::Image::ARGB, 100, 60, true, juce::SoftwareImageType());
                    juce::Graphics g (target);
                    g.fillAll (juce::Colour (0xff405060));
                    if (!clip.isEmpty())
                        g.reduceClipRegion (clip);
                    g.setOpacity (opacity);
                    if (ours)
                        skerrowui::drawSpriteWithinSpans (g, sprite, spans, at.x, at.y);
                    else
                        g.drawImageAt (sprite, at.x, at.y);
                    return target;
                };
                EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false)))
                    << clip.getNumRectangles() << " rectangles, at " << at.toString() << ", opacity " << opacity;
            }
}

// A small shape filled with only the cuts that reach its rows gives the
// pixels of fillPath: dots of several sizes and places within a clip of many
// rectangles, one with holes and a whole one, partly outside it, scaled by a
// fraction, into ARGB and RGB (and a gradient, which JUCE fills).
TEST (TarrowSmallPathFill, GivesThePixelsOfFillPath)
{
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 160, 120));
    holed.subtract (juce::Rectangle<int> (40, 30, 50, 20));
    juce::RectangleList<int> scattered;
    juce::Random random (11);
    for (int i = 0; i < 60; ++i)
        scattered.add (
            { random.nextInt (150), random.nextInt (110), 3 + random.nextInt (30), 2 + random.nextInt (20) });
    const juce::RectangleList<int> clips[] = { {}, holed, scattered };
    const juce::Rectangle<float> dots[] = { { 20.3f, 40.6f, 5.1f, 5.1f },
                                            { 61.7f, 28.2f, 9.4f, 9.4f },
                                            { 100.05f, 90.9f, 3.3f, 3.3f },
                                            { 150.5f, 2.5f, 14.0f, 30.0f },
                                            { 0.0f, 0.0f, 160.0f, 120.0f } };
    int compared = 0;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& clip : clips)
            for (const auto& dot : dots)
                for (const float scale : { 1.0f, 1.5f })
                    for (const bool gradient : { false, true })
                    {
                        const auto draw = [&] (bool ours)
                        {
                            juce::Image target (format, 160, 120, true, juce::SoftwareImageType());
                            juce::Graphics g (target);
                            g.fillAll (juce::Colour (0xff14161c));
                            if (!clip.isEmpty())
                                g.reduceClipRegion (clip);
                            g.addTransform (juce::AffineTransform::scale (scale));
                            if (gradient)
                                g.setGradientFill (juce::ColourGradient (juce::Colour (0x406fd8ff), 0.0f, 0.0f,
                                                                         juce::Colour (0xffe8eef4), 0.0f, 100.0f,
                                                                         false));
                            else
                                g.setColour (juce::Colour (0xff6fd8ff).withAlpha (0.35f));
                            juce::Path path;
                            path.addEllipse (dot);
                            if (ours)
                                skerrowui::fillSmallPath (g, path);
                            else
                                g.fillPath (path);
                            return target;
                        };
                        EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false)))
                            << clip.getNumRectangles() << " rectangles, " << dot.toString() << " at " << scale
                            << (gradient ? ", a gradient" : "") << (format == juce::Image::RGB ? " into RGB" : "");
                        ++compared;
                    }
    EXPECT_EQ (compared, 2 * 3 * 5 * 2 * 2);
}

// A sprite resampled into a clear picture gives the pixels of JUCE's
// drawImage stretched to the area: shrunk and enlarged, at fractional places,
// partly off the picture, squeezed to a pixel, with content up to the
// sprite's edges (JUCE's edge taps), clear borders and mostly clear.
TEST (TarrowSpriteResample, GivesThePixelsOfJucesStretchedDrawImage)
{
    juce::Random random (11);
    const auto sprite = [&random] (int w, int h, bool clearBorder, bool sparse = false)
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                if ((clearBorder && (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)) ||
                    (sparse && random.nextInt (9) != 0))
                    continue;
                const int pick = random.nextInt (6);
                const auto a = (juce::uint8) (pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt (256));
                image.setPixelAt (x, y,
                                  juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                                (juce::uint8)random.nextInt (256), a));
            }
        return image;
    };
    const juce::Image sprites[] = { sprite (40, 24, false), sprite (64, 64, true), sprite (7, 3, false),
                                    sprite (50, 30, false, true) };
    const juce::Rectangle<float> areas[] = {
        { 3.3f, 2.7f, 25.1f, 14.6f },    { 0.0f, 0.0f, 80.0f, 50.0f },     { 10.5f, 4.25f, 61.9f, 33.3f },
        { -12.4f, -6.8f, 70.2f, 44.0f }, { 50.1f, 30.2f, 40.0f, 40.0f },   { 20.6f, 10.1f, 0.8f, 1.3f },
        { 5.0f, 5.0f, 40.0f, 24.0f },    { 2.125f, 3.875f, 117.3f, 9.2f }, { 30.9f, 1.1f, 3.2f, 46.7f },
    };
    for (size_t s = 0; s < std::size (sprites); ++s)
        for (const auto& area : areas)
        {
            juce::Image ours (juce::Image::ARGB, 90, 56, true, juce::SoftwareImageType());
            juce::Image juces (juce::Image::ARGB, 90, 56, true, juce::SoftwareImageType());
            skerrowui::resampleSprite (ours, sprites[s], area);
            juce::Graphics (juces).drawImage (sprites[s], area, juce::RectanglePlacement::stretchToFit);
            EXPECT_TRUE (talvane::test::samePixels (ours, juces)) << "sprite " << s << " at " << area.toString();
        }
}

// A sprite stretched into a window gives the pixels of JUCE's drawImage: at
// any opacity, clipped to rectangles that leave holes or touch, moved by
// whole pixels, over what the window holds; an RGB window is left to JUCE.
TEST (TarrowSpriteResample, DrawsThePixelsOfJucesStretchedDrawImageInAWindow)
{
    juce::Image sprite (juce::Image::ARGB, 30, 20, true, juce::SoftwareImageType());
    juce::Random random (5);
    for (int y = 0; y < sprite.getHeight(); ++y)
        for (int x = 0; x < sprite.getWidth(); ++x)
        {
            const auto a = (juce::uint8)random.nextInt (256);
            sprite.setPixelAt (x, y,
                               juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                             (juce::uint8)random.nextInt (256), a));
        }
    struct Case
    {
        const char* name;
        juce::RectangleList<int> clip; // empty: the whole target
        juce::Point<int> origin;
        juce::Rectangle<float> area;
        juce::Image::PixelFormat format;
    };
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 100, 50));
    holed.subtract (juce::Rectangle<int> (20, 10, 30, 15));
    juce::RectangleList<int> touching;
    touching.addWithoutMerging ({ 5, 5, 30, 20 });
    touching.addWithoutMerging ({ 35, 5, 40, 30 });
    const Case cases[] = {
        { "whole", {}, {}, { 7.3f, 4.6f, 61.2f, 33.9f }, juce::Image::ARGB },
        { "shrunk", {}, {}, { 12.5f, 9.25f, 17.3f, 8.1f }, juce::Image::ARGB },
        { "with a hole", holed, {}, { 7.3f, 4.6f, 61.2f, 33.9f }, juce::Image::ARGB },
        { "touching rectangles", touching, {}, { 2.9f, 1.2f, 80.4f, 41.7f }, juce::Image::ARGB },
        { "moved", holed, { 7, -3 }, { 7.3f, 4.6f, 61.2f, 33.9f }, juce::Image::ARGB },
        { "partly off the target", {}, {}, { -20.4f, 30.1f, 70.0f, 40.0f }, juce::Image::ARGB },
        { "into RGB", holed, {}, { 7.3f, 4.6f, 61.2f, 33.9f }, juce::Image::RGB },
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
                    EXPECT_EQ (skerrowui::drawSpriteStretched (g, sprite, c.area), c.format == juce::Image::ARGB);
                if (!ours || c.format != juce::Image::ARGB)
                    g.drawImage (sprite, c.area, juce::RectanglePlacement::stretchToFit);
                return target;
            };
            EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false))) << c.name << " at " << opacity;
        }
}
