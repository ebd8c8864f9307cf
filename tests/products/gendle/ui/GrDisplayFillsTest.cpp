#include "products/gendle/ui/GrDisplayFills.h"
#include "shared/ui/PiecewisePathFill.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// A wandering line as the display's histories draw it: many short edges.
juce::Path wave (float top, float swing, bool filledToBottom)
{
    juce::Path curve;
    curve.startNewSubPath (2.0f, top);
    for (int i = 1; i <= 120; ++i)
        curve.quadraticTo ((float)i * 2.4f - 1.2f, top + swing * std::sin ((float)i * 0.9f), (float)i * 2.4f,
                           top + 0.5f * swing * (1.0f + std::sin ((float)i * 0.37f)));
    if (!filledToBottom)
    {
        juce::Path stroke;
        juce::PathStrokeType (2.5f, juce::PathStrokeType::curved).createStrokedPath (stroke, curve);
        return stroke;
    }
    curve.lineTo (290.0f, 200.0f);
    curve.lineTo (2.0f, 200.0f);
    curve.closeSubPath();
    return curve;
}

int differing (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

struct Case
{
    const char* name;
    juce::Path path;
    juce::Point<int> origin;
    juce::RectangleList<int> clip;
};

std::vector<Case> cases()
{
    juce::RectangleList<int> strips;
    strips.addWithoutMerging ({ 0, 0, 300, 18 });
    strips.addWithoutMerging ({ 40, 52, 180, 30 });
    strips.addWithoutMerging ({ 0, 150, 300, 12 });
    // A history that holds still: edges along the rows, long runs of one partial level.
    juce::Path level;
    level.startNewSubPath (2.0f, 30.4f);
    level.lineTo (150.0f, 30.4f);
    level.lineTo (290.0f, 31.9f);
    level.lineTo (290.0f, 180.6f);
    level.lineTo (2.0f, 180.6f);
    level.closeSubPath();
    return { { "a stroke, whole clip", wave (60.3f, 14.0f, false), {}, juce::Rectangle<int> (0, 0, 300, 200) },
             { "a level area", level, { 3, 9 }, juce::Rectangle<int> (0, 0, 290, 190) },
             { "a stroke, moved origin", wave (60.3f, 14.0f, false), { 7, 5 }, juce::Rectangle<int> (0, 0, 290, 190) },
             { "a stroke, far-apart strips", wave (20.7f, 40.0f, false), { 3, 9 }, strips },
             { "a fill to the floor, strips", wave (40.5f, 20.0f, true), { 7, 5 }, strips },
             { "a fill past the clip's rows", wave (-10.25f, 30.0f, true), {}, juce::Rectangle<int> (0, 4, 300, 40) } };
}

// What a fill blends over: every pixel different, some opaque, some not.
juce::Image backdrop()
{
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    juce::Random random (3);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (
                x, y,
                juce::Colour ((juce::uint32)random.nextInt())
                    .withAlpha ((x / 7) % 2 == 0 ? (juce::uint8)255 : (juce::uint8) (random.nextInt (256))));
    return image;
}

juce::Image paint (const Case& c, const std::function<void (juce::Graphics&)>& fill,
                   const std::function<void (juce::Graphics&)>& setFill = {})
{
    static const auto ground = backdrop();
    auto image = ground.createCopy();
    juce::Graphics g (image);
    g.setOrigin (c.origin);
    g.reduceClipRegion (c.clip);
    g.setColour (juce::Colour (0xc0a0d0ff));
    if (setFill)
        setFill (g);
    fill (g);
    return image;
}
} // namespace

// A fill kept to the rows its path reaches gives JUCE's whole-clip pixels,
// whatever the clip and the context's origin.
TEST (GendleGrDisplayFills, FillsKeptToTheirRowsGiveJucesPixels)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        const auto byJuce = paint (c, [&c] (juce::Graphics& g) { g.fillPath (c.path); });
        const auto kept =
            paint (c, [&c] (juce::Graphics& g)
                   { compui::displayfills::fillAcrossItsRows (g, c.path, g.getClipBounds().getHorizontalRange()); });
        EXPECT_EQ (differing (kept, byJuce), 0);
    }
}

