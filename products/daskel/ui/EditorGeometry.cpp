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
    return deck.getY() + 88 - 10;
}

int knobCentreX (int slot)
{
    return 229 + 118 * slot;
}
} // namespace

float canvasScale (int width, int height)
{
    return std::min ((float)height / (float)designHeight, (float)width / (float)designWidth);
}

float legibleTextHeight (float scale)
{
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

namespace daskel::ui::geometry
{
juce::Rectangle<int> stageRail()
{
    const int band = std::min (screen.getHeight(), 36);
    return { screen.getX() + 40, screen.getY() + screen.getHeight() - band + 2, std::max (0, screen.getWidth() - 80),
             std::max (0, band - 4) };
}

juce::Rectangle<int> stationScope()
{
    // The DESIGN deck fully open: 122 units above the rail band.
    const int band = std::min (screen.getHeight(), 36);
    const int deckHeight = std::min (screen.getHeight() - band, 122);
    const int plotWidth = std::max (0, screen.getWidth() - 88);
    const int plotHeight = std::max (0, std::max (0, screen.getHeight() - band - deckHeight - 48) - 8);
    const int scope = std::min (plotWidth, std::min ((int)std::lround (0.34 * plotWidth), 300));
    return { screen.getX() + 44 + plotWidth - scope + 14, screen.getY() + 26, std::max (0, scope - 14),
             std::max (0, plotHeight - 4) };
}
} // namespace daskel::ui::geometry
