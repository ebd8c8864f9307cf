#include "shared/ui/ResampledImageDraw.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

namespace
{
using talvane::test::applyClip;
using talvane::test::Clip;

struct Case
{
    const char* name;
    juce::AffineTransform transform;
    bool ours = true; // drawn here rather than by JUCE
};

const Case cases[] = {
    { "shrunk", juce::AffineTransform::scale (0.37f).translated (20.3f, 11.6f) },
    { "halved, moved by whole pixels", juce::AffineTransform::scale (0.5f).translated (40.0f, 9.0f) },
    { "shrunk unevenly", juce::AffineTransform::scale (0.71f, 0.43f).translated (-15.2f, 30.45f) },
    { "grown", juce::AffineTransform::scale (1.6f).translated (5.7f, -20.2f) },
    { "grown three times", juce::AffineTransform::scale (3.0f).translated (100.5f, 80.25f) },
    { "nearly whole", juce::AffineTransform::scale (1.01f).translated (0.4f, 0.7f) },
    { "turned", juce::AffineTransform::rotation (0.4f).scaled (0.8f).translated (150.0f, 20.0f) },
    { "mirrored", juce::AffineTransform::scale (-0.6f, 0.9f).translated (300.0f, 10.0f) },
    { "only moved", juce::AffineTransform::translation (30.2f, 40.6f), false },
};

// A frame-like picture: see-through corners, soft edges, an opaque middle.
juce::Image sourcePicture (int w, int h, int seed)
{
    auto image = talvane::test::randomPicture (juce::Image::ARGB, w, h, seed, false);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff8c6a40));
    g.fillEllipse (0.2f * (float)w, 0.2f * (float)h, 0.6f * (float)w, 0.6f * (float)h);
    return image;
}

// A frame whose corners are wholly clear, with a few specks in them.
juce::Image mostlyClearPicture (int w, int h, int seed)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xc0406080));
    g.fillEllipse (0.25f * (float)w, 0.3f * (float)h, 0.5f * (float)w, 0.45f * (float)h);
    juce::Random random (seed);
    for (int i = 0; i < 12; ++i)
        image.setPixelAt (random.nextInt (w), random.nextInt (h), juce::Colour (random.nextInt()));
    return image;
}
} // namespace

// An ARGB picture resampled into ARGB and RGB pictures gives JUCE's
// drawImageTransformed bytes, at high and medium quality: shrunk, grown,
// unevenly, by fractions of a pixel, nearly whole, turned and mirrored; from
// pictures with clear parts; over opaque and see-through pictures, through clips of rectangles and of a path,
// under a scaled context and at an opacity; pictures down to one pixel wide
// or high. A plain move is JUCE's.
TEST (ResampledImageDraw, GivesThePixelsOfJucesDrawImageTransformed)
{
    const juce::Image sources[] = { sourcePicture (160, 120, 3), sourcePicture (1, 37, 4), sourcePicture (53, 1, 5),
                                    sourcePicture (2, 2, 6), mostlyClearPicture (96, 80, 7) };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const bool opaque : { true, false })
            for (const auto quality :
                 { juce::Graphics::highResamplingQuality, juce::Graphics::mediumResamplingQuality })
                for (const auto clip : { Clip::none, Clip::holed, Clip::path })
                    for (const float contextScale : { 1.0f, 1.5f })
                        for (const float opacity : { 1.0f, 0.55f })
                            for (const auto& c : cases)
                                for (const auto& source : sources)
                                {
                                    if (format == juce::Image::RGB && !opaque)
                                        continue;
                                    const auto base = talvane::test::randomPicture (format, 400, 300, 9, opaque);
                                    const auto draw = [&] (bool here)
                                    {
                                        auto image = base.createCopy();
                                        juce::Graphics g (image);
                                        applyClip (g, clip);
                                        g.addTransform (juce::AffineTransform::scale (contextScale));
                                        g.setImageResamplingQuality (quality);
                                        g.setOpacity (opacity);
                                        if (!here)
                                            g.drawImageTransformed (source, c.transform);
                                        else
                                            EXPECT_EQ (vantor4::glass::drawImageResampled (g, source, c.transform),
                                                       c.ours || contextScale != 1.0f)
                                                << c.name;
                                        return image;
                                    };
                                    EXPECT_TRUE (talvane::test::sameBytes (draw (true), draw (false)))
                                        << c.name << (format == juce::Image::RGB ? " in RGB" : "")
                                        << (opaque ? " over opaque" : " over see-through") << ", quality "
                                        << (int)quality << ", clip " << (int)clip << ", context x" << contextScale
                                        << ", opacity " << opacity << ", source " << source.getWidth() << " x "
                                        << source.getHeight();
                                }
}

// Low quality, and a source that is not ARGB, are JUCE's to draw.
TEST (ResampledImageDraw, LeavesOtherDrawsToJuce)
{
    juce::Image target (juce::Image::ARGB, 50, 50, true), rgb (juce::Image::RGB, 20, 20, true);
    juce::Graphics g (target);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    EXPECT_FALSE (
        vantor4::glass::drawImageResampled (g, sourcePicture (20, 20, 1), juce::AffineTransform::scale (0.5f)));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    EXPECT_FALSE (vantor4::glass::drawImageResampled (g, rgb, juce::AffineTransform::scale (0.5f)));
}

// Through a slanted clip every row's run has one width at a new place: each
// run steps across the source from its own start, as JUCE's do.
TEST (ResampledImageDraw, StepsEachRunFromItsOwnStart)
{
    const auto source = sourcePicture (160, 120, 8);
    juce::Path slant;
    slant.startNewSubPath (10.0f, 5.0f);
    slant.lineTo (130.0f, 5.0f);
    slant.lineTo (330.0f, 205.0f);
    slant.lineTo (210.0f, 205.0f);
    slant.closeSubPath();
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            const auto base = talvane::test::randomPicture (format, 400, 300, 10, true);
            const auto draw = [&] (bool here)
            {
                auto image = base.createCopy();
                juce::Graphics g (image);
                g.reduceClipRegion (slant);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                if (here)
                    vantor4::glass::drawImageResampled (g, source, c.transform);
                else
                    g.drawImageTransformed (source, c.transform);
                return image;
            };
            EXPECT_TRUE (talvane::test::sameBytes (draw (true), draw (false)))
                << c.name << (format == juce::Image::RGB ? " in RGB" : "");
        }
}
