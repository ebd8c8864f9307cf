#include "products/brisund/ui/PlotLines.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <functional>

// The plot's level and upright lines filled by rows give drawLine's bytes:
// thicknesses the plot uses, whole and fractional ends and positions, either
// direction, over ARGB and RGB pictures on a backdrop, moved by whole pixels,
// at scale 2 (drawn as paths), under a clip of several rectangles cutting the
// line's rows and columns.
TEST (PlotLines, FilledByRowsGiveDrawLinesBytes)
{
    struct Case
    {
        float x1, y1, x2, y2, thickness;
    };
    const Case cases[] = {
        { 12.0f, 3.0f, 12.0f, 180.0f, 1.1f },     // a crossover
        { 40.37f, 0.0f, 40.37f, 190.0f, 1.8f },   // a hot one
        { 7.5f, 10.25f, 7.5f, 150.6f, 1.1f },     // fractional ends
        { 90.81f, 170.4f, 90.81f, 20.0f, 4.5f },  // drawn upward, wide
        { 63.52f, 5.0f, 63.52f, 6.2f, 1.1f },     // shorter than a row and a half
        { 0.2f, 60.31f, 120.7f, 60.31f, 4.5f },   // a gain bar's glow
        { 15.0f, 88.5f, 101.25f, 88.5f, 1.2f },   // its line
        { 111.4f, 130.77f, 9.6f, 130.77f, 2.2f }, // a hot threshold, right to left
        { 30.0f, 140.0f, 30.4f, 140.0f, 1.4f },   // within one column
    };
    juce::RectangleList<int> clip;
    for (const auto& r : { juce::Rectangle<int> (0, 0, 70, 64), juce::Rectangle<int> (70, 40, 24, 90),
                           juce::Rectangle<int> (5, 128, 100, 5), juce::Rectangle<int> (100, 150, 28, 50),
                           juce::Rectangle<int> (8, 150, 33, 20) })
        clip.add (r); // kept apart, as a window's repaint areas are

    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto origin : { juce::Point<int> (0, 0), juce::Point<int> (3, 7) })
            for (const float scale : { 1.0f, 2.0f })
                for (const bool clipped : { false, true })
                    for (const auto& c : cases)
                    {
                        SCOPED_TRACE (juce::String (c.x1) + ", " + juce::String (c.y1) + " to " + juce::String (c.x2) +
                                      ", " + juce::String (c.y2) + " width " + juce::String (c.thickness) +
                                      (format == juce::Image::RGB ? " RGB" : " ARGB") + " origin " + origin.toString() +
                                      " scale " + juce::String (scale) + (clipped ? " clipped" : ""));
                        const auto painted = [&] (bool byRows)
                        {
                            juce::Image image (format, 280, 420, true, juce::SoftwareImageType());
                            juce::Graphics g (image);
                            g.setGradientFill (juce::ColourGradient (juce::Colour (0x80203040), 0.0f, 0.0f,
                                                                     juce::Colour (0xff90a0b0), 0.0f, 400.0f, false));
                            g.fillAll();
                            g.addTransform (juce::AffineTransform::scale (scale));
                            g.setOrigin (origin);
                            if (clipped)
                                g.reduceClipRegion (clip);
                            g.setColour (juce::Colour (0x8cf0c060));
                            mbcui::setPlotLinesByRows (byRows);
                            mbcui::drawPlotLine (g, c.x1, c.y1, c.x2, c.y2, c.thickness);
                            mbcui::setPlotLinesByRows (true);
                            return image;
                        };
                        const auto rows = painted (true), path = painted (false);
                        const auto difference = talvane::test::largestChannelDifference (rows, path);
                        EXPECT_TRUE (talvane::test::sameBytes (rows, path))
                            << difference.most << " apart at " << difference.x << ", " << difference.y;
                    }
}

