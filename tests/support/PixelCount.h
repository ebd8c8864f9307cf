#pragma once

#include <juce_graphics/juce_graphics.h>

namespace talvane::test
{
// How many pixels two pictures differ in (all of `a`'s where their sizes
// differ or either is missing).
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace talvane::test