// Whatever it fills with, a fill kept to its rows blends JUCE's pixels over
// what lies beneath: colours seen through and opaque, gradients down the
// display, slanted and round.
TEST (GendleGrDisplayFills, FillsOfEveryKindGiveJucesPixels)
{
    struct Fill
    {
        const char* name;
        std::function<void (juce::Graphics&)> set;
    };
    const Fill fills[] = {
        { "a colour seen through", [] (juce::Graphics& g) { g.setColour (juce::Colour (0x5a2f9fd0)); } },
        { "an opaque colour", [] (juce::Graphics& g) { g.setColour (juce::Colour (0xff86d4f2)); } },
        { "an opaque colour at an opacity",
          [] (juce::Graphics& g)
          {
              g.setColour (juce::Colour (0xff86d4f2));
              g.setOpacity (0.6f);
          } },
        { "a gradient down",
          [] (juce::Graphics& g)
          {
              juce::ColourGradient down (juce::Colour (0x0091e2ff), 0.0f, 10.0f, juce::Colour (0xe06bd9ff), 0.0f,
                                         150.0f, false);
              down.addColour (0.45, juce::Colour (0x206bd9ff));
              g.setGradientFill (down);
          } },
        { "an opaque gradient down",
          [] (juce::Graphics& g)
          {
              g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 30.0f,
                                                       juce::Colour (0xffd0e0f0), 0.0f, 120.0f, false));
          } },
        { "a slanted gradient",
          [] (juce::Graphics& g)
          {
              g.setGradientFill (juce::ColourGradient (juce::Colour (0xc0ff8040), 10.0f, 20.0f,
                                                       juce::Colour (0x4020a0ff), 250.0f, 160.0f, false));
          } },
        { "a round gradient",
          [] (juce::Graphics& g)
          {
              g.setGradientFill (juce::ColourGradient (juce::Colour (0xc0ff8040), 150.0f, 80.0f,
                                                       juce::Colour (0x1020a0ff), 250.0f, 160.0f, true));
          } },
    };
    for (const auto& f : fills)
        for (const auto& c : cases())
        {
            SCOPED_TRACE (juce::String (f.name) + ", " + c.name);
            const auto byJuce = paint (
                c, [&c] (juce::Graphics& g) { g.fillPath (c.path); }, f.set);
            const auto kept = paint (
                c,
                [&c] (juce::Graphics& g)
                { compui::displayfills::fillAcrossItsRows (g, c.path, g.getClipBounds().getHorizontalRange()); },
                f.set);
            EXPECT_EQ (differing (kept, byJuce), 0);
        }
}

// A shared shape rasterised once over the clip's rows it reaches fills each
// narrower part as a fill across the whole clip's columns fills it there.
TEST (GendleGrDisplayFills, ASharedShapeFillsEachPartAsItsOwnFill)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        const auto columns = c.clip.getBounds().getHorizontalRange();
        const auto parts = [&c] (juce::Graphics& g, const std::function<void()>& fill)
        {
            for (const auto& part : c.clip)
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.reduceClipRegion (part.withTrimmedTop (part.getHeight() / 3));
                fill();
            }
        };
        const auto own = paint (c, [&] (juce::Graphics& g)
                                { parts (g, [&] { vantor4::glass::fillPathAcross (g, c.path, columns); }); });
        const auto shared = paint (c,
                                   [&] (juce::Graphics& g)
                                   {
                                       const compui::displayfills::SharedShape shape (g, c.path, columns);
                                       parts (g, [&] { shape.fill (g); });
                                   });
        EXPECT_EQ (differing (shared, own), 0);
    }
}

