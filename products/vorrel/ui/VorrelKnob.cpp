/*
 * Draws the film-strip frame for the knob's value and lays hover, focus and disabled marks over
 * it. All sizes follow from the width: at 90 the radius is 30 and the focus ring's radius 33.
 */
#include "products/vorrel/ui/VorrelKnob.h"

#include "products/vorrel/ui/VorrelArt.h"
#include "products/vorrel/ui/VorrelPalette.h"
#include "shared/ui/hw/DrawImageFrame.h"

namespace vorrel::ui
{
VorrelKnob::VorrelKnob (bool isHeroKnob) : hero (isHeroKnob) {}

VorrelKnob::~VorrelKnob() = default;

int VorrelKnob::currentFrame() const
{
    // The two strips end at different frames, so the strip chosen here must be the one paint takes
    // its image from.
    return frameFor (hero ? art::heroLastFrame : art::smallLastFrame);
}

void VorrelKnob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Point<float> c ((float)(w / 2), (float)(h / 2));
    const float r = (float)w / 3.0f;

    const int frame = currentFrame();
    const auto image = hero ? art::heroFrame (frame) : art::smallFrame (frame);
    if (image.isValid())
        kept.draw (g, image, c, art::knobSpan * (float)image.getWidth(), r, art::knobAnchorX, art::knobAnchorY);

    if (isMouseOverOrDragging())
    {
        g.setColour (palette::white.withAlpha ((juce::uint8)9));
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }
    if (hasKeyboardFocus (false))
    {
        g.setColour (palette::cream.withAlpha ((juce::uint8)0xe6));
        g.drawEllipse (c.x - 1.1f * r, c.y - 1.1f * r, 2.2f * r, 2.2f * r, 1.2f);
    }
    // Uses the focus ring's radius and not the knob's, and comes last, so the veil dims the ring
    // too.
    if (!isEnabled())
    {
        g.setColour (palette::dark.withAlpha ((juce::uint8)0x99));
        g.fillEllipse (c.x - 1.1f * r, c.y - 1.1f * r, 2.2f * r, 2.2f * r);
    }
}
} // namespace vorrel::ui
