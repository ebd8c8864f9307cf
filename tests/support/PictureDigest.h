/*
 * Folds a picture's pixels, but not its size, into one 64-bit number.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace talvane::test
{
// FNV-1a over each pixel's colour, row by row.
inline juce::uint64 digestOf (const juce::Image& image)
{
    juce::uint64 h = 14695981039346656037ull;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto argb = image.getPixelAt (x, y).getARGB();
            // Shifts take blue, green, red, then alpha, whatever the machine's byte order.
            for (int b = 0; b < 4; ++b)
                h = (h ^ ((argb >> (8 * b)) & 0xffu)) * 1099511628211ull;
        }
    return h;
}
} // namespace talvane::test
