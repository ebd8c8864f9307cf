/*
 * Adds locked and dormant states, a focus ring and a hover glow to the shared film-strip knob. The
 * state setters repaint only on a real change, and paint asks currentFrame for the picture, so
 * value and lock state meet there. Locking closes an open edit before input is switched off.
 */
#include "products/daskel/ui/FilmStripKnob.h"

#include "products/daskel/ui/DaskelArt.h"
#include "products/daskel/ui/PanelPalette.h"

namespace daskel::hw
{
FilmStripKnob::FilmStripKnob (bool isHero) : hero (isHero)
{
    setWantsKeyboardFocus (true);
}

FilmStripKnob::~FilmStripKnob() = default;

void FilmStripKnob::setLocked (bool shouldBeLocked)
{
    if (shouldBeLocked == locked)
        return;
    // Set before endInteraction, so a nested call with the same value returns at once.
    locked = shouldBeLocked;

    // Ending the interaction may run callbacks that delete the knob, so no member is touched
    // afterwards until this pointer is checked.
    juce::Component::SafePointer<FilmStripKnob> self (this);
    endInteraction();
    if (self == nullptr)
        return;
    setEnabled (!locked);
    setInterceptsMouseClicks (!locked, !locked);
    setWantsKeyboardFocus (!locked);
    repaint();
}

void FilmStripKnob::setDormant (bool shouldBeDormant, const juce::String& newBadge)
{
    // The badge is kept only while dormant; a new badge passed with false changes nothing and
    // causes no repaint.
    const auto shown = shouldBeDormant ? newBadge : juce::String();
    if (shouldBeDormant == dormant && shown == badge)
        return;
    dormant = shouldBeDormant;
    badge = shown;
    repaint();
}

int FilmStripKnob::currentFrame() const
{
    if (locked)
        return 0;
    return frameFor (hero ? art::heroLastFrame : art::smallLastFrame, talvane::hw::FrameRounding::halfToEven);
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto image = art::knobFrame (hero, currentFrame());
    // A third of the width: a knob 120 wide gets a radius of 40 around (60, 60).
    const float r = (float)w * 0.5f / 1.5f;
    const juce::Point<float> c ((float)(w / 2), (float)(h / 2));

    if (locked)
        g.setOpacity (0.45f);
    else if (dormant)
        g.setOpacity (0.55f);
    if (image.isValid())
        kept.draw (g, image, c, (float)image.getWidth() * art::knobSpan, r, art::knobAnchorX, art::knobAnchorY);
    g.setOpacity (1.0f);

    if (locked)
        return;
    if (hasKeyboardFocus (false))
    {
        g.setColour (colours::focusRing);
        g.drawEllipse (c.x - r - 3.0f, c.y - r - 3.0f, 2.0f * r + 6.0f, 2.0f * r + 6.0f, 1.0f);
    }
    // A mouse counts while it merely hovers, a touch only while it drags, since a lifted finger
    // has no hover to show.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == this && (source.isDragging() || !source.isTouch()))
        {
            g.setColour (whiteAt (10));
            g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
            break;
        }
}

bool FilmStripKnob::keyPressed (const juce::KeyPress& key)
{
    if (locked || !isEnabled())
        return false;
    return talvane::hw::FilmStripKnob::keyPressed (key);
}

void FilmStripKnob::focusGained (FocusChangeType cause)
{
    talvane::hw::FilmStripKnob::focusGained (cause);
    repaint();
}

void FilmStripKnob::valueChanged()
{
    talvane::hw::FilmStripKnob::valueChanged();
    // A knob that is off screen stays silent, so automation of a hidden knob does not change the
    // text shown elsewhere.
    if (onValueText && isShowing())
        onValueText (getTextFromValue (getValue()));
}
} // namespace daskel::hw