// Those fills rasterise a shape over the rows it reaches, not every row of a
// tall clip (a long path's table costs its widest row's room on each of them),
// and over the clip's columns, not those of a wider clip they stand in for,
// unless the path reaches the clip's right end (its edges fold in there).
TEST (GendleGrDisplayFills, AShapesTableKeepsToTheRowsAndColumnsItNeeds)
{
    struct Columns
    {
        const char* name;
        juce::Rectangle<int> clip;
        juce::Range<int> columns, expected;
    };
    const Columns table[] = {
        { "the clip's own", { 0, 0, 300, 200 }, { 0, 300 }, { 0, 300 } },
        { "a wider clip's, the path inside", { 0, 0, 300, 200 }, { -40, 400 }, { 0, 300 } },
        { "a wider clip's, the path past the end", { 60, 0, 140, 200 }, { 0, 300 }, { 60, 300 } }
    };
    for (const auto origin : { juce::Point<int>(), juce::Point<int> (7, 5) })
        for (const auto& c : table)
        {
            SCOPED_TRACE (c.name);
            juce::Image image (juce::Image::ARGB, 320, 220, true);
            juce::Graphics g (image);
            g.setOrigin (origin);
            g.reduceClipRegion (c.clip);
            const auto stroke = wave (60.3f, 14.0f, false);
            const auto reach = stroke.getBounds().getSmallestIntegerContainer().getVerticalRange();
            const auto area = compui::displayfills::tableArea (g, stroke, c.columns);
            EXPECT_TRUE (area.getVerticalRange().contains (reach)) << area.toString();
            EXPECT_LE (area.getHeight(), reach.getLength() + 2);
            EXPECT_EQ (area.getHorizontalRange(), c.expected) << area.toString();
        }
}

// A fill standing in for one over a wider clip gives the pixels of the kit's
// fill across that clip's columns, whether the path crosses the clip's ends or not.
TEST (GendleGrDisplayFills, AFillAcrossWiderColumnsGivesTheirPixels)
{
    for (const auto& c : cases())
        for (const auto& part : { juce::Rectangle<int> (60, 0, 140, 200), juce::Rectangle<int> (0, 0, 150, 200),
                                  juce::Rectangle<int> (150, 0, 150, 200) })
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + part.toString());
            const juce::Range<int> columns (-20, 320);
            const auto within = [&] (const std::function<void (juce::Graphics&)>& fill)
            {
                return paint (c,
                              [&] (juce::Graphics& g)
                              {
                                  g.reduceClipRegion (part);
                                  fill (g);
                              });
            };
            const auto kit = within ([&] (juce::Graphics& g) { vantor4::glass::fillPathAcross (g, c.path, columns); });
            const auto kept =
                within ([&] (juce::Graphics& g) { compui::displayfills::fillAcrossItsRows (g, c.path, columns); });
            EXPECT_EQ (differing (kept, kit), 0);
        }
}

// A kept shape fills each clip as fillAcrossItsRows does, paint after paint,
// rasterising the path once per origin while it keeps that origin's table.
TEST (GendleGrDisplayFills, AKeptShapeFillsEachClipAsItsOwnFill)
{
    juce::RectangleList<int> strips;
    strips.addWithoutMerging ({ 0, 0, 300, 48 });
    strips.addWithoutMerging ({ 40, 52, 180, 30 });
    struct Paint
    {
        juce::Point<int> origin;
        juce::RectangleList<int> clip;
        juce::Range<int> columns;
        int builds; // the kept shape's tables so far
    };
    const Paint paints[] = { { {}, juce::Rectangle<int> (0, 0, 300, 200), { 0, 300 }, 1 },
                             { {}, strips, { 0, 300 }, 1 },
                             { {}, juce::Rectangle<int> (30, 40, 90, 30), { 0, 300 }, 1 },
                             { {}, juce::Rectangle<int> (30, 40, 90, 30), { 30, 120 }, 1 },
                             { { 7, 5 }, juce::Rectangle<int> (20, 10, 250, 100), { 0, 300 }, 2 },
                             { { 7, 5 }, strips, { 0, 300 }, 2 },
                             { {}, strips, { 0, 300 }, 2 } };
    const auto stroke = wave (40.3f, 24.0f, false);
    compui::displayfills::KeptShape kept;
    for (const auto& p : paints)
    {
        SCOPED_TRACE (p.clip.getBounds().toString() + " at " + p.origin.toString());
        const Case c{ "", stroke, p.origin, p.clip };
        const auto own =
            paint (c, [&] (juce::Graphics& g) { compui::displayfills::fillAcrossItsRows (g, stroke, p.columns); });
        const auto fromKept = paint (c, [&] (juce::Graphics& g) { kept.fill (g, stroke, p.columns); });
        EXPECT_EQ (differing (fromKept, own), 0);
        EXPECT_EQ (kept.getBuilds(), p.builds);
    }
}

