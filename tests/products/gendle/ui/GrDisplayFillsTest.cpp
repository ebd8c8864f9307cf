#include "products/gendle/ui/GrDisplayFills.h"
#include "shared/ui/PiecewisePathFill.h"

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
    return { { "a stroke, whole clip", wave (60.3f, 14.0f, false), {}, juce::Rectangle<int> (0, 0, 300, 200) },
             { "a stroke, moved origin", wave (60.3f, 14.0f, false), { 7, 5 }, juce::Rectangle<int> (0, 0, 290, 190) },
             { "a stroke, far-apart strips", wave (20.7f, 40.0f, false), { 3, 9 }, strips },
             { "a fill to the floor, strips", wave (40.5f, 20.0f, true), { 7, 5 }, strips },
             { "a fill past the clip's rows", wave (-10.25f, 30.0f, true), {}, juce::Rectangle<int> (0, 4, 300, 40) } };
}

juce::Image paint (const Case& c, const std::function<void (juce::Graphics&)>& fill)
{
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    juce::Graphics g (image);
    g.setOrigin (c.origin);
    g.reduceClipRegion (c.clip);
    g.setColour (juce::Colour (0xc0a0d0ff));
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
// tall clip (a long path's table costs its widest row's room on each of them).
TEST (GendleGrDisplayFills, AShapesTableKeepsToTheRowsItReaches)
{
    for (const auto origin : { juce::Point<int>(), juce::Point<int> (7, 5) })
    {
        juce::Image image (juce::Image::ARGB, 300, 200, true);
        juce::Graphics g (image);
        g.setOrigin (origin);
        const auto stroke = wave (60.3f, 14.0f, false);
        const auto reach = stroke.getBounds().getSmallestIntegerContainer().getVerticalRange();
        const auto rows = compui::displayfills::tableRows (g, stroke);
        EXPECT_TRUE (rows.contains (reach)) << rows.getStart() << " " << rows.getEnd();
        EXPECT_LE (rows.getLength(), reach.getLength() + 2);
    }
}
