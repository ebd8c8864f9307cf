#include "shared/ui/PathShadow.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

// The shadow blurred once per run of equal rows and columns, and only around
// the mask's edges, gives JUCE's own pixels: panels with long straight edges,
// shapes with none, edges just near enough or just too far apart for their
// blurs to meet, a mask lit up to its ends, clipped or not, into ARGB and RGB
// targets.
TEST (PathShadow, GivesThePixelsOfJucesShadow)
{
    struct Case
    {
        const char* name;
        juce::Path path;
        int radius;
        juce::Point<int> offset;
        juce::Rectangle<int> clip; // empty: none
        juce::Image::PixelFormat format;
    };
    const auto rounded = [] (float w, float h, float corner)
    {
        juce::Path p;
        p.addRoundedRectangle (0.5f, 0.5f, w, h, corner);
        return p;
    };
    const auto ellipse = []
    {
        juce::Path p;
        p.addEllipse (14.3f, 9.6f, 83.0f, 51.7f);
        return p;
    };
    const auto star = []
    {
        juce::Path p;
        p.addStar ({ 60.0f, 50.0f }, 5, 12.0f, 40.0f, 0.3f);
        return p;
    };
    // Upright bars with gaps from a little under to a little over twice the
    // passes (4 x radius), at fractional places; across rows, or down columns.
    const auto bars = [] (int radius, bool across)
    {
        juce::Path p;
        float at = 20.3f;
        for (int gap = 4 * radius - 4; gap <= 4 * radius + 5; ++gap)
        {
            const juce::Rectangle<float> bar (at, 10.0f, 1.4f + 0.1f * (float)(gap % 3), 37.0f + (float)gap);
            p.addRectangle (across ? bar : bar.transformedBy (juce::AffineTransform (0, 1, 0, 1, 0, 0)));
            at += 1.4f + (float)gap;
        }
        return p;
    };
    const auto dots = []
    {
        juce::Path p;
        juce::Random random (7);
        for (int i = 0; i < 40; ++i)
            p.addEllipse (random.nextFloat() * 300.0f, random.nextFloat() * 200.0f, 0.5f + random.nextFloat() * 6.0f,
                          0.5f + random.nextFloat() * 6.0f);
        return p;
    };
    const Case cases[] = {
        { "the bar's panel", rounded (1203.0f, 299.0f, 16.0f), 22, { 0, 8 }, {}, juce::Image::ARGB },
        { "a small panel", rounded (180.0f, 60.0f, 9.0f), 4, { 2, -3 }, {}, juce::Image::RGB },
        { "a clipped panel", rounded (400.0f, 120.0f, 16.0f), 22, { 0, 8 }, { 30, 20, 200, 60 }, juce::Image::ARGB },
        { "an ellipse", ellipse(), 7, { 3, 3 }, {}, juce::Image::ARGB },
        { "a star", star(), 3, { -1, 2 }, {}, juce::Image::RGB },
        { "a wide bar", rounded (1641.0f, 152.0f, 16.0f), 22, { 0, 9 }, {}, juce::Image::ARGB },
        { "a bar of fractional width", rounded (700.5f, 152.0f, 16.0f), 22, { 0, 9 }, {}, juce::Image::ARGB },
        { "a bar too narrow for runs", rounded (90.0f, 152.0f, 16.0f), 22, { 0, 9 }, {}, juce::Image::ARGB },
        { "bars across, radius 1", bars (1, true), 1, { 0, 1 }, {}, juce::Image::ARGB },
        { "bars across, radius 3", bars (3, true), 3, { 1, 2 }, {}, juce::Image::ARGB },
        { "bars down, radius 3", bars (3, false), 3, { 2, 1 }, {}, juce::Image::RGB },
        { "bars across, radius 6", bars (6, true), 6, { 0, 3 }, {}, juce::Image::ARGB },
        { "scattered dots", dots(), 4, { 1, 1 }, {}, juce::Image::ARGB },
        { "a panel lit to the mask's ends",
          rounded (400.0f, 300.0f, 16.0f),
          5,
          { 0, 8 },
          { 60, 50, 90, 70 },
          juce::Image::ARGB },
    };
    for (const auto& c : cases)
    {
        const auto size = c.path.getBounds().getSmallestIntegerContainer().expanded (c.radius + 12).getBottomRight();
        const auto draw = [&] (bool ours)
        {
            juce::Image target (c.format, size.x, size.y, true, juce::SoftwareImageType());
            juce::Graphics g (target);
            g.fillAll (juce::Colour (0xff2a3038));
            if (!c.clip.isEmpty())
                g.reduceClipRegion (c.clip);
            const juce::DropShadow shadow (juce::Colours::black.withAlpha ((juce::uint8)140), c.radius, c.offset);
            if (ours)
                vantor4::glass::drawShadowForPath (g, shadow, c.path);
            else
                shadow.drawForPath (g, c.path);
            return target;
        };
        EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false))) << c.name;
    }
}