// A held table fills each clip as fillAcrossItsRows does, paint after paint,
// rasterising the path again only where the rows, columns or origin moved.
TEST (GendleGrDisplayFills, AHeldTableFillsEachClipAsItsOwnFill)
{
    struct Paint
    {
        juce::Point<int> origin;
        juce::Rectangle<int> clip;
        juce::Range<int> columns;
        int builds; // the held table's so far
    };
    // A path reaching past the clip's right folds into the last of `columns`: there the table ends.
    const Paint paints[] = {
        { {}, { 0, 0, 300, 200 }, { 0, 300 }, 1 },       { {}, { 0, 0, 300, 200 }, { 0, 300 }, 1 },
        { {}, { 0, 50, 300, 150 }, { 0, 300 }, 2 },      { {}, { 0, 50, 200, 150 }, { 0, 300 }, 2 },
        { {}, { 0, 50, 250, 150 }, { 0, 250 }, 3 },      { {}, { 0, 50, 250, 150 }, { 0, 250 }, 3 },
        { { 7, 5 }, { 0, 50, 250, 150 }, { 0, 250 }, 4 }
    };
    const auto fill = wave (40.5f, 20.0f, true);
    compui::displayfills::HeldTable held;
    for (const auto& p : paints)
    {
        SCOPED_TRACE (p.clip.toString() + " at " + p.origin.toString());
        const Case c{ "", fill, p.origin, p.clip };
        const auto own =
            paint (c, [&] (juce::Graphics& g) { compui::displayfills::fillAcrossItsRows (g, fill, p.columns); });
        const auto fromHeld = paint (c, [&] (juce::Graphics& g) { held.fill (g, fill, p.columns); });
        EXPECT_EQ (differing (fromHeld, own), 0);
        EXPECT_EQ (held.getBuilds(), p.builds);
    }
}

// A curve flattened once strokes to the very outline the curve itself does,
// at every width, joint, end and pixel scale the display strokes with.
TEST (GendleGrDisplayFills, AFlattenedCurveStrokesToTheCurvesOutline)
{
    juce::Path curve;
    curve.startNewSubPath (2.0f, 60.3f);
    for (int i = 1; i <= 120; ++i)
        curve.quadraticTo ((float)i * 2.4f - 1.2f, 60.3f + 14.0f * std::sin ((float)i * 0.9f), (float)i * 2.4f,
                           60.3f + 7.0f * (1.0f + std::sin ((float)i * 0.37f)));
    juce::Path closed (curve);
    closed.lineTo (290.0f, 200.0f);
    closed.closeSubPath();
    closed.startNewSubPath (10.0f, 10.0f);
    closed.quadraticTo (40.0f, 0.0f, 70.0f, 30.0f);
    closed.closeSubPath();

    const juce::PathStrokeType strokes[] = { { 4.0f, juce::PathStrokeType::curved },
                                             { 1.2f, juce::PathStrokeType::curved },
                                             { 5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt },
                                             { 1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt },
                                             { 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded } };
    for (const auto* source : { &curve, &closed })
        for (const float scale : { 1.0f, 1.5f, 2.0f })
        {
            juce::Path flat;
            compui::displayfills::flattenForStroke (*source, scale, flat);
            for (const auto& stroke : strokes)
            {
                SCOPED_TRACE (juce::String (stroke.getStrokeThickness()) + " wide at scale " + juce::String (scale));
                juce::Path fromCurve, fromFlat;
                stroke.createStrokedPath (fromCurve, *source, {}, scale);
                stroke.createStrokedPath (fromFlat, flat, {}, scale);
                EXPECT_FALSE (fromFlat.isEmpty());
                EXPECT_TRUE (fromFlat == fromCurve);
            }
        }
}