// A kept outline fills drawRoundedRectangle's bytes on every paint: the first,
// the next ones from the kept stroke, and again once its box, corner,
// thickness or the pixel scale change.
TEST (PlotLines, KeptOutlinesGiveDrawRoundedRectanglesBytes)
{
    struct Case
    {
        juce::Rectangle<float> box;
        float corner, thickness, scale;
    };
    const Case cases[] = {
        { { 10.5f, 26.0f, 18.0f, 15.0f }, 3.0f, 1.0f, 1.0f }, { { 10.5f, 26.0f, 18.0f, 15.0f }, 3.0f, 1.0f, 1.0f },
        { { 31.5f, 26.0f, 18.0f, 15.0f }, 3.0f, 1.0f, 1.0f }, { { 31.5f, 26.0f, 18.0f, 15.0f }, 4.0f, 1.0f, 1.0f },
        { { 31.5f, 26.0f, 18.0f, 15.0f }, 4.0f, 1.5f, 1.0f }, { { 31.5f, 26.0f, 18.0f, 15.0f }, 4.0f, 1.5f, 2.0f },
        { { 31.5f, 26.0f, 18.0f, 15.0f }, 4.0f, 1.5f, 2.0f }, { { 7.25f, 3.6f, 40.0f, 9.0f }, 3.0f, 1.0f, 1.0f },
    };
    mbcui::KeptOutline kept;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.box.toString() + " corner " + juce::String (c.corner) + " width " + juce::String (c.thickness) +
                      " scale " + juce::String (c.scale));
        const auto painted = [&] (bool keep)
        {
            juce::Image image (juce::Image::ARGB, 120, 100, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.setColour (juce::Colour (0xc0506070));
            if (keep)
                kept.draw (g, c.box, c.corner, c.thickness);
            else
                g.drawRoundedRectangle (c.box, c.corner, c.thickness);
            return image;
        };
        EXPECT_TRUE (talvane::test::sameBytes (painted (true), painted (false)));
    }
}

// clipReaches answers as Graphics::clipRegionIntersects does: for clips of
// several rectangles, moved by whole pixels, with a hole cut in, scaled, cut
// by a path, and emptied; for areas inside, overlapping by a pixel, touching
// an edge, empty and far away.
TEST (PlotLines, ClipReachesAnswersAsTheClipDoes)
{
    const juce::Rectangle<int> areas[] = {
        { 10, 10, 20, 20 }, { 69, 5, 1, 1 },     { 70, 5, 4, 4 },  { 70, 39, 24, 1 },
        { 94, 40, 10, 10 }, { 0, 0, 0, 0 },      { 20, 20, 0, 5 }, { 300, 300, 9, 9 },
        { -8, -8, 9, 9 },   { 60, 120, 50, 20 }, { 66, 61, 2, 2 }, { 75, 64, 3, 3 },
    };
    struct Clip
    {
        const char* name;
        std::function<void (juce::Graphics&)> set;
    };
    juce::RectangleList<int> rectangles;
    for (const auto& r : { juce::Rectangle<int> (0, 0, 70, 64), juce::Rectangle<int> (70, 40, 24, 90),
                           juce::Rectangle<int> (5, 128, 100, 5) })
        rectangles.add (r);
    const Clip clips[] = {
        { "whole", [] (juce::Graphics&) {} },
        { "rectangles", [&] (juce::Graphics& g) { g.reduceClipRegion (rectangles); } },
        { "moved",
          [&] (juce::Graphics& g)
          {
              g.setOrigin ({ 3, 7 });
              g.reduceClipRegion (rectangles);
          } },
        { "moved back",
          [&] (juce::Graphics& g)
          {
              g.reduceClipRegion (rectangles);
              g.setOrigin ({ -5, -2 });
          } },
        { "cut out",
          [&] (juce::Graphics& g)
          {
              g.reduceClipRegion (rectangles);
              g.excludeClipRegion ({ 8, 8, 30, 30 });
          } },
        { "scaled",
          [&] (juce::Graphics& g)
          {
              g.addTransform (juce::AffineTransform::scale (1.5f));
              g.reduceClipRegion (rectangles);
          } },
        { "path",
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.addEllipse (5.0f, 5.0f, 80.0f, 60.0f);
              g.reduceClipRegion (p);
          } },
        { "empty", [] (juce::Graphics& g) { g.reduceClipRegion (juce::Rectangle<int> (400, 400, 5, 5)); } },
    };
    for (const auto& clip : clips)
        for (const auto& area : areas)
        {
            SCOPED_TRACE (juce::String (clip.name) + " " + area.toString());
            juce::Image image (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            clip.set (g);
            EXPECT_EQ (mbcui::clipReaches (g, area), g.clipRegionIntersects (area));
        }
}
