/*
 * Paints a text button whose fill shows the mouse state, whose outline shows keyboard focus and
 * whose caption dims when disabled.
 */
#include "products/vorrel/ui/ConsoleButton.h"

#include "products/vorrel/ui/VorrelPalette.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>

namespace vorrel::ui
{
ConsoleButton::ConsoleButton (const juce::String& caption) : juce::Button (caption) {}

void ConsoleButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // The half-pixel inset keeps the 1 px outline inside the bounds and on whole pixels; the size
    // stops at 0 for tiny buttons.
    const juce::Rectangle<float> body (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));

    g.setColour (pressed ? palette::consolePressed
                         : (highlighted ? palette::consoleHighlighted : palette::consoleBody));
    g.fillRoundedRectangle (body, 3.0f);

    const bool focused = hasKeyboardFocus (false);
    g.setColour (focused ? palette::cream : palette::consoleBorder);
    g.drawRoundedRectangle (body, 3.0f, focused ? 1.5f : 1.0f);

    g.setColour (palette::cream.withAlpha (isEnabled() ? 0.95f : 0.4f));
    // Text follows the height but stops shrinking at 11: a height of 30 gives 12, a height of 20
    // gives 11.
    g.setFont (vantor4::glass::makeFont (std::max (0.4f * h, 11.0f), false));
    g.drawText (getButtonText(),
                juce::Rectangle<float> (7.5f, 1.5f, std::max (w - 15.0f, 0.0f), std::max (h - 3.0f, 0.0f)),
                juce::Justification::centred, true);
}
} // namespace vorrel::ui
