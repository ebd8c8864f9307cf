/*
 * Checks the accent, grain, vignette, backdrop, highlight and brand mark code by rendering into
 * software images and reading pixels back. The main method is exact comparison: one image comes
 * from the painter, the other from a plain background, another setting or JUCE's own fill, and
 * equal images show that a cap, a zero or a different drawing route leaves the result alone. Pure
 * functions, such as the accent weight and the mark's placement, are checked against numbers
 * instead.
 */
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/BrandMark.h"

#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vantor4::glass;

namespace
{
// Draws over an opaque grey so that both darkening and lightening show up. The software image type
// keeps the pixels independent of the platform's native renderer. An empty draw function gives the
// plain background used as a reference.
juce::Image render (int w, int h, std::function<void (juce::Graphics&)> draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff404850));
    draw (g);
    return image;
}

// Exact, with no tolerance: one differing pixel or a different size makes it false.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (WarmAccent, Weights)
{
    struct Case
    {
        float degrees, weight;
    };
    // The rows at 85 and 340 degrees sit halfway along the two edges, 70 to 100 falling and 320 to
    // 360 rising, and pin their slope. The rows at 0 and 360 check that the weight agrees on both
    // sides of the hue wrap.
    const Case cases[] = { { 0.0f, 1.0f },   { 70.0f, 1.0f },  { 85.0f, 0.5f },  { 100.0f, 0.0f },
                           { 200.0f, 0.0f }, { 320.0f, 0.0f }, { 340.0f, 0.5f }, { 360.0f, 1.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (warmAccentWeight (c.degrees), c.weight, 1.0e-6f) << c.degrees;
}

TEST (WarmAccent, Tint)
{
    const juce::Colour base (0.6f, 0.1f, 0.4f, 0.5f);

    // A grey or cold source leaves the base untouched, alpha included.
    EXPECT_EQ (tintWithWarmAccent (juce::Colour (0xff808080), base), base);
    // Hue 200 is one of the angles with weight 0, so even full saturation must not tint.
    EXPECT_EQ (tintWithWarmAccent (juce::Colour (200.0f / 360.0f, 1.0f, 1.0f, 1.0f), base), base);

    // A saturated orange: hue of the source, saturation raised fully, base brightness, opaque.
    const juce::Colour orange (30.0f / 360.0f, 0.8f, 0.9f, 1.0f);
    const auto tinted = tintWithWarmAccent (orange, base);
    float h, s, b;
    tinted.getHSB (h, s, b);
    float oh, os, ob;
    // Read back from the colour instead of using the literals, because juce::Colour stores 8-bit
    // channels and the round trip shifts hue and saturation slightly.
    orange.getHSB (oh, os, ob);
    float bh, bs, bb;
    base.getHSB (bh, bs, bb);
    EXPECT_NEAR (h, oh, 0.01f);
    // For a saturation of 0.8 the product is 1.08, so this case also reaches the cap at 1.
    EXPECT_NEAR (s, juce::jmin (1.0f, 1.35f * os), 0.01f);
    EXPECT_NEAR (b, bb, 0.01f);
    EXPECT_EQ (tinted.getAlpha(), 255);

    // Weight 0.5 at 340 degrees, low saturation scaled by 4: halfway.
    const juce::Colour pink (340.0f / 360.0f, 0.1f, 0.9f, 1.0f);
    const juce::Colour grey (0.0f, 0.2f, 0.5f, 1.0f);
    pink.getHSB (oh, os, ob);
    grey.getHSB (bh, bs, bb);
    // With a source saturation near 0.1 this is 0.5 * 0.4 = 0.2.
    const float f = 0.5f * juce::jmin (4.0f * os, 1.0f);
    tintWithWarmAccent (pink, grey).getHSB (h, s, b);
    // The target saturation starts from the larger of the two, here the base: 1.35 * 0.2 = 0.27.
    // Moving a fraction 0.2 of the way from 0.2 gives about 0.214.
    EXPECT_NEAR (s, bs + (juce::jlimit (0.0f, 1.0f, 1.35f * juce::jmax (bs, os)) - bs) * f, 0.01f);
}

TEST (Grain, TileIsTheSameOnEveryCall)
{
    const auto a = makeGrainTile();
    const auto b = makeGrainTile();
    ASSERT_EQ (a.getWidth(), 128);
    ASSERT_EQ (a.getHeight(), 128);
    EXPECT_TRUE (sameImages (a, b));

    int whites = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            // getPixelAt undoes the alpha premultiplication, so red tells light grains from dark
            // ones whatever their alpha.
            const auto p = a.getPixelAt (x, y);
            EXPECT_GE (p.getAlpha(), 64);
            EXPECT_LE (p.getAlpha(), 191);
            whites += p.getRed() > 128 ? 1 : 0;
        }
    // The tile has 16384 pixels, so an even split would be 8192. The bounds allow roughly 37 to 63
    // percent light grains.
    EXPECT_GT (whites, 6000);
    EXPECT_LT (whites, 10400);
}

// The grain as it was drawn, a fresh tile tiled by JUCE, over a backdrop and
// a see-through layer, at the window's and a panel's places and opacities.
TEST (Grain, GivesThePixelsOfTheTileFilledByJuce)
{
    struct Case
    {
        juce::Rectangle<float> area;
        float opacity;
        bool seeThrough;
    };
    // Between them the rows cover an opacity above the cap (0.5), a fractional area, and an area
    // that starts left of the image so that the tile begins outside the clip.
    const Case cases[] = { { { 0.0f, 0.0f, 300.0f, 260.0f }, 0.008f, false },
                           { { 17.0f, 9.0f, 211.0f, 140.0f }, 0.5f, false },
                           { { 0.5f, 0.5f, 150.25f, 99.5f }, 0.008f, false },
                           { { -40.0f, 30.0f, 300.0f, 200.0f }, 0.004f, true } };
    for (const auto& c : cases)
    {
        const auto paint = [&] (bool asItWas)
        {
            juce::Image image (juce::Image::ARGB, 300, 260, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            if (!c.seeThrough)
                g.fillAll (juce::Colour (0xff404850));
            // The half-transparent ellipse varies the colour under the grain; without the fill
            // above, it also leaves partly and fully transparent pixels to blend onto.
            g.setColour (juce::Colour (0x80c08040));
            g.fillEllipse (20.0f, 30.0f, 200.0f, 150.0f);
            if (!asItWas)
                paintGrain (g, c.area, c.opacity);
            else
            {
                // The reference anchors the tile at the floored corner of the area, so 0.5 gives 0
                // and -40 stays -40. It applies the 0.012 cap itself, because JUCE's fill knows
                // nothing of it.
                g.setTiledImageFill (makeGrainTile(), (int)std::floor (c.area.getX()), (int)std::floor (c.area.getY()),
                                     std::min (0.012f, c.opacity));
                g.fillRect (c.area);
            }
            return image;
        };
        EXPECT_TRUE (sameImages (paint (false), paint (true))) << c.area.toString();
    }
}

TEST (Grain, OpacityIsCappedAt1Point2Percent)
{
    const juce::Rectangle<float> area (0, 0, 200, 150);
    // 0.5 lies far above the cap and 0.012 exactly on it, so equal pixels show that the excess is
    // dropped.
    const auto capped = render (200, 150, [&] (juce::Graphics& g) { paintGrain (g, area, 0.5f); });
    const auto limit = render (200, 150, [&] (juce::Graphics& g) { paintGrain (g, area, 0.012f); });
    EXPECT_TRUE (sameImages (capped, limit));

    const auto none = render (200, 150, [&] (juce::Graphics& g) { paintGrain (g, area, 0.0f); });
    const auto plain = render (200, 150, [] (juce::Graphics&) {});
    EXPECT_TRUE (sameImages (none, plain));
}

TEST (Vignette, StrengthAboveOneFifthLooksTheSame)
{
    const juce::Rectangle<float> area (0, 0, 300, 200);
    const auto strong = render (300, 200, [&] (juce::Graphics& g) { paintVignette (g, area, 0.5f); });
    const auto fifth = render (300, 200, [&] (juce::Graphics& g) { paintVignette (g, area, 0.2f); });
    // The weaker render guards the test: a vignette that ignored its strength would pass the
    // equality check but fail the inequality.
    const auto weak = render (300, 200, [&] (juce::Graphics& g) { paintVignette (g, area, 0.1f); });
    EXPECT_TRUE (sameImages (strong, fifth));
    EXPECT_FALSE (sameImages (weak, fifth));

    // Corners darken; the centre is untouched.
    const auto plain = render (300, 200, [] (juce::Graphics&) {});
    EXPECT_LT (fifth.getPixelAt (0, 0).getBrightness(), plain.getPixelAt (0, 0).getBrightness());
    EXPECT_LT (fifth.getPixelAt (299, 199).getBrightness(), plain.getPixelAt (299, 199).getBrightness());
    EXPECT_EQ (fifth.getPixelAt (150, 100), plain.getPixelAt (150, 100));
}

TEST (Backdrop, ZeroIntensityDrawsOnlyVignetteAndGrain)
{
    BackdropStyle style;
    // Each coloured layer gets a non-zero amount, so only the intensity of 0 can be what switches
    // them off.
    style.wash = 0.5f;
    style.glow = 0.8f;
    style.floorGlow = 0.6f;
    style.floorHueShift = 0.06f;
    style.bottomGlow = 0.4f;
    style.vignette = 0.15f;
    style.grain = 0.01f;
    style.glowX = 0.3f;
    style.glowY = 0.2f;
    style.coreGlow = 0.5f;
    const juce::Rectangle<float> area (0, 0, 240, 160);
    const juce::Colour base (0xff2a3a5a);

    const auto off = render (240, 160, [&] (juce::Graphics& g) { paintBackdrop (g, area, base, style, 0.0f); });
    const auto layers = render (240, 160,
                                [&] (juce::Graphics& g)
                                {
                                    // The order matters for an exact match, since each layer is
                                    // blended onto the result of the one before.
                                    paintVignette (g, area, style.vignette);
                                    paintGrain (g, area, style.grain);
                                });
    EXPECT_TRUE (sameImages (off, layers));

    const auto lit = render (240, 160, [&] (juce::Graphics& g) { paintBackdrop (g, area, base, style, 1.0f); });
    EXPECT_FALSE (sameImages (lit, layers));
    // The large glow brightens its centre.
    EXPECT_GT (lit.getPixelAt (72, 32).getBrightness(), layers.getPixelAt (72, 32).getBrightness());

    // Intensity above 1 is clamped.
    const auto over = render (240, 160, [&] (juce::Graphics& g) { paintBackdrop (g, area, base, style, 3.0f); });
    EXPECT_TRUE (sameImages (over, lit));

    // An empty area draws nothing.
    const auto empty = render (240, 160,
                               [&] (juce::Graphics& g) {
                                   // Zero width with a height of 50 must count as empty. Intensity
                                   // is 1 here, so the vignette and grain have to be held back
                                   // too, not just the coloured layers.
                                   paintBackdrop (g, { 10, 10, 0, 50 }, base, style, 1.0f);
                               });
    EXPECT_TRUE (sameImages (empty, render (240, 160, [] (juce::Graphics&) {})));
}

TEST (TopHighlight, OneLightLineInsideTheCorners)
{
    const auto image = render (100, 40,
                               [] (juce::Graphics& g) {
                                   drawTopHighlight (g, { 0, 0, 100, 40 }, 6.0f, 0.5f);
                               });
    const auto plain = render (100, 40, [] (juce::Graphics&) {});
    // Column 50 is well clear of the 6 pixel corners. The line must lighten row 1 while rows 0 and
    // 3 keep the background exactly.
    EXPECT_GT (image.getPixelAt (50, 1).getBrightness(), plain.getPixelAt (50, 1).getBrightness());
    EXPECT_EQ (image.getPixelAt (50, 3), plain.getPixelAt (50, 3));
    EXPECT_EQ (image.getPixelAt (50, 0), plain.getPixelAt (50, 0));
}

TEST (BrandMark, DecodesTheEmbeddedMark)
{
    const auto& mark = brandMarkImage();
    ASSERT_FALSE (mark.isNull());
    EXPECT_EQ (mark.getWidth(), 394);
    EXPECT_EQ (mark.getHeight(), 96);
    EXPECT_TRUE (mark.hasAlphaChannel());
    // Equal addresses show that repeated calls hand out one shared image instead of decoding
    // again.
    EXPECT_EQ (&mark, &brandMarkImage());

    // Guards against a decode that has the right size but comes out blank or almost fully
    // transparent.
    int opaque = 0;
    for (int y = 0; y < mark.getHeight(); ++y)
        for (int x = 0; x < mark.getWidth(); ++x)
            opaque += mark.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (opaque, 1000);
}

TEST (BrandMark, Placement)
{
    // Height is the limit here: 48 / 96 = 0.5, so the width is 394 * 0.5 = 197 and the remaining
    // 303 is split evenly on both sides.
    const auto centred = placeBrandMark ({ 10, 20, 500, 48 }, 394, 96, juce::Justification::centred);
    EXPECT_FLOAT_EQ (centred.getHeight(), 48.0f);
    EXPECT_FLOAT_EQ (centred.getWidth(), 197.0f);
    EXPECT_FLOAT_EQ (centred.getX() - 10.0f, 510.0f - centred.getRight());

    const auto right = placeBrandMark ({ 0, 0, 500, 48 }, 394, 96, juce::Justification::right);
    EXPECT_FLOAT_EQ (right.getRight(), 500.0f);
    const auto left = placeBrandMark ({ 0, 0, 500, 48 }, 394, 96, juce::Justification::left);
    EXPECT_FLOAT_EQ (left.getX(), 0.0f);

    // A narrow area fits by width; bottom flag puts it at the bottom.
    const auto narrow = placeBrandMark ({ 0, 0, 197, 200 }, 394, 96, juce::Justification::bottomLeft);
    EXPECT_FLOAT_EQ (narrow.getWidth(), 197.0f);
    EXPECT_FLOAT_EQ (narrow.getHeight(), 48.0f);
    EXPECT_FLOAT_EQ (narrow.getBottom(), 200.0f);
    // Justification::left carries no vertical flag, and the mark then goes to the top, not the
    // middle.
    const auto top = placeBrandMark ({ 0, 0, 197, 200 }, 394, 96, juce::Justification::left);
    EXPECT_FLOAT_EQ (top.getY(), 0.0f);

    const auto image = render (200, 60,
                               [] (juce::Graphics& g) {
                                   drawBrandMark (g, { 0, 0, 200, 60 }, juce::Justification::centred);
                               });
    EXPECT_FALSE (sameImages (image, render (200, 60, [] (juce::Graphics&) {})));
}

// The backdrop with its wash gives the bytes of JUCE's fill of the wash
// colour under the backdrop painted without it: over clear and opaque
// targets of both formats, at whole and fractional places and scales, and
// under rectangle and path clips.
TEST (Backdrop, TheWashGivesThePixelsOfJucesFillUnderTheRest)
{
    struct Case
    {
        juce::Rectangle<float> area;
        float scale, wash, intensity;
        juce::Image::PixelFormat format;
        bool opaqueUnder;
        int clip; // 0: none, 1: two rectangles, 2: an ellipse
    };
    const Case cases[] = {
        { { 0.0f, 0.0f, 300.0f, 200.0f }, 1.0f, 0.03f, 1.0f, juce::Image::ARGB, false, 0 },
        { { 17.0f, 9.0f, 211.0f, 140.0f }, 1.0f, 0.2f, 1.0f, juce::Image::ARGB, true, 0 },
        { { 17.0f, 9.0f, 211.0f, 140.0f }, 1.0f, 0.5f, 0.7f, juce::Image::ARGB, false, 1 },
        { { 0.5f, 0.5f, 150.25f, 99.5f }, 1.0f, 0.2f, 1.0f, juce::Image::ARGB, true, 0 },
        { { 0.0f, 0.0f, 200.0f, 130.0f }, 1.5f, 0.03f, 1.0f, juce::Image::ARGB, false, 0 },
        { { 3.0f, 4.0f, 180.0f, 120.0f }, 1.25f, 0.2f, 1.0f, juce::Image::ARGB, true, 1 },
        { { 0.0f, 0.0f, 300.0f, 200.0f }, 1.0f, 0.03f, 1.0f, juce::Image::RGB, true, 0 },
        { { 10.0f, 10.0f, 250.0f, 170.0f }, 1.0f, 0.2f, 1.0f, juce::Image::ARGB, true, 2 },
        { { 0.0f, 0.0f, 300.0f, 200.0f }, 1.0f, 1.0f, 1.0f, juce::Image::ARGB, false, 0 },
    };
    const juce::Colour base (0xff2a3a5a);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString() + " at " + juce::String (c.scale) + " wash " + juce::String (c.wash) +
                      " clip " + juce::String (c.clip) + " format " + juce::String ((int)c.format));
        // Filled by position, so this line depends on the order of the fields in BackdropStyle;
        // the wash must stay first.
        BackdropStyle style{ c.wash, 0.15f, 0.06f, 0.06f, 0.1f, 0.14f, 0.008f, 0.5f, 0.62f, 0.11f };
        // Called with true it builds the reference, with false the result under test. Everything
        // but the source of the wash is the same in both.
        const auto paint = [&] (bool juceFillsTheWash)
        {
            juce::Image image (c.format, 300, 200, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            if (c.opaqueUnder)
                g.fillAll (juce::Colour (0xff404850));
            // Set before the clip, so clip and area are scaled together: at 1.25 the clip edge at
            // 120 lands on pixel 150.
            g.addTransform (juce::AffineTransform::scale (c.scale));
            if (c.clip == 1)
            {
                // The two parts leave a gap from x = 120 to 130, so a row crossing both is painted
                // in separate runs.
                juce::RectangleList<int> parts ({ 0, 0, 120, 90 });
                parts.addWithoutMerging ({ 130, 40, 150, 150 });
                g.reduceClipRegion (parts);
            }
            else if (c.clip == 2)
            {
                juce::Path ellipse;
                ellipse.addEllipse (20.0f, 15.0f, 230.0f, 160.0f);
                g.reduceClipRegion (ellipse);
            }
            auto drawn = style;
            if (juceFillsTheWash)
            {
                // Intensity is clamped before it scales the wash: the row with 0.7 and 0.5 fills
                // at alpha 0.35.
                g.setColour (base.withAlpha (juce::jlimit (0.0f, 1.0f, c.intensity) * c.wash));
                g.fillRect (c.area);
                // Without this the reference would get the wash twice, once from JUCE and once
                // from the backdrop.
                drawn.wash = 0.0f;
            }
            paintBackdrop (g, c.area, base, drawn, c.intensity);
            return image;
        };
        const auto expected = paint (true);
        const auto painted = paint (false);
        EXPECT_TRUE (talvane::test::sameBytes (painted, expected));
    }
}
