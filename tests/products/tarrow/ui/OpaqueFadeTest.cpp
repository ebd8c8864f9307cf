#include "products/tarrow/ui/OpaqueFade.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

// One picture faded over another in one pass gives the pixels of copying the
// first and drawing the second over it at the opacity, through JUCE: at any
// opacity, clipped to rectangles that leave holes or touch, moved by whole
// pixels, into ARGB and RGB targets.
TEST (TarrowOpaqueFade, GivesThePixelsOfDrawingTheTwoPictures)
{
    const auto picture = [] (int seed) { return talvane::test::randomPicture (juce::Image::ARGB, 90, 40, seed, true); };
    const auto under = picture (1), over = picture (2);
    struct Case
    {
        const char* name;
        juce::RectangleList<int> clip; // empty: the whole target
        juce::Point<int> origin;
        juce::Image::PixelFormat format;
    };
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 100, 50));
    holed.subtract (juce::Rectangle<int> (20, 10, 30, 15));
    juce::RectangleList<int> touching;
    touching.addWithoutMerging ({ 5, 5, 30, 20 });
    touching.addWithoutMerging ({ 35, 5, 40, 30 });
    const Case cases[] = {
        { "whole", {}, {}, juce::Image::ARGB },
        { "with a hole", holed, {}, juce::Image::ARGB },
        { "touching rectangles", touching, {}, juce::Image::ARGB },
        { "moved", {}, { 7, -3 }, juce::Image::ARGB },
        { "into RGB", holed, {}, juce::Image::RGB },
    };
    for (const auto& c : cases)
        for (const float opacity : { 0.005f, 0.1f, 0.37f, 0.5f, 0.93f, 0.995f, 1.0f })
        {
            const auto draw = [&] (bool ours)
            {
                juce::Image target (c.format, 100, 50, true, juce::SoftwareImageType());
                juce::Graphics g (target);
                g.fillAll (juce::Colours::darkgrey);
                if (!c.clip.isEmpty())
                    g.reduceClipRegion (c.clip);
                g.setOrigin (c.origin);
                if (ours)
                    skerrowui::drawOpaqueFadeAt (g, under, over, opacity, 3, 4);
                else
                {
                    vantor4::glass::drawOpaqueImageAt (g, under, 3, 4);
                    g.setOpacity (opacity);
                    g.drawImageAt (over, 3, 4);
                }
                return target;
            };
            EXPECT_TRUE (talvane::test::samePixels (draw (true), draw (false))) << c.name << " at " << opacity;
        }
}
