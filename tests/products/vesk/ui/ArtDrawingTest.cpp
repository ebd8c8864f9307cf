/*
 * Draws small artwork folders through a Store onto in-memory images and checks the resulting
 * pixels, rectangles and frame indices. Most tests write PNGs or contracts.json to a temporary
 * folder before creating the Store, then compare the result with values worked out by hand. The
 * glow tests go further and compare bytes with a slow reference sum built on the same light
 * tables.
 */
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLight.h"
#include "tests/products/vesk/ui/ArtFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

// Drawing artwork by name, film-strip frames, art bounds and light, on small
// fixture folders.

namespace vesk::ui::art
{
namespace drawing_test
{
// A software image keeps its pixels in plain memory, so they can be read back once the Graphics
// drawing on it is gone. Tests therefore close the Graphics scope before they look at pixels.
juce::Image canvas (int w, int h, juce::Colour fill = juce::Colours::black)
{
    juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), fill);
    return image;
}

// Resampling may move a channel by a step.
bool closeTo (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
           std::abs (a.getBlue() - b.getBlue()) <= 2;
}

// The bounding box of the pixels that are not the background.
juce::Rectangle<int> paintedArea (const juce::Image& image, juce::Colour background)
{
    // Starts empty and grows by one pixel at a time, so an unpainted image gives an empty
    // rectangle. The comparison is exact: a pixel that differs by one step counts as painted.
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return area;
}

// Deterministic pixels, a quarter of them black, some translucent.
juce::Image noise (juce::Image::PixelFormat format, int w, int h, juce::Random& random)
{
    // Each pixel draws from the caller's generator, so the images depend on the seed and on the
    // order of the calls. The black share makes sure that pixels without light occur too.
    juce::Image image (format, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (
                x, y, random.nextInt (4) == 0 ? juce::Colours::black : juce::Colour ((juce::uint32)random.nextInt()));
    return image;
}

// The glow's sum written out pixel by pixel through the images' own colour reads and writes.
void addGlowByColour (const juce::Image& light, juce::Image& target, juce::Rectangle<int> area, juce::Colour colour,
                      float intensity)
{
    const auto& tables = lightTables();
    const auto& lin = tables.toLinear;
    const juce::Image::BitmapData from (light, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    // Only the part of the area that lies on the target is visited; the sprite is still addressed
    // from the unclipped corner.
    const auto clipped = area.getIntersection (target.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            // With the area at (-3, -2), target pixel (0, 0) takes sprite pixel (3, 2).
            const auto s = from.getPixelColour (x - area.getX(), y - area.getY());
            // A sprite pixel without light leaves the target's bytes alone. Reading and rewriting
            // a translucent pixel could round its stored channels differently.
            if ((s.getRed() | s.getGreen() | s.getBlue()) == 0)
                continue;
            const auto t = to.getPixelColour (x, y);
            // The sum is made on linear values: what lies under, plus the sprite scaled by tint
            // and intensity. Only the result is encoded back to a byte.
            const auto add = [&] (juce::uint8 under, juce::uint8 over, juce::uint8 tint)
            { return tables.encode (lin[under] + lin[tint] * intensity * lin[over]); };
            to.setPixelColour (x, y,
                               juce::Colour (add (t.getRed(), s.getRed(), colour.getRed()),
                                             add (t.getGreen(), s.getGreen(), colour.getGreen()),
                                             add (t.getBlue(), s.getBlue(), colour.getBlue()), t.getAlpha()));
        }
}

// Both images must have the same size and pixel format, since a's width, height and pixel stride
// are used for both. Comparing line by line leaves out any padding at the end of a row.
bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}
} // namespace drawing_test

TEST (VeskArtDrawing, NamesFramesAndParts)
{
    // The number is padded to at least three digits, and a longer one is kept whole, as 1234
    // shows.
    EXPECT_EQ (frameName ("knob_small", 17), "knob_small_017");
    EXPECT_EQ (frameName ("knob_small_lens", 0), "knob_small_lens_000");
    EXPECT_EQ (frameName ("strip", 1234), "strip_1234");
    // A {part} marker is replaced where it stands; a name without one gets the part appended after
    // an underscore.
    EXPECT_EQ (partName ("slot_{part}", "left"), "slot_left");
    EXPECT_EQ (partName ("switch32_{part}_down", "mid"), "switch32_mid_down");
    EXPECT_EQ (partName ("heat", "right"), "heat_right");
}

