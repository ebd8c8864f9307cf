#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's geometry as pure functions of its size: the toolbar and content rectangles, the size a saved
// state opens at, and where the floating control bar goes, following a node or pinned by the user.
namespace corla::ui::layout
{
inline constexpr int defaultWidth = 1200, defaultHeight = 720;
inline constexpr int minWidth = 760, maxWidth = 2400, minHeight = 420, maxHeight = 1400;

struct Layout
{
    juce::Rectangle<int> toolbar, content;
    float scale = 1.0f;
};

// Scales only when the window exceeds the design size both ways, by the smaller ratio, at most 1.75.
Layout computeLayout (int width, int height) noexcept;

// The size a saved state opens at: states from before the compact-view revision that fitted 960 × 560 open
// at the default size; every size is limited to the window's limits.
juce::Point<int> restoredSize (int savedWidth, int savedHeight, int revision) noexcept;

// The room the control bar may use inside the content area.
struct PlateRoom
{
    int edge = 0;                      // margin on every side
    int left = 0;                      // leftmost x
    int top = 0;                       // topmost y
    int freeWidth = 0, freeHeight = 0; // the bottom 18 s pixels stay clear for the frequency labels
};

PlateRoom plateRoom (const Layout&) noexcept;
juce::Point<int> plateSize (const Layout&) noexcept;

struct PlateRequest
{
    float nodeX = 0.0f;   // the selected node's x in the content area, 0 when none
    bool stayPut = false; // same band and content as at the last placement: keep currentX
    int currentX = 0;
    bool pinned = false;
    float pinX = 0.5f, pinY = 1.0f; // fractions of the free room
};

juce::Rectangle<int> placePlate (const Layout&, const PlateRequest&) noexcept;

struct Pin
{
    juce::Point<int> position;
    float x = 0.5f, y = 1.0f;
};

// The plate dragged to p (its top-left), kept in the free room, and the fractions it pins at.
Pin pinPlate (const Layout&, juce::Point<int> p, juce::Point<int> plate) noexcept;

// A stored fraction as the editor reads it: the default when not finite, else limited to 0..1.
float readFraction (double stored, float fallback) noexcept;
} // namespace corla::ui::layout
