/*
 * Picks which runs of neighbouring strips share a rectangle, by finding the cheapest way to cover
 * ever longer prefixes and then walking the choices back from the last strip.
 */
#include "shared/ui/JoinedRepaint.h"

#include <array>
#include <cmath>
#include <limits>

namespace vantor4::glass
{
int JoinedRepaint::join (const RepaintStrip* strips, int count, juce::Rectangle<int>* out) noexcept
{
    const auto container = [] (float left, float top, float right, float bottom)
    { return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom).getSmallestIntegerContainer(); };
    // The tables below have room for `most` strips, so a longer list goes around them, one
    // rectangle a strip.
    if (count > most)
    {
        for (int i = 0; i < count; ++i)
            out[i] = container (strips[i].left, strips[i].top, strips[i].right, strips[i].bottom);
        return count;
    }
    // Fewest rectangles and pixels together: the cheapest cost of the first
    // k strips, each run of strips joined into the rectangle spanning them.
    std::array<float, most + 1> cost{};
    std::array<int, most + 1> from{};
    for (int k = 1; k <= count; ++k)
    {
        cost[(size_t)k] = std::numeric_limits<float>::max();
        float top = strips[k - 1].top, bottom = strips[k - 1].bottom;
        // Grows the last run leftwards, strips j to k - 1, so top and bottom only ever widen and
        // need no rescan.
        for (int j = k - 1; j >= 0; --j)
        {
            top = std::min (top, strips[j].top);
            bottom = std::max (bottom, strips[j].bottom);
            const float area = (strips[k - 1].right - strips[j].left) * (std::ceil (bottom) - std::floor (top));
            // Two touching strips 10 wide and 100 high cost 3000 + 2000 = 5000 as one rectangle
            // and 2 * (3000 + 1000) = 8000 as two, so they are joined.
            if (const float c = cost[(size_t)j] + pixelsPerRectangle + area; c < cost[(size_t)k])
            {
                cost[(size_t)k] = c;
                from[(size_t)k] = j;
            }
        }
    }
    int written = 0;
    // from[k] is where the last run of the first k strips starts, and it is below k, so the walk
    // ends at 0.
    for (int k = count; k > 0; k = from[(size_t)k])
    {
        const int j = from[(size_t)k];
        float top = strips[j].top, bottom = strips[j].bottom;
        for (int i = j + 1; i < k; ++i)
        {
            top = std::min (top, strips[i].top);
            bottom = std::max (bottom, strips[i].bottom);
        }
        if (const auto r = container (strips[j].left, top, strips[k - 1].right, bottom); !r.isEmpty())
            out[written++] = r;
    }
    return written;
}
} // namespace vantor4::glass
