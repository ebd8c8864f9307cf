/*
 * Works out the editor's rectangles from its size alone, with no state between calls.
 * computeLayout comes first; its result feeds plateRoom and plateSize, which placePlate uses to
 * position the control bar. pinPlate turns a dragged position into the fractions that placePlate
 * later turns back into pixels.
 */
#include "products/trennic/ui/EditorLayout.h"

#include <cmath>

namespace corla::ui::layout
{
namespace
{
int R (float x) noexcept
{
    return juce::roundToInt (x);
}
} // namespace

Layout computeLayout (int width, int height) noexcept
{
    Layout l;
    l.scale = juce::jlimit (1.0f, 1.75f, std::min ((float)height / 720.0f, (float)width / 1200.0f));
    // Capped at the window's height so the content below cannot get a negative height.
    const int t = std::min (height, R (44.0f * l.scale));
    l.toolbar = { 0, 0, width, t };
    l.content = { 0, t, width, height - t };
    return l;
}

juce::Point<int> restoredSize (int w, int h, int revision) noexcept
{
    if (revision < 1 && w <= 960 && h <= 560)
        w = defaultWidth, h = defaultHeight;
    return { juce::jlimit (minWidth, maxWidth, w), juce::jlimit (minHeight, maxHeight, h) };
}

PlateRoom plateRoom (const Layout& l) noexcept
{
    const float s = l.scale;
    const auto& c = l.content;
    PlateRoom r;
    r.edge = R (12.0f * s);
    r.left = c.getX() + r.edge;
    r.top = c.getY() + r.edge;
    r.freeWidth = std::max (c.getWidth() - 2 * r.edge, 0);
    // A window of 1200 by 720 has 676 of content height; two margins of 12 and the strip of 18
    // leave 634.
    r.freeHeight = std::max (std::max (c.getHeight() - 2 * r.edge, 0) - R (18.0f * s), 0);
    return r;
}

juce::Point<int> plateSize (const Layout& l) noexcept
{
    const auto room = plateRoom (l);
    return { std::min (R (416.0f * l.scale), l.content.getWidth() - 2 * room.edge), R (128.0f * l.scale) };
}

juce::Rectangle<int> placePlate (const Layout& l, const PlateRequest& q) noexcept
{
    const auto room = plateRoom (l);
    const auto size = plateSize (l);
    const int a = room.left, b = a + room.freeWidth - size.x;
    // When the plate is wider than the room, b falls below a; testing a first then keeps the left
    // edge in place.
    const auto limitX = [a, b] (int x) { return x < a ? a : std::min (x, b); };

    int x = q.stayPut ? limitX (q.currentX) : limitX (R ((float)l.content.getX() + q.nodeX - (float)size.x * 0.5f));
    int y = room.top + room.freeHeight - size.y;
    if (q.pinned)
    {
        x = a + R ((float)std::max (room.freeWidth - size.x, 0) * q.pinX);
        y = room.top + R ((float)std::max (room.freeHeight - size.y, 0) * q.pinY);
    }
    return { x, y, size.x, size.y };
}

Pin pinPlate (const Layout& l, juce::Point<int> p, juce::Point<int> plate) noexcept
{
    const auto room = plateRoom (l);
    const int roomX = room.freeWidth - plate.x, roomY = room.freeHeight - plate.y;
    Pin pin;
    pin.position = { juce::jlimit (room.left, room.left + std::max (roomX, 0), p.x),
                     juce::jlimit (room.top, room.top + std::max (roomY, 0), p.y) };
    // With less than a pixel of play there is nothing to divide by, so the default fractions are
    // returned.
    pin.x = roomX < 1 ? 0.5f : (float)(pin.position.x - room.left) / (float)roomX;
    pin.y = roomY < 1 ? 1.0f : (float)(pin.position.y - room.top) / (float)roomY;
    return pin;
}

float readFraction (double stored, float fallback) noexcept
{
    const auto f = (float)stored;
    // Tested after narrowing, so a double too large for a float also gives the fallback.
    return std::isfinite (f) ? juce::jlimit (0.0f, 1.0f, f) : fallback;
}
} // namespace corla::ui::layout
