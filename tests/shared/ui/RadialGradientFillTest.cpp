#include "shared/ui/RadialGradientFill.h"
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
    juce::Rectangle<float> area;
    juce::Point<float> centre, edge;
    juce::Colour last; // the gradient's last colour: clear ones let the fill skip what lies beyond
    float opacity = 1.0f;
    Clip clip = Clip::none;
    juce::AffineTransform transform;
    bool ours = true;        // filled here rather than by JUCE
    bool clearEarly = false; // clear from halfway out, so a circle inside the gradient's leaves the rest alone
};

} // namespace

// A rectangle filled with a radial gradient gives JUCE's pixels, byte for
// byte, in ARGB and RGB images over opaque and see-through pixels, faint and
// strong: whole and partial pixels, partly off the image, the centre inside,
// outside, between pixels and near a run's ends, the gradient ending inside the rectangle, a
// clear or a coloured last colour (with colour up to the circle's edge and a
// clear stretch inside), a tiny circle, at an opacity, through clips
// of rectangles and of a path, moved by whole pixels; where the move leaves
// whole pixels, the gradient is stretched or the fill is linear JUCE fills it.
TEST (RadialGradientFill, GivesThePixelsOfJucesFillRect)
{
    const auto clear = juce::Colour (0x00402080);
    const auto tinted = juce::Colour (0x80204060);
    const Case cases[] = {
        { "whole", { 0, 0, 400, 300 }, { 160, 90 }, { 290, 90 }, clear },
        { "partial pixels", { 3.3f, 2.75f, 220.6f, 161.1f }, { 50.5f, 33.25f }, { 91, 70 }, clear },
        { "partly off", { -20, 150.5f, 500, 200 }, { 0, 300 }, { 30, 0 }, clear },
        { "centre outside", { 0, 0, 400, 300 }, { -40, 330 }, { 400, 330 }, tinted, 0.6f },
        { "centre between pixels", { 10, 20, 360, 250 }, { 100.5f, 170.25f }, { 190.5f, 170.25f }, tinted },
        { "ends inside", { 10, 5, 350, 290 }, { 186, 148 }, { 186, 160 }, clear },
        { "ends inside, coloured beyond", { 10, 5, 350, 290 }, { 186, 148 }, { 186, 160 }, tinted },
        { "tiny circle", { 0, 0, 400, 300 }, { 200, 150 }, { 200.7f, 150 }, clear },
        { "glow in its square", { 184, 3, 128, 128 }, { 248, 66.6f }, { 312, 66.6f }, clear },
        { "centre on a quarter pixel", { 0, 0, 400, 300 }, { 160.25f, 90 }, { 290, 90 }, tinted },
        { "centre near a run's end", { 0, 0, 150, 300 }, { 141, 120 }, { 301, 120 }, tinted },
        { "centre near a run's start", { 97.5f, 0, 300, 300 }, { 103.5f, 150 }, { 263.5f, 150 }, clear },
        { "at an opacity", { 1.5f, 0.5f, 370, 295 }, { 70, 20 }, { 250, 50 }, clear, 0.37f },
        { "through a hole", { 0, 0, 400, 300 }, { 90, 50 }, { 10, 50 }, clear, 1.0f, Clip::holed },
        { "through two parts", { 10, 20, 360, 250 }, { 100.5f, 170.25f }, { 190, 170 }, tinted, 1.0f, Clip::twoParts },
        { "through a path", { 0, 0, 400, 300 }, { 140, 90 }, { 260, 90 }, clear, 0.8f, Clip::path },
        { "moved",
          { 2, 2, 100, 60 },
          { 40, 30 },
          { 100, 30 },
          clear,
          1.0f,
          Clip::holed,
          juce::AffineTransform::translation (13.0f, -4.0f) },
        { "moved by a fraction",
          { 2, 2, 100, 60 },
          { 40, 30 },
          { 100, 30 },
          clear,
          1.0f,
          Clip::none,
          juce::AffineTransform::translation (0.3f, 0.6f),
          false },
        { "stretched",
          { 0, 0, 80, 40 },
          { 40, 20 },
          { 80, 20 },
          clear,
          1.0f,
          Clip::none,
          juce::AffineTransform::scale (2.0f, 1.0f),
          false },
        { "clear from halfway",
          { 0, 0, 400, 300 },
          { 160, 90 },
          { 390, 200 },
          clear,
          1.0f,
          Clip::none,
          {},
          true,
          true },
        { "clear from halfway, partial pixels at an opacity",
          { 3.3f, 2.75f, 390.6f, 291.1f },
          { 200.5f, 150.25f },
          { 300, 250 },
          clear,
          0.37f,
          Clip::none,
          {},
          true,
          true },
        { "clear from halfway, through a path",
          { 0, 0, 400, 300 },
          { 140, 90 },
          { 300, 90 },
          clear,
          0.8f,
          Clip::path,
          {},
          true,
          true },
    };
    forEachPicture (
        [&] (juce::Image::PixelFormat format, bool opaque, bool faint)
        {
            for (const auto& c : cases)
            {
                const float strength = faint ? 0.05f : 1.0f;
                juce::ColourGradient gradient (juce::Colour (0xf0ffe0c0).withMultipliedAlpha (strength), c.centre,
                                               c.last, c.edge, true);
                gradient.addColour (0.3, juce::Colour (0x9060c0ff).withMultipliedAlpha (strength));
                gradient.addColour (c.clearEarly ? 0.5 : 0.7, c.last);
                if (!c.clearEarly)
                    gradient.addColour (0.85, juce::Colour (0x30ff8000).withMultipliedAlpha (strength));
                const auto fill = [&] (juce::Graphics& g, bool here)
                {
                    applyClip (g, c.clip);
                    g.addTransform (c.transform);
                    g.setGradientFill (gradient);
                    g.setOpacity (c.opacity);
                    if (!here)
                        g.fillRect (c.area);
                    else
                        EXPECT_EQ (vantor4::glass::fillRadialRect (g, c.area), c.ours) << c.name;
                };
                EXPECT_TRUE (talvane::test::paintsAlikeBothWays (format, 400, 300, 7, opaque, fill))
                    << talvane::test::describePicture (c.name, format, opaque, faint);
            }
        });

    // A linear gradient is JUCE's to fill.
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0, 0, juce::Colours::black, 30, 20, false));
    EXPECT_FALSE (vantor4::glass::fillRadialRect (g, { 0.0f, 0.0f, 30.0f, 30.0f }));
}

