#include "products/tarrow/ui/VerticalGradientFill.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A gradient from (x, y1) to (x, y2), its stops see-through, opaque or both.
juce::ColourGradient gradient (float x, float y1, float y2, float alpha)
{
    juce::ColourGradient g (juce::Colour (0xff3a70c4).withAlpha (alpha), x, y1, juce::Colour (0x0008090c), x, y2,
                            false);
    g.addColour (0.2, juce::Colour (0xff151b26).withAlpha (0.6f * alpha));
    g.addColour (0.55, juce::Colour (0xfff0d8a4).withAlpha (alpha));
    g.addColour (0.8, juce::Colour (0xff2c3542).withAlpha (0.02f));
    return g;
}
} // namespace

// Filled here, a rectangle of a vertical gradient gives the bytes of
// g.fillRect: rectangles with fractional and whole edges, beyond the target
// and the gradient's ends, gradients down and up, short and long, opaque and
// see-through fills at several opacities, moved by whole pixels, through
// rectangle and path clips, over ARGB and RGB targets.
TEST (TarrowVerticalGradientFill, GivesThePixelsOfJucesRectangleFill)
{
    struct Case
    {
        juce::Rectangle<float> area;
        float y1, y2, alpha, opacity;
        juce::Point<int> origin;
    };
    const Case cases[] = {
        { { 0.0f, 0.0f, 240.0f, 160.0f }, 0.0f, 160.0f, 1.0f, 1.0f, {} },
        { { 3.3f, 10.7f, 201.45f, 99.2f }, 20.0f, 90.0f, 0.05f, 1.0f, {} },
        { { -20.0f, 31.5f, 300.0f, 200.0f }, 140.0f, 31.5f, 0.9f, 1.0f, {} },
        { { 12.0f, 5.25f, 0.6f, 140.0f }, 0.0f, 60.0f, 1.0f, 0.5f, {} },
        { { 7.75f, 2.0f, 180.0f, 0.4f }, 1.0f, 3.0f, 1.0f, 1.0f, {} },
        { { 40.0f, 40.0f, 150.0f, 90.0f }, 52.3f, 1900.0f, 0.3f, 0.27f, { 11, -9 } },
        { { 0.5f, 0.5f, 239.0f, 159.0f }, 159.0f, 158.0f, 1.0f, 1.0f, { -3, 4 } },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (int clipKind = 0; clipKind < 3; ++clipKind)
            for (size_t c = 0; c < std::size (cases); ++c)
            {
                const auto& k = cases[c];
                const bool alike = talvane::test::paintsAlikeBothWays (
                    format, 240, 160, (int)c + 7 * clipKind, false,
                    [&] (juce::Graphics& g, bool ours)
                    {
                        g.setOrigin (k.origin);
                        if (clipKind == 1)
                        {
                            juce::RectangleList<int> parts;
                            for (int x = 0; x < 240; x += 24)
                                parts.addWithoutMerging ({ x, (x / 24) % 3 * 7, 13, 150 });
                            g.reduceClipRegion (parts);
                        }
                        else if (clipKind == 2)
                        {
                            juce::Path p;
                            p.addEllipse (10.3f, 4.6f, 200.0f, 141.0f);
                            g.reduceClipRegion (p);
                        }
                        g.setGradientFill (gradient (17.0f, k.y1, k.y2, k.alpha));
                        g.setOpacity (k.opacity);
                        if (ours)
                            EXPECT_TRUE (skerrowui::fillVerticalGradientRect (g, k.area));
                        else
                            g.fillRect (k.area);
                    });
                EXPECT_TRUE (alike) << "case " << c << ", clip " << clipKind << ", format " << (int)format;
            }
}

// A gradient that is not vertical, one scaled, and a solid colour are left
// to g.fillRect: the same pixels, not filled here.
TEST (TarrowVerticalGradientFill, LeavesOtherFillsToJuce)
{
    const auto check = [] (const std::function<void (juce::Graphics&)>& setUp)
    {
        const bool alike = talvane::test::paintsAlikeBothWays (
            juce::Image::ARGB, 120, 90, 3, false,
            [&] (juce::Graphics& g, bool ours)
            {
                setUp (g);
                if (ours)
                    EXPECT_FALSE (skerrowui::fillVerticalGradientRect (g, { 2.5f, 3.5f, 100.0f, 80.0f }));
                else
                    g.fillRect (juce::Rectangle<float> (2.5f, 3.5f, 100.0f, 80.0f));
            });
        EXPECT_TRUE (alike);
    };
    check (
        [] (juce::Graphics& g)
        {
            auto slanted = gradient (0.0f, 0.0f, 80.0f, 1.0f);
            slanted.point2 = { 40.0f, 80.0f };
            g.setGradientFill (slanted);
        });
    check (
        [] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (1.5f));
            g.setGradientFill (gradient (0.0f, 0.0f, 60.0f, 1.0f));
        });
    check ([] (juce::Graphics& g) { g.setColour (juce::Colour (0x80ff8040)); });
}
