#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace vantor4::glass
{
// A flattened line as juce::EdgeTable's constructor takes it: its rows in
// 1/256 of a pixel from the table's top, held within [0, heightLimit), its
// winding, and the size of the steps it is cut into (the flatter, the
// shorter), each placed at its middle's x.
struct EdgeTableLine
{
    int y1, y2, startY, direction, stepSize;
    double startX, multiplier;

    // False for a line level to 1/256 or outside the table's rows.
    static bool of (const juce::PathFlatteningIterator& line, int topLimit, int heightLimit,
                    EdgeTableLine& out) noexcept
    {
        int y1 = juce::roundToInt (line.y1 * 256.0f);
        int y2 = juce::roundToInt (line.y2 * 256.0f);
        if (y1 == y2)
            return false;
        y1 -= topLimit;
        y2 -= topLimit;
        const int startY = y1;
        int direction = -1;
        if (y1 > y2)
        {
            std::swap (y1, y2);
            direction = 1;
        }
        y1 = juce::jmax (y1, 0);
        y2 = juce::jmin (y2, heightLimit);
        if (y1 >= y2)
            return false;
        const double multiplier = (line.x2 - line.x1) / (line.y2 - line.y1);
        const int stepSize = juce::jlimit (1, 256, 256 / (1 + (int)std::abs (multiplier)));
        out = { y1, y2, startY, direction, stepSize, 256.0f * line.x1, multiplier };
        return true;
    }

    // The x, in 1/256 and not yet held within the table's columns, of a step
    // `step` rows high from row y.
    int stepX (int y, int step) const noexcept
    {
        return juce::roundToInt (startX + multiplier * ((y + (step >> 1)) - startY));
    }
};
} // namespace vantor4::glass
