/*
 * Draws the same image once through the glass helpers and once through plain JUCE calls, on
 * targets holding identical patterns, and requires equal pixels. The first two tests cover when an
 * image may be copied straight into a software target, by the helper's returned flag and by what a
 * recording renderer receives. The last two cover finding an image's wholly opaque rectangles,
 * which are then handed to the panel drawing so that the rest can be blended. Opaque parts are
 * compared with a slow reading of each pixel's colour.
 */
#include "shared/ui/OpaqueImageCopy.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Every colour has full alpha, so the picture is opaque in any format. The seed shifts only red,
// wrapping at 256: with seed 90, pixel (30, 20) has red 300 - 256 = 44, green 100 and blue 10,
// while the pixel of a seed 11 image landing there at its corner has red 11, so a missed draw
// shows.
juce::Image patterned (juce::Image::PixelFormat format, int w, int h, juce::uint8 seed)
{
    // Memory is not cleared here because the loops below write every pixel.
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (
                x, y, juce::Colour ((juce::uint8) (x * 7 + seed), (juce::uint8) (y * 5), (juce::uint8) (x ^ y)));
    return image;
}

// Whether the two images hold the same pixels.
::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b)
{
    // Only the first image's size is walked, so callers pass images of equal size; the first
    // difference ends the search and is reported.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return ::testing::AssertionFailure() << "differ at " << x << ", " << y;
    return ::testing::AssertionSuccess();
}
} // namespace

// Copied only where a plain blit applies, and always the pixels drawImageAt gives.
TEST (OpaqueImageCopy, CopiesOnlyWhereAPlainBlitAppliesWithThePixelsOfDrawImageAt)
{
    struct Case
    {
        const char* name;
        juce::Image::PixelFormat target, image;
        std::function<void (juce::Graphics&)> setUp;
        // The expected return value; false still requires the image to have been drawn.
        bool copied;
    };
    const Case cases[] = {
        { "plain, ARGB", juce::Image::ARGB, juce::Image::ARGB, [] (juce::Graphics&) {}, true },
        { "plain, RGB", juce::Image::RGB, juce::Image::RGB, [] (juce::Graphics&) {}, true },
        { "moved, holed clip", juce::Image::ARGB, juce::Image::ARGB,
          [] (juce::Graphics& g)
          {
              // The origin moves first, so the clip given next is relative to it: it covers device
              // columns 7 to 56 and rows up to 37, and cuts the image, which then starts at (35,
              // 17).
              g.setOrigin ({ 5, -3 });
              g.reduceClipRegion (2, 1, 50, 40);
              g.excludeClipRegion ({ 10, 8, 9, 7 });
          },
          true },
        { "translucent", juce::Image::ARGB, juce::Image::ARGB, [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false },
        { "scaled", juce::Image::ARGB, juce::Image::ARGB,
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }, false },
        { "half-pixel move", juce::Image::ARGB, juce::Image::ARGB,
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::translation (0.5f, 0.0f)); }, false },
        { "path clip", juce::Image::ARGB, juce::Image::ARGB,
          [] (juce::Graphics& g)
          {
              // An ellipse has partly covered edge pixels, which must be blended and cannot be a
              // plain copy of rows.
              juce::Path round;
              round.addEllipse (4.0f, 4.0f, 40.0f, 30.0f);
              g.reduceClipRegion (round);
          },
          false },
        { "RGB into ARGB", juce::Image::ARGB, juce::Image::RGB, [] (juce::Graphics&) {}, false },
    };
    for (const auto& c : cases)
    {
        const auto image = patterned (c.image, 40, 30, 11);
        const auto render = [&] (bool viaCopy, bool* copied)
        {
            // Each render starts from a fresh target with the same seed, so any difference comes
            // from the drawing alone.
            auto target = patterned (c.target, 64, 48, 90);
            juce::Graphics g (target);
            c.setUp (g);
            if (viaCopy)
                *copied = vantor4::glass::drawOpaqueImageAt (g, image, 30, 20); // partly outside the target
            else
                g.drawImageAt (image, 30, 20);
            return target;
        };
        // Starts as the opposite of the expected answer, so a flag left unwritten fails the check.
        bool copied = !c.copied;
        const auto reference = render (false, nullptr), result = render (true, &copied);
        EXPECT_EQ (copied, c.copied) << c.name;
        // Checked for refused cases too: there the helper has to draw the image by itself.
        EXPECT_TRUE (samePixels (reference, result)) << c.name;
    }
}

// A renderer of its own (one that notes or replaces how images are drawn) is handed the image.
TEST (OpaqueImageCopy, ARendererOfItsOwnIsHandedTheImage)
{
    juce::Image target (juce::Image::ARGB, 32, 32, true, juce::SoftwareImageType());
    talvane::test::ImageRecordingRenderer renderer (target);
    juce::Graphics g (renderer);
    EXPECT_EQ (vantor4::glass::softwareTargetFormat (g), juce::Image::UnknownFormat);
    EXPECT_FALSE (vantor4::glass::drawOpaqueImageAt (g, patterned (juce::Image::ARGB, 8, 8, 0), 2, 2));
    // Although the copy was refused, the renderer received the image exactly once.
    EXPECT_EQ (renderer.drawn.size(), 1u);

    juce::Image rgb (juce::Image::RGB, 8, 8, true, juce::SoftwareImageType());
    juce::Graphics plain (rgb);
    EXPECT_EQ (vantor4::glass::softwareTargetFormat (plain), juce::Image::RGB);
}

