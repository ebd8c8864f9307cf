#include "products/gendle/ui/RowTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
// Every call an edge table's iteration makes, in order.
struct Calls
{
    std::vector<std::array<int, 4>> made;
    int y = 0;
    void setEdgeTableYPos (int row) { y = row; }
    void handleEdgeTablePixel (int x, int alpha) { made.push_back ({ 0, y, x, alpha }); }
    void handleEdgeTablePixelFull (int x) { made.push_back ({ 1, y, x, 0 }); }
    void handleEdgeTableLine (int x, int width, int level) { made.push_back ({ 2, y, x, width * 256 + level }); }
    void handleEdgeTableLineFull (int x, int width) { made.push_back ({ 3, y, x, width }); }
};

// A history as the display draws it: a noisy curve across a wide strip,
// many points to a row, coming forward and back along a stroke's sides.
juce::Path history (bool stroked)
{
    juce::Path curve;
    juce::Random random (11);
    float y = 40.0f;
    curve.startNewSubPath (3.0f, y);
    for (int i = 1; i < 240; ++i)
    {
        const float control = y + (random.nextFloat() - 0.5f) * 9.0f;
        y = juce::jlimit (20.0f, 60.0f, control + (random.nextFloat() - 0.5f) * 9.0f);
        curve.quadraticTo ((float)i * 4.18f - 2.09f, control, (float)i * 4.18f, y);
    }
    if (stroked)
    {
        juce::Path stroke;
        juce::PathStrokeType (4.0f, juce::PathStrokeType::curved).createStrokedPath (stroke, curve);
        return stroke;
    }
    curve.lineTo (1000.0f, 90.0f);
    curve.lineTo (3.0f, 90.0f);
    curve.closeSubPath();
    return curve;
}

juce::Path ring()
{
    juce::Path p;
    p.addEllipse (200.5f, 20.25f, 60.0f, 50.0f);
    p.addEllipse (210.5f, 30.25f, 40.0f, 30.0f);
    p.setUsingNonZeroWinding (false);
    return p;
}
} // namespace

// The table's rows, cut to rows and clipped to rectangles, give the calls of
// JUCE's table clipped as the software renderer clips it (the rows cut, then
// every part of the table the clip leaves out excluded).
TEST (GendleRowTable, IteratesAsJucesClippedTable)
{
    const juce::Rectangle<int> area (0, 12, 1004, 84);
    juce::RectangleList<int> strips;
    strips.addWithoutMerging ({ 0, 12, 1004, 20 });
    strips.addWithoutMerging ({ 380, 30, 300, 26 }); // rows the clip covers only in part
    strips.addWithoutMerging ({ 0, 70, 1004, 9 });
    juce::RectangleList<int> sides;
    sides.addWithoutMerging ({ 0, 0, 497, 200 });
    sides.addWithoutMerging ({ 497, 0, 600, 200 }); // two rectangles that cover every column
    // Rectangles overlapping, starting and ending on many rows, some rows none covers.
    juce::RectangleList<int> pieces;
    for (const auto& r : { juce::Rectangle<int> (0, 12, 200, 5),
                           { 150, 14, 300, 10 },
                           { 600, 20, 50, 2 },
                           { 0, 40, 1004, 1 },
                           { 10, 41, 20, 30 },
                           { 12, 44, 2, 3 },
                           { 900, 60, 104, 40 },
                           { 420, 33, 90, 1 },
                           { 430, 35, 80, 12 },
                           { 980, 0, 24, 90 },
                           { 300, 74, 400, 8 } })
        pieces.addWithoutMerging (r);
    struct Case
    {
        const char* name;
        juce::Path path;
        juce::Range<int> rows;
        juce::RectangleList<int> clip;
    };
    const Case cases[] = {
        { "a stroke, whole clip", history (true), { 0, 200 }, juce::Rectangle<int> (0, 0, 1004, 200) },
        { "a stroke, strips", history (true), { 0, 200 }, strips },
        { "a stroke, its rows cut", history (true), { 36, 52 }, strips },
        { "a stroke, two sides", history (true), { 0, 200 }, sides },
        { "an area, strips", history (false), { 0, 200 }, strips },
        { "an area, a narrow clip", history (false), { 0, 200 }, juce::Rectangle<int> (101, 25, 37, 40) },
        { "even-odd, strips", ring(), { 0, 200 }, strips },
        { "a stroke, many pieces", history (true), { 0, 200 }, pieces },
        { "a stroke, many pieces, its rows cut", history (true), { 34, 63 }, pieces },
        { "an area, many pieces", history (false), { 0, 200 }, pieces },
    };
    compui::displayfills::RowTable table;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::EdgeTable juces (area, c.path, {});
        const auto cut = c.rows.getIntersectionWith (area.getVerticalRange());
        juces.clipToRectangle ({ area.getX(), cut.getStart(), area.getWidth(), cut.getLength() });
        juce::RectangleList<int> inverse (juces.getMaximumBounds());
        if (inverse.subtract (c.clip))
            for (const auto& r : inverse)
                juces.excludeRectangle (r);
        Calls expected, own;
        juces.iterate (expected);

        table.build (area, c.path, {});
        table.iterate (own, c.rows, c.clip);
        ASSERT_GT (expected.made.size(), 40u);
        EXPECT_TRUE (own.made == expected.made);
    }
}

// Built under the display's transforms (a move by its place in the window, a
// pixel scale), the rows are JUCE's: for outlines of straight lines, whose
// closing line the path leaves implied, as for curves.
TEST (GendleRowTable, BuildsJucesRowsUnderEveryTransform)
{
    const auto area = history (false);
    juce::Path flattened; // the area as a fill flattens it: lines only, closed far from its start
    for (juce::PathFlatteningIterator line (area); line.next();)
    {
        if (line.subPathIndex == 0)
            flattened.startNewSubPath (line.x1, line.y1);
        if (!line.closesSubPath) // the closing line left implied
            flattened.lineTo (line.x2, line.y2);
    }
    flattened.closeSubPath();
    const juce::Path paths[] = { history (true), flattened, area, ring() };
    const juce::AffineTransform transforms[] = { {},
                                                 juce::AffineTransform::translation (0.0f, 46.0f),
                                                 juce::AffineTransform::translation (7.5f, -3.25f),
                                                 juce::AffineTransform::scale (1.5f).translated (3.0f, 20.0f) };
    const juce::Rectangle<int> bounds (0, 12, 1004, 150);
    compui::displayfills::RowTable table;
    for (size_t p = 0; p < std::size (paths); ++p)
        for (size_t t = 0; t < std::size (transforms); ++t)
        {
            SCOPED_TRACE ("path " + juce::String (p) + ", transform " + juce::String (t));
            Calls expected, own;
            juce::EdgeTable (bounds, paths[p], transforms[t]).iterate (expected);
            table.build (bounds, paths[p], transforms[t]);
            table.iterate (own, { 0, 400 }, juce::RectangleList<int> (bounds));
            ASSERT_GT (expected.made.size(), 40u);
            EXPECT_TRUE (own.made == expected.made);
        }
}
