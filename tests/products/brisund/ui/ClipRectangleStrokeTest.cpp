#include "products/brisund/ui/ClipRectangleStroke.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using mbcui::ClipRectangleStroke;

using talvane::test::differingPixels;

namespace
{
// A spectrum-like line: pieces under 3 px wide, level runs, slopes and
// sharp peaks, the turns of which put the outline's mitres furthest out.
std::vector<juce::Point<float>> spectrumLikeLine()
{
    std::vector<juce::Point<float>> points;
    juce::Random random (11);
    float y = 150.0f;
    for (int i = 0; i < 230; ++i)
    {
        const float x = 14.0f + 2.7f * (float)i;
        if (i % 40 < 6)
            ; // a level run
        else if (i % 9 == 0)
            y += (random.nextFloat() - 0.5f) * 90.0f; // a peak
        else
            y += (random.nextFloat() - 0.45f) * 9.0f;
        y = juce::jlimit (12.0f, 290.0f, y);
        points.emplace_back (x, y);
    }
    return points;
}

// A backdrop with every pixel different, in the given format.
juce::Image distinctGround (juce::Image::PixelFormat format, int w, int h)
{
    juce::Image image (format, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 3), (juce::uint8) (x + y), 1.0f));
    return image;
}

// The clip a moving spectrum leaves: abutting strips of different heights,
// some cut again, one missing.
juce::RectangleList<int> movingSpectrumClip (juce::Random& random)
{
    juce::RectangleList<int> clip;
    for (int x = 0; x < 640; x += 23 + random.nextInt (30))
    {
        if (random.nextInt (7) == 0)
            continue;
        const int top = random.nextInt (200), height = 20 + random.nextInt (120);
        clip.add ({ x, top, 23 + random.nextInt (30), height });
    }
    clip.subtract (juce::Rectangle<int> (200, 100, 40, 30));
    return clip;
}

} // namespace

// Stroked through a clip of many rectangles, at an offset and at twice the
// scale, the line leaves exactly the pixels of its whole outline filled
// without a clip, kept inside the clip, and nothing outside it.
TEST (ClipRectangleStroke, GivesTheWholeOutlinesPixelsInsideTheClip)
{
    const auto points = spectrumLikeLine();
    juce::Random random (5);
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 2.0f })
            for (const float width : { 1.0f, 1.2f, 4.0f })
            {
                SCOPED_TRACE (juce::String ("format ") + (format == juce::Image::ARGB ? "ARGB" : "RGB") + " scale " +
                              juce::String (scale) + " width " + juce::String (width));
                const int w = (int)(660 * scale), h = (int)(320 * scale);
                const auto ground = distinctGround (format, w, h);
                const auto colour = juce::Colour (0xff9fc6e0).withAlpha (0.55f);
                const auto clip = movingSpectrumClip (random);
                const juce::Point<int> origin (3, 5);

                // Reference: the whole outline filled over the whole image.
                juce::Path outline;
                vantor4::glass::PolylineStroke line;
                line.setPolyline (points.data(), (int)points.size());
                line.outline (width, vantor4::glass::PolylineStroke::Ends::butt, outline);
                auto filled = ground.createCopy();
                {
                    juce::Graphics g (filled);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    g.setOrigin (origin);
                    g.setColour (colour);
                    g.fillPath (outline);
                }

                auto drawn = ground.createCopy();
                ClipRectangleStroke stroke;
                {
                    juce::Graphics g (drawn);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    g.setOrigin (origin);
                    g.reduceClipRegion (clip);
                    g.setColour (colour);
                    stroke.stroke (g, points, width);
                }
                EXPECT_GT (stroke.tablesFilled(), 0) << "drawn by the fallback";

                auto expected = ground.createCopy();
                for (const auto& r : clip)
                {
                    const auto device = ((r + origin).toFloat() * scale).getSmallestIntegerContainer();
                    for (int y = device.getY(); y < device.getBottom(); ++y)
                        for (int x = device.getX(); x < device.getRight(); ++x)
                            expected.setPixelAt (x, y, filled.getPixelAt (x, y));
                }
                EXPECT_EQ (differingPixels (drawn, expected), 0);
            }
}

// Where the context cannot be drawn into directly (a clip that is not made
// of rectangles), the line is still drawn: as PolylineStroke draws it.
TEST (ClipRectangleStroke, AnyOtherClipDrawsThroughTheStroker)
{
    const auto points = spectrumLikeLine();
    const auto ground = distinctGround (juce::Image::ARGB, 660, 320);
    juce::Path ellipse;
    ellipse.addEllipse (40.0f, 20.0f, 500.0f, 260.0f);

    auto drawn = ground.createCopy(), expected = ground.createCopy();
    ClipRectangleStroke stroke;
    {
        juce::Graphics g (drawn);
        g.reduceClipRegion (ellipse);
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        stroke.stroke (g, points, 1.2f);
    }
    EXPECT_EQ (stroke.tablesFilled(), 0);
    {
        vantor4::glass::PolylineStroke line;
        line.setPolyline (points.data(), (int)points.size());
        juce::Graphics g (expected);
        g.reduceClipRegion (ellipse);
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        line.stroke (g, 1.2f, vantor4::glass::PolylineStroke::Ends::butt);
    }
    EXPECT_EQ (differingPixels (drawn, expected), 0);
    EXPECT_GT (differingPixels (drawn, ground), 1000) << "nothing drawn";
}