// A path flattened once under the context's transform fills, alone or as a
// shared shape, to the pixels JUCE's own fill of the path gives.
TEST (GendleGrDisplayFills, FillsFromAPathFlattenedOnceGiveJucesPixels)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        const auto columns = c.clip.getBounds().getHorizontalRange();
        const auto byJuce = paint (c, [&c] (juce::Graphics& g) { g.fillPath (c.path); });
        const auto fromLines = paint (c,
                                      [&] (juce::Graphics& g)
                                      {
                                          juce::Path lines;
                                          ASSERT_TRUE (compui::displayfills::flattenForTable (g, c.path, lines));
                                          compui::displayfills::fillAcrossItsRows (g, c.path, columns, &lines);
                                      });
        EXPECT_EQ (differing (fromLines, byJuce), 0);
        const auto shared = paint (c,
                                   [&] (juce::Graphics& g)
                                   {
                                       juce::Path lines;
                                       ASSERT_TRUE (compui::displayfills::flattenForTable (g, c.path, lines));
                                       const compui::displayfills::SharedShape shape (g, c.path, columns, &lines);
                                       shape.fill (g);
                                   });
        EXPECT_EQ (differing (shared, byJuce), 0);
    }
}

// The meter's well gives fillEllipse's bytes with its gradient: over a
// picture holding anything, ARGB and RGB, radii and centres off the pixel
// grid, moved by whole and fractional pixels, at scale 2, under a clip of
// several rectangles.
TEST (GendleGrDisplayFills, TheWellGivesFillEllipsesBytes)
{
    struct Case
    {
        juce::Point<float> centre;
        float r;
    };
    const Case cases[] = { { { 60.0f, 55.0f }, 36.0f }, { { 71.3f, 64.8f }, 41.27f }, { { 20.5f, 90.25f }, 9.9f } };
    juce::RectangleList<int> clip;
    for (const auto& r : { juce::Rectangle<int> (0, 0, 80, 40), juce::Rectangle<int> (30, 60, 90, 12),
                           juce::Rectangle<int> (100, 20, 20, 130) })
        clip.add (r);

    int seed = 7;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto origin :
             { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (-13.0f, 4.0f), juce::Point<float> (2.5f, 0.25f) })
            for (const float scale : { 1.0f, 2.0f })
                for (const bool clipped : { false, true })
                    for (const auto& c : cases)
                    {
                        SCOPED_TRACE ("centre " + c.centre.toString() + " r " + juce::String (c.r) +
                                      (format == juce::Image::RGB ? " RGB" : " ARGB") + " origin " + origin.toString() +
                                      " scale " + juce::String (scale) + (clipped ? " clipped" : ""));
                        const auto under = talvane::test::noisyImage (format, 260, 320, seed++);
                        const auto paint = [&] (bool byKit)
                        {
                            auto image = under.createCopy();
                            juce::Graphics g (image);
                            g.addTransform (juce::AffineTransform::scale (scale));
                            g.addTransform (juce::AffineTransform::translation (origin));
                            if (clipped)
                                g.reduceClipRegion (clip);
                            if (byKit)
                            {
                                compui::displayfills::fillWell (g, c.centre, c.r);
                            }
                            else
                            {
                                g.setGradientFill (compui::displayfills::wellGradient (c.centre, c.r));
                                g.fillEllipse (compui::displayfills::wellBounds (c.centre, c.r));
                            }
                            return image;
                        };
                        EXPECT_EQ (talvane::test::differingBytes (paint (true), paint (false)), 0);
                    }
}
