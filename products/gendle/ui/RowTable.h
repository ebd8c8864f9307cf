#pragma once

#include <juce_graphics/juce_graphics.h>

#include <limits>
#include <utility>
#include <vector>

// A path's edge table as juce::EdgeTable builds it over an area: the same
// rows of points and levels, so the same pixels from the same filler calls.
// Its rows live in storage kept from table to table (no table allocated and
// remapped on every fill) and are sorted by merging the runs a path's lines
// leave in them (a history's rows come in long runs, which std::sort's
// pivots handle badly). Message thread only.
namespace compui::displayfills
{
class RowTable
{
public:
    struct Item
    {
        int x, level;
    };

    // The rows of juce::EdgeTable (area, path, transform).
    void build (juce::Rectangle<int> area, const juce::Path& path, const juce::AffineTransform& transform);
    juce::Rectangle<int> getBounds() const noexcept { return bounds; }

    // The table cut to `rows` (the target's) and clipped to `clip`, iterated
    // as JUCE's renderer iterates the table it clips: a row the clip leaves
    // part of, JUCE rebuilds with points only where its level changes.
    template <class Callback>
    void iterate (Callback& callback, juce::Range<int> rows, const juce::RectangleList<int>& clip) const
    {
        rows = rows.getIntersectionWith (bounds.getVerticalRange());
        spansEnd = std::numeric_limits<int>::min();
        for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        {
            const auto& row = table[(size_t)(y - bounds.getY())];
            if (row.size() < 2)
                continue;
            if (const auto [items, num] = clipped (row, y, clip); num > 1)
                iterateRow (callback, y, items, num);
        }
    }

private:
    // The row as the clip leaves it: itself, or rebuilt in the scratch row.
    std::pair<const Item*, int> clipped (const std::vector<Item>& row, int y,
                                         const juce::RectangleList<int>& clip) const;

    // One row of juce::EdgeTable::iterate.
    template <class Callback> static void iterateRow (Callback& callback, int y, const Item* items, int num)
    {
        constexpr int scale = 256;
        int x = items[0].x;
        int levelAccumulator = 0;
        callback.setEdgeTableYPos (y);
        for (int i = 0; i + 1 < num; ++i)
        {
            const int level = items[i].level;
            const int endX = items[i + 1].x;
            const int endOfRun = endX / scale;
            if (endOfRun == x / scale)
                levelAccumulator += (endX - x) * level;
            else
            {
                levelAccumulator += (0x100 - (x & 0xff)) * level;
                levelAccumulator /= scale;
                x /= scale;
                if (levelAccumulator > 0)
                {
                    if (levelAccumulator >= 255)
                        callback.handleEdgeTablePixelFull (x);
                    else
                        callback.handleEdgeTablePixel (x, levelAccumulator);
                }
                if (level > 0)
                {
                    const int numPix = endOfRun - ++x;
                    if (numPix > 0)
                        callback.handleEdgeTableLine (x, numPix, level);
                }
                levelAccumulator = (endX & 0xff) * level;
            }
            x = endX;
        }
        levelAccumulator /= scale;
        if (levelAccumulator > 0)
        {
            x /= scale;
            if (levelAccumulator >= 255)
                callback.handleEdgeTablePixelFull (x);
            else
                callback.handleEdgeTablePixel (x, levelAccumulator);
        }
    }

    juce::Rectangle<int> bounds;
    std::vector<std::vector<Item>> table;           // each row's points, as JUCE's sanitised rows hold them
    mutable std::vector<Item> scratch;              // a clipped row
    mutable std::vector<std::pair<int, int>> spans; // the clip's columns in a row
    // The first row below the one the spans were found for where a clip
    // rectangle starts or ends: rows are iterated downwards, and until that
    // row the same rectangles cover them.
    mutable int spansEnd = std::numeric_limits<int>::min();
};
} // namespace compui::displayfills
