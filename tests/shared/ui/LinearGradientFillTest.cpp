#include "shared/ui/LinearGradientFill.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using talvane::test::applyClip;
using talvane::test::Clip;
using talvane::test::forEachPicture;

struct Case
{
    const char* name;
    juce::Point<float> from, to;
    bool opaque = false; // opaque colours are set where a row is wholly covered
    float opacity = 1.0f;
    Clip clip = Clip::none;
    juce::AffineTransform transform;
    bool ours = true; // filled here rather than by JUCE
};

const juce::AffineTransform moved = juce::AffineTransform::translation (13.0f, -4.0f);

const Case cases[] = {
    { "down", { 30, 10 }, { 30, 250 } },
    { "down, opaque", { 30, 10 }, { 30, 250 }, true },
    { "up, ends inside", { 200, 180 }, { 200, 120.5f } },
    { "across", { 20, 0 }, { 370, 0 } },
    { "slanted", { 10, 30 }, { 300, 260 }, true },
    { "nearly down", { 100, 0 }, { 100.0005f, 280 } },
    { "at an opacity", { 0, 0.5f }, { 0, 290 }, true, 0.37f },
    { "through a hole", { 0, 5 }, { 0, 290 }, true, 1.0f, Clip::holed },
    { "through a path", { 10, 30 }, { 300, 260 }, false, 0.8f, Clip::path },
    { "moved", { 0, 5 }, { 0, 200 }, false, 1.0f, Clip::holed, moved },
    { "moved by a fraction",
      { 0, 5 },
      { 0, 200 },
      true,
      1.0f,
      Clip::none,
      juce::AffineTransform::translation (0.3f, 0.6f) },
    { "stretched", { 0, 5 }, { 40, 100 }, false, 1.0f, Clip::none, juce::AffineTransform::scale (2.0f, 1.5f) },
    { "rotated", { 0, 5 }, { 0, 200 }, true, 1.0f, Clip::none, juce::AffineTransform::rotation (0.3f), false },
};

juce::ColourGradient gradientOf (const Case& c, float strength)
{
    const auto first = c.opaque ? juce::Colour (0xffffe0c0) : juce::Colour (0xf0ffe0c0).withMultipliedAlpha (strength);
    const auto last = c.opaque ? juce::Colour (0xff102030) : juce::Colour (0x00402080);
    juce::ColourGradient gradient (first, c.from, last, c.to, false);
    gradient.addColour (0.3, c.opaque ? juce::Colour (0xff60c0ff)
                                      : juce::Colour (0x9060c0ff).withMultipliedAlpha (strength));
    gradient.addColour (0.7, juce::Colour (0x30ff8000).withMultipliedAlpha (c.opaque ? 1.0f : strength));
    return gradient;
}

} // namespace

// A rectangle filled with a linear gradient gives JUCE's pixels, byte for
// byte, in ARGB and RGB images over opaque and see-through pixels, faint and
// strong: gradients down, up, across and slanted, opaque and see-through
// colours, whole and partial pixels, partly off the image, at an opacity,
// through clips of rectangles and of a path, moved, moved by a fraction and
// stretched; rotated, JUCE fills it.
TEST (LinearGradientFill, GivesThePixelsOfJucesFillRect)
{
    const juce::Rectangle<float> areas[] = { { 0, 0, 400, 300 },
                                             { 3.3f, 2.75f, 220.6f, 161.1f },
                                             { -20, 150.5f, 500, 200 } };
    forEachPicture (
        [&] (juce::Image::PixelFormat format, bool opaque, bool faint)
        {
            for (const auto& c : cases)
                for (const auto& area : areas)
                {
                    const auto gradient = gradientOf (c, faint ? 0.05f : 1.0f);
                    const auto fill = [&] (juce::Graphics& g, bool here)
                    {
                        applyClip (g, c.clip);
                        g.addTransform (c.transform);
                        g.setGradientFill (gradient);
                        g.setOpacity (c.opacity);
                        if (!here)
                            g.fillRect (area);
                        else
                            EXPECT_EQ (vantor4::glass::fillLinearRect (g, area), c.ours) << c.name;
                    };
                    EXPECT_TRUE (talvane::test::paintsAlikeBothWays (format, 400, 300, 7, opaque, fill))
                        << talvane::test::describePicture (c.name, format, opaque, faint) << " over "
                        << area.toString();
                }
        });

    // A radial gradient is JUCE's to fill.
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0, 0, juce::Colours::black, 30, 20, true));
    EXPECT_FALSE (vantor4::glass::fillLinearRect (g, { 0.0f, 0.0f, 30.0f, 30.0f }));
}

