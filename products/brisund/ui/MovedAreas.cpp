/*
 * Turns a list of overlapping repaint rectangles into fewer, disjoint ones. add collects them in a
 * fixed array; join calls separate to remove the overlaps, then keeps merging the cheapest pair
 * and separating again. Callers add first, then join, then read from begin to end.
 */
#include "products/brisund/ui/MovedAreas.h"

#include "shared/ui/JoinedRepaint.h"

namespace mbcui
{
namespace
{
juce::int64 pixels (juce::Rectangle<int> r) noexcept
{
    return (juce::int64)r.getWidth() * (juce::int64)r.getHeight();
}

// `a` with `b` cut away, where what is left is one rectangle (b spans a's
// rows or columns and reaches past one of its edges); `a` itself otherwise.
bool cutAway (juce::Rectangle<int>& a, juce::Rectangle<int> b) noexcept
{
    // With the rows covered, a at x 6 to 20 and b at x 0 to 10 leave a at x 10 to 20. separate has
    // ruled out containment before it calls this, so part of a remains.
    if (b.getY() <= a.getY() && b.getBottom() >= a.getBottom())
    {
        if (b.getX() <= a.getX())
            return a.setLeft (b.getRight()), true;
        if (b.getRight() >= a.getRight())
            return a.setRight (b.getX()), true;
    }
    if (b.getX() <= a.getX() && b.getRight() >= a.getRight())
    {
        if (b.getY() <= a.getY())
            return a.setTop (b.getBottom()), true;
        if (b.getBottom() >= a.getBottom())
            return a.setBottom (b.getY()), true;
    }
    return false;
}
} // namespace

void MovedAreas::add (juce::Rectangle<int> area) noexcept
{
    if (area.isEmpty())
        return;
    if (count == capacity)
    {
        // Too many to join: the last one spans what is left.
        areas[(size_t)(count - 1)] = areas[(size_t)(count - 1)].getUnion (area);
        return;
    }
    areas[(size_t)count++] = area;
}

// The last rectangle fills the gap, so order is not kept and the index may then name another one.
void MovedAreas::remove (int index) noexcept
{
    areas[(size_t)index] = areas[(size_t)(count - 1)];
    --count;
}

void MovedAreas::separate() noexcept
{
    // This ends because a change either drops a rectangle or shrinks one, and none is added.
    for (bool cut = true; cut;)
    {
        cut = false;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
            {
                auto& a = areas[(size_t)i];
                auto& b = areas[(size_t)j];
                if (!a.intersects (b))
                    continue;
                if (a.contains (b))
                    remove (j);
                else if (b.contains (a))
                    remove (i);
                else if (!cutAway (b, a) && !cutAway (a, b))
                {
                    a = a.getUnion (b);
                    remove (j);
                }
                cut = true;
                // After remove, a and b may name other rectangles, so this pair is left and
                // another pass follows.
                break;
            }
    }
}

void MovedAreas::join() noexcept
{
    separate();
    const auto price = (juce::int64)vantor4::glass::JoinedRepaint::pixelsPerRectangle;
    for (;;)
    {
        int bestI = -1, bestJ = -1;
        juce::int64 cheapest = price;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
            {
                const auto a = areas[(size_t)i], b = areas[(size_t)j];
                // The two are disjoint here, so this counts the pixels of the span that neither
                // covers: two 10 x 4 rectangles side by side give 80 - 40 - 40 = 0.
                const auto added = pixels (a.getUnion (b)) - pixels (a) - pixels (b);
                if (added < cheapest)
                {
                    cheapest = added;
                    bestI = i;
                    bestJ = j;
                }
            }
        if (bestI < 0)
            return;
        areas[(size_t)bestI] = areas[(size_t)bestI].getUnion (areas[(size_t)bestJ]);
        remove (bestJ);
        // The span may now overlap a third rectangle.
        separate();
    }
}
} // namespace mbcui