TEST (OpaqueImageCopy, APanelsOpaquePartsAreCopiedAndTheRestBlended)
{
    // A rounded panel with a translucent shadow around it, over a patterned window.
    juce::Image panel (juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the panel's pixels are read.
        juce::Graphics pg (panel);
        pg.setColour (juce::Colours::black.withAlpha (0.3f));
        pg.fillAll();
        pg.setColour (juce::Colour (0xff405060));
        pg.fillRoundedRectangle (juce::Rectangle<float> (4.0f, 4.0f, 52.0f, 32.0f), 8.0f);
    }
    const juce::Rectangle<int> inside (4, 4, 52, 32);
    EXPECT_TRUE (vantor4::glass::opaqueParts (panel, { inside }).isEmpty()) << "the rounded corners are not opaque";
    // Insets of 9 clear the corner radius of 8. The two parts, (13, 4, 34, 32) and (4, 13, 52,
    // 14), form a cross that leaves out the corners yet has the same bounds as the whole
    // rectangle.
    const auto parts = vantor4::glass::opaqueParts (panel, { inside.reduced (9, 0), inside.reduced (0, 9) });
    ASSERT_FALSE (parts.isEmpty());
    EXPECT_EQ (parts.getBounds(), inside);

    const auto window = patterned (juce::Image::ARGB, 60, 40, 3);
    auto expected = window.createCopy(), actual = window.createCopy();
    {
        juce::Graphics g (expected);
        // This clip takes in some shadow, two left corners and a piece of the cross, so copied and
        // blended pixels meet inside it.
        g.reduceClipRegion (5, 2, 40, 30);
        g.drawImageAt (panel, 0, 0);
    }
    {
        juce::Graphics g (actual);
        g.reduceClipRegion (5, 2, 40, 30);
        vantor4::glass::drawImageCopyingOpaqueParts (g, panel, parts);
    }
    EXPECT_TRUE (samePixels (expected, actual));
}

// The opaque parts are found as reading each pixel's colour finds them: one
// pixel short of opaque anywhere in a part (its first, last or a middle
// pixel, or one outside every part), in each format.
TEST (OpaqueImageCopy, OpaquePartsAreThoseEveryPixelColourFindsOpaque)
{
    const auto byColour = [] (const juce::Image& image, std::initializer_list<juce::Rectangle<int>> parts)
    {
        juce::RectangleList<int> list;
        for (const auto& part : parts)
            list.add (part.getIntersection (image.getBounds()));
        // Merges neighbouring rectangles, since the number of rectangles is compared below as well
        // as the bounds.
        list.consolidate();
        // A single pixel short of opaque empties the whole list, not just the part that holds it.
        for (const auto& part : list)
            for (int y = part.getY(); y < part.getBottom(); ++y)
                for (int x = part.getX(); x < part.getRight(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() != 0xff)
                        return juce::RectangleList<int>();
        return list;
    };
    struct Case
    {
        juce::Image::PixelFormat format;
        juce::Point<int> shortPixel; // negative: none
        juce::uint8 alpha;
    };
    // The full rectangle spans x 2 to 50 and y 2 to 38; the cross is x 14 to 38 at full height
    // plus y 14 to 26 at full width. So (13, 2) and (50, 38) spoil only the rectangle, (31, 20)
    // and (2, 20) spoil both, and (0, 0) neither. RGB stores no alpha, so its short pixel stays
    // opaque.
    const Case cases[] = {
        { juce::Image::ARGB, { -1, -1 }, 0 },
        { juce::Image::ARGB, { 13, 2 }, 254 },
        { juce::Image::ARGB, { 50, 38 }, 0 },
        { juce::Image::ARGB, { 31, 20 }, 128 },
        { juce::Image::ARGB, { 2, 20 }, 200 },
        { juce::Image::ARGB, { 0, 0 }, 0 },
        { juce::Image::RGB, { 31, 20 }, 0 },
        { juce::Image::SingleChannel, { -1, -1 }, 0 },
        { juce::Image::SingleChannel, { 49, 37 }, 254 },
    };
    const juce::Rectangle<int> inside (2, 2, 49, 37);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.format) + " at " + c.shortPixel.toString() + " alpha " +
                      juce::String ((int)c.alpha));
        juce::Image image (c.format, 61, 43, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), juce::Colour (0xff7a5a3a));
        if (c.shortPixel.x >= 0)
            image.setPixelAt (c.shortPixel.x, c.shortPixel.y, juce::Colour (0xff7a5a3a).withAlpha (c.alpha));
        for (const auto& parts :
             { std::initializer_list<juce::Rectangle<int>>{ inside },
               std::initializer_list<juce::Rectangle<int>>{ inside.reduced (12, 0), inside.reduced (0, 12) } })
        {
            const auto found = vantor4::glass::opaqueParts (image, parts);
            const auto expected = byColour (image, parts);
            EXPECT_EQ (found.isEmpty(), expected.isEmpty());
            EXPECT_EQ (found.getBounds(), expected.getBounds());
            EXPECT_EQ (found.getNumRectangles(), expected.getNumRectangles());
        }
    }
}
