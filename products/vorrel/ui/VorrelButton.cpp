/*
 * Draws the button as one image picked from its type and state, then lays the hover, focus and
 * disabled marks over it. The marks do not depend on the image, so they still appear when it is
 * not valid.
 */
#include "products/vorrel/ui/VorrelButton.h"

#include "products/vorrel/ui/VorrelArt.h"
#include "products/vorrel/ui/VorrelPalette.h"
#include "shared/ui/hw/DrawImageFrame.h"

#include <algorithm>

namespace vorrel::ui
{
VorrelButton::VorrelButton (bool isLamp) : lamp (isLamp) {}

VorrelButton::~VorrelButton() = default;

const char* VorrelButton::imageName (bool isLamp, bool on, bool pressed)
{
    // Tested first, so a lamp that is on still shows the down image while held and lights again on
    // release.
    if (pressed)
        return "button_down_png";
    if (isLamp)
        return on ? "button_lit_png" : "button_up_png";
    return on ? "button_up_png" : "button_down_png";
}

void VorrelButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const auto image = art::namedImage (imageName (lamp, getToggleState(), pressed));
    // Integer halves put the centre on a whole coordinate: a width of 45 gives 22, not 22.5.
    if (image.isValid())
        talvane::hw::drawImageFrame (g, image, { (float)(getWidth() / 2), (float)(getHeight() / 2) },
                                     art::buttonSpan * (float)image.getWidth(), 0.46f * w, art::buttonAnchorX,
                                     art::buttonAnchorY);

    // The glow is inset by 2 on each side, and the lower bound of 0 keeps its size from going
    // negative on a button narrower than 4.
    if (highlighted && !pressed)
    {
        g.setColour (palette::white.withAlpha ((juce::uint8)10));
        g.fillEllipse (2.0f, 2.0f, std::max (w - 4.0f, 0.0f), std::max (h - 4.0f, 0.0f));
    }
    if (hasKeyboardFocus (false))
    {
        g.setColour (palette::cream);
        g.drawRoundedRectangle (0.7f, 0.7f, std::max (w - 1.4f, 0.0f), std::max (h - 1.4f, 0.0f), 3.0f, 1.3f);
    }
    // Drawn last at 60 % opacity, so it dims the image and the other marks together.
    if (!isEnabled())
    {
        g.setColour (palette::dark.withAlpha ((juce::uint8)0x99));
        g.fillEllipse (0.0f, 0.0f, w, h);
    }
}
} // namespace vorrel::ui
