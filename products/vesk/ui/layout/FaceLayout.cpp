/*
 * Holds the one shared layout and maps its rectangles to whole pixels, rounding edges instead of
 * sizes so that rectangles sharing a design edge round it to the same pixel.
 */
#include "products/vesk/ui/layout/FaceLayout.h"

namespace vesk::ui::layout
{
const Face& face()
{
    static const Face layout;
    return layout;
}

juce::Rectangle<int> toLocal (juce::Rectangle<int> r, juce::Point<int> origin, float s)
{
    // roundToInt of the float product: halves go to the even neighbour.
    const auto scaled = [s] (int v) { return juce::roundToInt ((float)v * s); };
    const int x0 = scaled (r.getX());
    const int y0 = scaled (r.getY());
    int width = scaled (r.getRight()) - x0;
    int height = scaled (r.getBottom()) - y0;
    // At scale 0.5, logoRule (x 132, width 1) has both edges at 66, since 66.5 goes to the even
    // 66; this minimum keeps it visible.
    width = juce::jmax (width, r.getWidth() > 0 ? 1 : 0);
    height = juce::jmax (height, r.getHeight() > 0 ? 1 : 0);
    return { x0 - scaled (origin.x), y0 - scaled (origin.y), width, height };
}

juce::Rectangle<int> toLocal (juce::Rectangle<int> r, juce::Rectangle<int> parent, float s)
{
    return toLocal (r, parent.getPosition(), s);
}
} // namespace vesk::ui::layout
