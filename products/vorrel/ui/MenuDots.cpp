/*
 * Paints the options button as three filled dots, with a rounded outline that is faint while
 * pressed and stronger under keyboard focus. Click handling is left to juce::Button.
 */
#include "products/vorrel/ui/MenuDots.h"

#include "products/vorrel/ui/VorrelPalette.h"

#include <algorithm>

namespace vorrel::ui
{
MenuDots::MenuDots() : juce::Button ("options") {}

void MenuDots::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const float w = (float)getWidth(), h = (float)getHeight();

    const float outline = pressed ? 0.25f : (hasKeyboardFocus (false) ? 0.7f : 0.0f);
    if (outline > 0.0f)
    {
        g.setColour (palette::cream.withAlpha (outline));
        g.drawRoundedRectangle (0.7f, 0.7f, std::max (w - 1.4f, 0.0f), std::max (h - 1.4f, 0.0f), 3.0f, 1.3f);
    }

    g.setColour (palette::cream.withAlpha (!isEnabled() ? 0.3f : (highlighted ? 0.95f : 0.72f)));
    // The radius follows the height alone, and the gap follows the radius: at h = 40, d is 3 and
    // the dot centres lie 10.2 px apart.
    const float d = 0.075f * h;
    for (int i = -1; i <= 1; ++i)
    {
        const float cx = w / 2.0f + (float)i * 3.4f * d;
        g.fillEllipse (cx - d, h / 2.0f - d, 2.0f * d, 2.0f * d);
    }
}
} // namespace vorrel::ui