// A path filled with a radial gradient gives JUCE's fillPath pixels, byte for
// byte, in ARGB and RGB images over opaque and see-through pixels: an
// ellipse inside the gradient's circle, one past it and off the image, a
// star with a hole (partial pixels along slanted edges), faint, at an
// opacity, through clips of rectangles and of a path, moved by whole pixels;
// moved by a fraction or stretched, JUCE fills it.
TEST (RadialGradientFill, GivesThePixelsOfJucesFillPath)
{
    juce::Path star;
    star.addStar ({ 180.3f, 140.6f }, 7, 40.0f, 120.0f, 0.3f);
    star.addEllipse (160.0f, 120.0f, 30.0f, 30.0f);
    star.setUsingNonZeroWinding (false);
    juce::Path inside, past;
    inside.addEllipse (60.2f, 30.5f, 180.0f, 180.0f);
    past.addEllipse (-50.0f, 120.7f, 430.3f, 260.0f);

    struct Case
    {
        const char* name;
        const juce::Path& path;
        juce::Point<float> centre, edge;
        float opacity = 1.0f;
        Clip clip = Clip::none;
        juce::AffineTransform transform;
        bool ours = true;
    };
    const Case cases[] = {
        { "inside", inside, { 150.2f, 120.5f }, { 277.5f, 247.8f } },
        { "past, off the image", past, { 160, 250 }, { 260, 250 } },
        { "star with a hole", star, { 170.5f, 150.25f }, { 300, 200 }, 0.6f },
        { "through a hole", star, { 170, 150 }, { 260, 150 }, 1.0f, Clip::holed },
        { "through two parts", past, { 150, 200 }, { 300, 200 }, 1.0f, Clip::twoParts },
        { "through a path", inside, { 150, 120 }, { 260, 120 }, 0.8f, Clip::path },
        { "moved",
          inside,
          { 150, 120 },
          { 250, 220 },
          1.0f,
          Clip::holed,
          juce::AffineTransform::translation (9.0f, -6.0f) },
        { "moved by a fraction",
          inside,
          { 150, 120 },
          { 250, 220 },
          1.0f,
          Clip::none,
          juce::AffineTransform::translation (0.5f, 0.25f),
          false },
        { "stretched",
          inside,
          { 150, 120 },
          { 250, 220 },
          1.0f,
          Clip::none,
          juce::AffineTransform::scale (1.5f, 1.0f),
          false },
    };
    forEachPicture (
        [&] (juce::Image::PixelFormat format, bool opaque, bool faint)
        {
            for (const auto& c : cases)
            {
                const float strength = faint ? 0.008f : 1.0f;
                juce::ColourGradient gradient (juce::Colours::white.withAlpha (strength), c.centre,
                                               juce::Colours::transparentBlack, c.edge, true);
                gradient.addColour (0.4, juce::Colour (0x9060c0ff).withMultipliedAlpha (strength));
                const auto fill = [&] (juce::Graphics& g, bool here)
                {
                    applyClip (g, c.clip);
                    g.addTransform (c.transform);
                    g.setGradientFill (gradient);
                    g.setOpacity (c.opacity);
                    if (!here)
                        g.fillPath (c.path);
                    else
                        EXPECT_EQ (vantor4::glass::fillRadialPath (g, c.path), c.ours) << c.name;
                };
                EXPECT_TRUE (talvane::test::paintsAlikeBothWays (format, 400, 300, 11, opaque, fill))
                    << talvane::test::describePicture (c.name, format, opaque, faint);
            }
        });
}