TEST (VeskArtDrawing, DrawsOnDevicePixelsAtThePixelScaleAndCachesTheRender)
{
    using namespace drawing_test;
    talvane::test::TempFolder temp;
    test::writePng (temp.get(), "panel_x2.png", 400, 160, juce::Colours::white);
    Store store (temp.get());

    // 100 x 40 logical pixels at a pixel scale of 1.5 ask for a 150 x 60 image.
    auto image = canvas (300, 200);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        EXPECT_TRUE (drawImage (store, g, "panel", { 10.0f, 20.0f, 100.0f, 40.0f }));
        // A missing image is reported through the return value and paints nothing, so the painted
        // area below comes from the first call alone.
        EXPECT_FALSE (drawImage (store, g, "absent", { 10.0f, 20.0f, 100.0f, 40.0f }));
    }
    EXPECT_EQ (paintedArea (image, juce::Colours::black), juce::Rectangle<int> (15, 30, 150, 60));
    // Holding the first result keeps its pixel data alive, so the equal pointer on the second
    // request can only mean that the same render was handed out again.
    const auto cached = store.rendered ("panel", 150, 60, 1.5f);
    EXPECT_EQ (store.rendered ("panel", 150, 60, 1.5f).getPixelData(), cached.getPixelData());

    // An origin between device pixels snaps to the nearest one.
    auto snapped = canvas (300, 200);
    {
        juce::Graphics g (snapped);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        drawImage (store, g, "panel", { 10.2f, 20.4f, 100.0f, 40.0f });
    }
    // The origin is 10.2 x 1.5 = 15.3 and 20.4 x 1.5 = 30.6, which round to 15 and 31. The size
    // stays at 150 x 60.
    EXPECT_EQ (paintedArea (snapped, juce::Colours::black), juce::Rectangle<int> (15, 31, 150, 60));
}

TEST (VeskArtDrawing, ThreeSliceNeedsAllThreeParts)
{
    using namespace drawing_test;
    talvane::test::TempFolder temp;
    // The slot set has no left part, while the key set is complete and has a colour of its own for
    // each part.
    test::writePng (temp.get(), "slot_mid_x2.png", 8, 20, juce::Colours::white);
    test::writePng (temp.get(), "slot_right_x2.png", 12, 20, juce::Colours::white);
    test::writePng (temp.get(), "key_left_x2.png", 8, 20, juce::Colours::red);
    test::writePng (temp.get(), "key_mid_x2.png", 2, 20, juce::Colours::green);
    test::writePng (temp.get(), "key_right_x2.png", 12, 20, juce::Colours::blue);
    Store store (temp.get());

    auto image = canvas (100, 40);
    {
        juce::Graphics g (image);
        EXPECT_FALSE (drawThreeSlice (store, g, "slot_{part}", { 0.0f, 0.0f, 80.0f, 20.0f }));
    }
    // The missing part has to be noticed before anything is drawn, otherwise the middle and right
    // pieces would show here. The untouched canvas is then used again.
    EXPECT_TRUE (paintedArea (image, juce::Colours::black).isEmpty());

    // Ends keep their proportion at the height (20 px: left 8, right 12).
    {
        juce::Graphics g (image);
        EXPECT_TRUE (drawThreeSlice (store, g, "key", { 10.0f, 10.0f, 60.0f, 20.0f }));
    }
    // The strip covers x 10 to 69: left 10 to 17, middle 18 to 57, right 58 to 69. The probes sit
    // on both sides of each joint and just past the end.
    EXPECT_TRUE (drawing_test::closeTo (image.getPixelAt (17, 20), juce::Colours::red));
    EXPECT_TRUE (drawing_test::closeTo (image.getPixelAt (18, 20), juce::Colours::green));
    EXPECT_TRUE (drawing_test::closeTo (image.getPixelAt (57, 20), juce::Colours::green));
    EXPECT_TRUE (drawing_test::closeTo (image.getPixelAt (58, 20), juce::Colours::blue));
    EXPECT_TRUE (drawing_test::closeTo (image.getPixelAt (70, 20), juce::Colours::black));
}