// A whole-pixel rectangle (and fillAll) filled with a linear gradient gives
// JUCE's int fillRect pixels, byte for byte: at whole and fractional scales
// (where the renderer widens it to whole device pixels), moved, under each
// clip, over every kind of picture; a rectangle from the top corner, one
// inside and one past the picture's edges.
TEST (LinearGradientFill, GivesThePixelsOfJucesIntFillRect)
{
    struct Scaled
    {
        float scale;
        juce::Point<float> offset;
    };
    const Scaled scales[] = { { 1.0f, {} }, { 1.0f, { 7.0f, 3.0f } },  { 1.25f, {} },
                              { 1.5f, {} }, { 1.75f, { 0.5f, 1.5f } }, { 2.0f, {} },
                              { 3.0f, {} } };
    const juce::Rectangle<int> areas[] = { { 0, 0, 131, 97 }, { 5, 3, 77, 58 }, { -9, 40, 400, 31 } };
    const juce::Colour top (0xff2a2e35), bottom (0xff101216);
    forEachPicture (
        [&] (juce::Image::PixelFormat format, bool opaque, bool faint)
        {
            for (const auto clip : { Clip::none, Clip::holed, Clip::twoParts, Clip::path })
                for (const auto& s : scales)
                    for (const auto& area : areas)
                        for (const bool all : { false, true })
                        {
                            const float h = (float)area.getBottom();
                            juce::ColourGradient gradient (faint ? top.withAlpha (0.1f) : top, (float)area.getCentreX(),
                                                           0.0f, bottom, (float)area.getCentreX(), h, false);
                            const auto fill = [&] (juce::Graphics& g, bool here)
                            {
                                applyClip (g, clip);
                                g.addTransform (juce::AffineTransform::scale (s.scale).translated (s.offset));
                                if (all)
                                    g.reduceClipRegion (area);
                                g.setGradientFill (gradient);
                                if (!here)
                                    all ? g.fillAll() : g.fillRect (area);
                                else
                                    EXPECT_TRUE (all ? vantor4::glass::fillLinearAll (g)
                                                     : vantor4::glass::fillLinearPixelRect (g, area));
                            };
                            EXPECT_TRUE (talvane::test::paintsAlikeBothWays (format, 400, 300, 5, opaque, fill))
                                << talvane::test::describePicture (all ? "fillAll" : "fillRect", format, opaque, faint)
                                << " over " << area.toString() << " at " << s.scale << ", clip " << (int)clip;
                        }
        });
}

// A path filled with a linear gradient gives JUCE's fillPath pixels the same
// way: a rounded rectangle (whole rows and partial corners), a star with a
// hole, an ellipse partly off the image, under each case above, rotated too.
TEST (LinearGradientFill, GivesThePixelsOfJucesFillPath)
{
    juce::Path rounded, star, past;
    rounded.addRoundedRectangle (20.4f, 12.5f, 330.0f, 240.3f, 14.0f);
    star.addStar ({ 180.3f, 140.6f }, 7, 40.0f, 120.0f, 0.3f);
    star.addEllipse (160.0f, 120.0f, 30.0f, 30.0f);
    star.setUsingNonZeroWinding (false);
    past.addEllipse (-50.0f, 120.7f, 430.3f, 260.0f);
    forEachPicture (
        [&] (juce::Image::PixelFormat format, bool opaque, bool faint)
        {
            for (const auto& c : cases)
                for (const auto* path : { &rounded, &star, &past })
                {
                    const auto gradient = gradientOf (c, faint ? 0.05f : 1.0f);
                    const auto fill = [&] (juce::Graphics& g, bool here)
                    {
                        applyClip (g, c.clip);
                        g.addTransform (c.transform);
                        g.setGradientFill (gradient);
                        g.setOpacity (c.opacity);
                        if (!here)
                            g.fillPath (*path);
                        else
                            EXPECT_TRUE (vantor4::glass::fillLinearPath (g, *path)) << c.name;
                    };
                    EXPECT_TRUE (talvane::test::paintsAlikeBothWays (format, 400, 300, 11, opaque, fill))
                        << talvane::test::describePicture (c.name, format, opaque, faint) << ", path "
                        << (path == &rounded ? "rounded"
                            : path == &star  ? "star"
                                             : "past");
                }
        });
}
