#include "shared/ui/PathShadow.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

// The shadow blurred once per run of equal rows and columns gives JUCE's own
// pixels: panels with long straight edges and shapes with none, clipped or
// not, into ARGB and RGB targets.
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
    const Case cases[] = {
        { "the bar's panel", rounded (1203.0f, 299.0f, 16.0f), 22, { 0, 8 }, {}, juce::Image::ARGB },
        { "a small panel", rounded (180.0f, 60.0f, 9.0f), 4, { 2, -3 }, {}, juce::Image::RGB },
        { "a clipped panel", rounded (400.0f, 120.0f, 16.0f), 22, { 0, 8 }, { 30, 20, 200, 60 }, juce::Image::ARGB },
        { "an ellipse", ellipse(), 7, { 3, 3 }, {}, juce::Image::ARGB },
        { "a star", star(), 3, { -1, 2 }, {}, juce::Image::RGB },
        { "a wide bar", rounded (1641.0f, 152.0f, 16.0f), 22, { 0, 9 }, {}, juce::Image::ARGB },
        { "a bar of fractional width", rounded (700.5f, 152.0f, 16.0f), 22, { 0, 9 }, {}, juce::Image::ARGB },
        { "a bar too narrow for runs", rounded (90.0f, 152.0f, 16.0f), 22, { 0, 9 }, {}, juce::Image::ARGB },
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