TEST (VeskArtDrawing, ArtBoundsFallBackToTheShorterNamesContract)
{
    talvane::test::TempFolder temp;
    test::writeText (temp.get(), "contracts.json",
                     R"({"knob_small": {"margin1xPx": 2}, "groove_54": {"size_1x": [62, 62], "margin1xPx": 4},
                         "cut": {"size_1x": [40, 20], "cutRect1xPx": [10, 5, 20, 10]}})");
    test::writePng (temp.get(), "knob_small_012_x2.png", 40, 40, juce::Colours::grey);
    Store store (temp.get());

    // There is no contract for knob_small_012, so knob_small supplies the margin. The 40 px file
    // at x2 is 20 logical pixels, less 2 on each side leaves 16, which matches the layout and
    // gives a scale of 1.
    EXPECT_EQ (artBounds (store, "knob_small_012", { 100.0f, 100.0f, 16.0f, 16.0f }),
               juce::Rectangle<float> (98.0f, 98.0f, 20.0f, 20.0f));
    // This name has a contract of its own, so its number is not cut off: 62 - 2 x 4 = 54 matches
    // the layout.
    EXPECT_EQ (artBounds (store, "groove_54", { 0.0f, 0.0f, 54.0f, 54.0f }),
               juce::Rectangle<float> (-4.0f, -4.0f, 62.0f, 62.0f));
    // The 20 x 10 cut has to fill the 40 x 20 layout, so the scale is 2. The whole art becomes 80
    // x 40, and its corner moves out by 10 x 2 and 5 x 2.
    EXPECT_EQ (artBounds (store, "cut", { 0.0f, 0.0f, 40.0f, 20.0f }),
               juce::Rectangle<float> (-20.0f, -10.0f, 80.0f, 40.0f));
    // No size or no cut: the layout rectangle itself.
    EXPECT_EQ (artBounds (store, "absent_003", { 1.0f, 2.0f, 3.0f, 4.0f }), juce::Rectangle<float> (1, 2, 3, 4));
}

TEST (VeskArtDrawing, MarginPixelsScaleTheContractMarginToTheContent)
{
    // The Store can also be fed from a list of names and a reader function, so no folder is needed
    // here.
    Store store ({ "contracts.json" },
                 [] (const juce::String&)
                 {
                     const juce::String json = R"({"switch32": {"size_1x": [156, 44], "margin1xPx": 6},
                                                   "flat": {"size_1x": [20, 10]}, "thin": {"size_1x": [20, 10], "margin1xPx": 5}})";
                     return juce::MemoryBlock (json.toRawUTF8(), json.getNumBytesAsUTF8());
                 });
    // The content height is 44 - 2 x 6 = 32, so 32 px keeps the margin at 6, and 48 px scales it
    // by 1.5 to 9.
    EXPECT_EQ (marginPixels (store, "switch32", 32), 6);
    EXPECT_EQ (marginPixels (store, "switch32", 48), 9);
    EXPECT_EQ (marginPixels (store, "flat", 32), 0);
    EXPECT_EQ (marginPixels (store, "thin", 32), 0); // the height leaves no content
}

TEST (VeskArtDrawing, FrameRectPicksTheFrameAndPlacesItsContent)
{
    talvane::test::TempFolder temp;
    test::writeText (temp.get(), "contracts.json",
                     R"({"knob": {"frames": 61, "frame1xPx": 40, "knobPx": 30, "baseCentreFrac": [0.5, 0.6]},
                         "one": {"frames": 1}})");
    test::writePng (temp.get(), "knob_030_x2.png", 80, 80, juce::Colours::grey);
    test::writePng (temp.get(), "one_000_x2.png", 20, 20, juce::Colours::grey);
    test::writePng (temp.get(), "none_000_x2.png", 20, 20, juce::Colours::grey);
    Store store (temp.get());

    // Starts at a value that is no frame, so a call that failed to set the index would show.
    int index = -1;
    // With 61 frames, 0.5 x 60 picks frame 30. The base centre lies at (20, 24) in the 40 px
    // frame, and putting it on (100, 100) moves the corner to (80, 76).
    const auto r = frameRect (store, "knob", 0.5f, { 100.0f, 100.0f }, 30.0f, index);
    EXPECT_EQ (index, 30);
    // The frame's content (30 of its 40 px) spans the 30 px diameter.
    EXPECT_EQ (r, juce::Rectangle<float> (80.0f, 76.0f, 40.0f, 40.0f));

    // With one frame, or with no contract at all, every value gives frame 0.
    for (const float value : { 0.0f, 0.7f, 1.0f })
    {
        frameRect (store, "one", value, {}, 10.0f, index);
        EXPECT_EQ (index, 0);
        frameRect (store, "none", value, {}, 10.0f, index);
        EXPECT_EQ (index, 0);
    }
    // A value below the range is held at the first frame.
    frameRect (store, "knob", -0.3f, {}, 10.0f, index);
    EXPECT_EQ (index, 0);
    EXPECT_TRUE (frameRect (store, "knob", 1.0f, {}, 10.0f, index).isEmpty()); // frame 060 has no image
    // The index is set even when the frame's image is missing and the rectangle comes back empty.
    EXPECT_EQ (index, 60);
}

