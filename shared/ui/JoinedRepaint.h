#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// Neighbouring strips of a moving picture, left to right, asked for as few
// rectangles: each rectangle on its way to the screen costs about as much as
// pixelsPerRectangle painted (one image put and its completion event), so
// runs of strips are joined into the rectangle spanning them where that is
// cheaper than the rectangles it saves.
struct RepaintStrip
{
    float left, right, top, bottom;
};

class JoinedRepaint
{
public:
    static constexpr float pixelsPerRectangle = 3000.0f;
    // The most strips joined at once; more are asked for one by one.
    static constexpr int most = 64;

    // Writes the joined rectangles (right to left, empty ones left out) to
    // `out`, which holds `count`, and returns how many.
    static int join (const RepaintStrip* strips, int count, juce::Rectangle<int>* out) noexcept;
};
} // namespace vantor4::glass
