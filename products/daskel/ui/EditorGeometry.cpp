/*
 * Derives the deck and spill rectangles from the fixed canvas ones and gives the window's scale;
 * knobs and wells follow the deck vertically, while their horizontal places are fixed numbers.
 */
#include "products/daskel/ui/EditorGeometry.h"

#include <algorithm>
#include <cmath>

namespace daskel::ui::geometry
{
namespace
{
// The deck's vertical centre line: knobs sit 60 above it, wells 65 below.
int deckCentreY()
{
    // 511 + 78 = 589, so knobs span y 529 to 649 and wells 654 to 678.
    return deck.getY() + 88 - 10;
}

int knobCentreX (int slot)
{
    // Slots 0 to 5 give 229 to 819; the last knob ends at 879, left of the dock at 888.
    return 229 + 118 * slot;
}
} // namespace

float canvasScale (int width, int height)
{
    return std::min ((float)height / (float)designHeight, (float)width / (float)designWidth);
}

float legibleTextHeight (float scale)
{
    // A scale of 0.75 or less gives 12.7 units; the outer max stops the text going below 9.5 at
    // scales above 1.
    return std::max (9.5f / std::max (scale, 0.75f), 9.5f);
}

juce::Rectangle<int> spill()
{
    return { screenFrame.getX() + 6, screenFrame.getBottom() + 2, screenFrame.getWidth() - 12, 52 };
}

juce::Rectangle<int> bypassButton()
{
    return { 66, 569, 96, 22 };
}

juce::Rectangle<int> matchButton()
{
    return { 66, deck.getY() + deck.getHeight() / 2 + 2, 96, 22 };
}

juce::Rectangle<int> deckKnob (int slot)
{
    const int c = knobCentreX (slot);
    return { c - 60, deckCentreY() - 60, 120, 120 };
}

juce::Rectangle<int> deckWell (int slot)
{
    const int c = knobCentreX (slot);
    return { c - 50, deckCentreY() + 65, 100, 24 };
}
} // namespace daskel::ui::geometry