TEST (VeskArtDrawing, GlowReadsTheSpriteFromTheClippedCorner)
{
    talvane::test::TempFolder temp;
    juce::Image sprite (juce::Image::RGB, 8, 8, true);
    // A single lit pixel shows exactly which sprite position ends up where.
    sprite.setPixelAt (5, 5, juce::Colours::white);
    test::writeImage (temp.get(), "glow_x2.png", sprite);
    Store store (temp.get());

    // The grey is not black, so an unwanted change in the channels without tint would show as
    // well.
    auto target = drawing_test::canvas (10, 10, juce::Colour (0xff202020));
    // The sprite's area starts 3 px outside the target's top-left corner.
    EXPECT_TRUE (addGlow (store, target, "glow", { -3, -3, 8, 8 }, 1.0f, juce::Colours::red, 1.0f));
    const auto lit = target.getPixelAt (2, 2);
    // Sprite pixel (5, 5) lands on (2, 2). Adding full red light passes 1 and is held at 255,
    // while green has no tint and decodes and encodes back to 0x20.
    EXPECT_EQ (lit.getRed(), 255);
    EXPECT_EQ (lit.getGreen(), 0x20);
    // This pixel would be lit if the sprite were read from its own corner instead of the clipped
    // one.
    EXPECT_EQ (target.getPixelAt (5, 5), juce::Colour (0xff202020));
    EXPECT_EQ (drawing_test::paintedArea (target, juce::Colour (0xff202020)), juce::Rectangle<int> (2, 2, 1, 1));

    EXPECT_FALSE (addGlow (store, target, "absent", { 0, 0, 8, 8 }, 1.0f, juce::Colours::red, 1.0f));

    // On an ARGB target the alpha stays.
    juce::Image argb (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    argb.setPixelAt (5, 5, juce::Colour (0x80000000));
    addGlow (store, argb, "glow", { 0, 0, 8, 8 }, 1.0f, juce::Colours::white, 1.0f);
    EXPECT_EQ (argb.getPixelAt (5, 5).getAlpha(), 0x80);
    // ARGB images store channels multiplied by alpha, so red is only checked to be bright and not
    // for an exact value.
    EXPECT_GT (argb.getPixelAt (5, 5).getRed(), 200);
}

// Opaque and translucent sprites on opaque and translucent targets, inside
// and across the target's corner: every byte as the colour-by-colour sum gives it.
TEST (VeskArtDrawing, GlowAddsEveryPixelInLinearLightOnEachFormat)
{
    // A fixed seed makes a failing combination repeatable.
    juce::Random random (17);
    for (const auto spriteFormat : { juce::Image::RGB, juce::Image::ARGB })
    {
        talvane::test::TempFolder temp;
        test::writeImage (temp.get(), "glow_x2.png", drawing_test::noise (spriteFormat, 12, 9, random));
        Store store (temp.get());
        // The reference sum starts from the Store's own render, so a difference in the result can
        // only come from the adding and not from scaling the sprite.
        const auto light = store.rendered ("glow", 12, 9, 1.0f);
        ASSERT_TRUE (light.isValid());
        // If the PNG or the render changed the format, the loop would test one sprite format
        // twice.
        ASSERT_EQ (light.getFormat(), spriteFormat);
        for (const auto targetFormat : { juce::Image::RGB, juce::Image::ARGB })
            for (const auto area : { juce::Rectangle<int> (0, 0, 12, 9), juce::Rectangle<int> (-3, -2, 12, 9) })
            {
                SCOPED_TRACE (juce::String ((int)spriteFormat) + " on " + juce::String ((int)targetFormat) + " at " +
                              area.toString());
                // The target is smaller than the 12 x 9 sprite. At (0, 0) the sprite runs over the
                // right and bottom edges; at (-3, -2) it runs over the top left and leaves column
                // 9 and row 7 untouched.
                auto target = drawing_test::noise (targetFormat, 10, 8, random);
                // Image objects share their pixels when copied, so the reference needs a real copy
                // made before the glow is added.
                auto expected = target.createCopy();
                drawing_test::addGlowByColour (light, expected, area, juce::Colour (0xffe8402c), 1.7f);
                EXPECT_TRUE (addGlow (store, target, "glow", area, 1.0f, juce::Colour (0xffe8402c), 1.7f));
                EXPECT_TRUE (drawing_test::sameBytes (target, expected));
            }
    }
}

TEST (VeskArtDrawing, LinearLightFieldsBlurAndAdd)
{
    const auto& tables = lightTables();
    EXPECT_FLOAT_EQ (tables.toLinear[0], 0.0f);
    EXPECT_FLOAT_EQ (tables.toLinear[255], 1.0f);
    // This is the sRGB curve at 128 / 255: ((0.50196 + 0.055) / 1.055) to the power of 2.4.
    EXPECT_NEAR (tables.toLinear[128], 0.2158605f, 1e-6f);
    EXPECT_EQ (tables.toSrgb[0], 0);
    EXPECT_EQ (tables.toSrgb[4095], 255);
    // Encoding has to undo decoding, or adding no light would still shift a colour.
    EXPECT_EQ (tables.encode (tables.toLinear[128]), 128);

    juce::Image mask (juce::Image::RGB, 4, 1, true);
    mask.setPixelAt (1, 0, juce::Colour (0xff00ff00));
    mask.setPixelAt (2, 0, juce::Colour (0xffff0000)); // red only: no coverage
    EXPECT_EQ (linearCoverage (mask), (std::vector<float>{ 0.0f, 1.0f, 0.0f, 0.0f }));
    // An invalid image gives an empty field instead of a failure.
    EXPECT_TRUE (linearCoverage (juce::Image()).empty());

    // A blurred impulse spreads evenly and keeps its sum away from the edges.
    std::vector<float> field (11 * 11, 0.0f);
    // The impulse sits in the middle of the grid. Its spread covers cells 3 to 7 in both
    // directions, so no part of the sum meets an edge.
    field[5 * 11 + 5] = 1.0f;
    boxBlur (field, 11, 11, 1);
    float sum = 0.0f;
    for (const auto v : field)
        sum += v;
    EXPECT_NEAR (sum, 1.0f, 1e-5f);
    // The centre is 3/9 x 3/9 = 1/9, and two cells down it is 1/9 x 3/9 = 1/27.
    EXPECT_NEAR (field[5 * 11 + 5], 1.0f / 9.0f, 1e-5f);  // (1,2,3,2,1)/9 in each direction
    EXPECT_NEAR (field[7 * 11 + 5], 1.0f / 27.0f, 1e-5f); // two passes reach two cells out
    EXPECT_FLOAT_EQ (field[5 * 11 + 4], field[5 * 11 + 6]);

    juce::Image target (juce::Image::ARGB, 3, 1, true, juce::SoftwareImageType());
    target.setPixelAt (0, 0, juce::Colour (0xff000000));
    target.setPixelAt (1, 0, juce::Colour (0xff000000));
    target.setPixelAt (2, 0, juce::Colour (0x80000000));
    // The field is 2 x 1 and starts at x = 1, so pixel 0 lies outside it. On black, full coverage
    // at intensity 0.5 gives linear 0.5, which is then encoded.
    addLight (target, { 1, 0 }, { 1.0f, 1.0f }, 2, 1, juce::Colours::white, 0.5f);
    EXPECT_EQ (target.getPixelAt (0, 0), juce::Colour (0xff000000));
    EXPECT_EQ (target.getPixelAt (1, 0).getRed(), tables.encode (0.5f));
    EXPECT_EQ (target.getPixelAt (1, 0).getAlpha(), 255);
    EXPECT_EQ (target.getPixelAt (2, 0).getAlpha(), 0x80); // light never changes alpha
}
} // namespace vesk::ui::art
