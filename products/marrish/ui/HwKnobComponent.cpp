/*
 * Gives a film-strip knob its mouse, focus and value-readout behaviour and paints it, and defines
 * the semitone feel for frequency controls. Pointer events adjust the keyboard focus mark or
 * filter the button, then go on to FilmStripKnob, which does the value editing. The value comes
 * back through valueChanged for the readout and through currentFrame for the picture.
 */
#include "products/marrish/ui/HwKnobComponent.h"

#include "products/marrish/ui/MarrishArt.h"

#include <cmath>

namespace marrish::hw
{
// The steps are ratios, so they multiply the frequency: one step from 440 Hz gives about 466.2 Hz,
// and ten fine steps make up one full step.
vantor4::ui::FeelSpec semitoneFeel (float resetHz)
{
    vantor4::ui::FeelSpec f;
    f.mode = vantor4::ui::FeelSpec::logRatio;
    f.step = std::pow (2.0, 1.0 / 12.0);
    f.fineStep = std::pow (2.0, 1.0 / 120.0);
    f.reference = 440.0;
    f.resetValue = resetHz; // the rest as FeelSpec has it: fine drag 0.1, no grid, window 0.15, no detent
    return f;
}

HwKnobComponent::HwKnobComponent (bool hero) : isHero (hero)
{
    setPaintingIsUnclipped (false);
}

HwKnobComponent::~HwKnobComponent()
{
    onValueText = nullptr;
}

// The last frame index differs between the two strips, so it must match the strip that paint picks
// with the same isHero flag.
int HwKnobComponent::currentFrame() const
{
    return frameFor (isHero ? art::heroLastFrame : art::smallLastFrame);
}

void HwKnobComponent::mouseDown (const juce::MouseEvent& e)
{
    // This comes before the button test, so a right click also ends an open nudge or drag.
    cancelDrag();
    juce::Component::SafePointer<HwKnobComponent> self (this);
    if (self == nullptr || !isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    setKeyboardFocusVisible (false);
    FilmStripKnob::mouseDown (e);
}

void HwKnobComponent::mouseDrag (const juce::MouseEvent& e)
{
    FilmStripKnob::mouseDrag (e);
}

void HwKnobComponent::mouseUp (const juce::MouseEvent& e)
{
    FilmStripKnob::mouseUp (e);
}

void HwKnobComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    setKeyboardFocusVisible (false);
    if (e.mods.isRightButtonDown() || !e.mods.isLeftButtonDown())
        return; // only the left button resets
    FilmStripKnob::mouseDoubleClick (e);
}

void HwKnobComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    setKeyboardFocusVisible (false);
    FilmStripKnob::mouseWheelMove (e, wheel);
}

void HwKnobComponent::focusLost (FocusChangeType cause)
{
    setKeyboardFocusVisible (false);
    FilmStripKnob::focusLost (cause);
}

void HwKnobComponent::valueChanged()
{
    // Changes that arrive while the knob is neither hovered, dragged nor nudged, such as host
    // automation, stay out of the readout.
    if (onValueText != nullptr && (isMouseOverOrDragging() || nudgeDrag != nullptr))
        onValueText (getTextFromValue (getValue()));
}

void HwKnobComponent::paint (juce::Graphics& g)
{
    const auto c = integerCentre (getWidth(), getHeight());
    // The disc is smaller than the component, which leaves room for the focus ring 3 pixels
    // outside it: a width of 155 gives a radius of 50.
    const float r = discRadius();

    const int frame = currentFrame();
    const auto image = isHero ? art::heroFrame (frame) : art::smallFrame (frame);
    if (image.isValid())
        kept.draw (g, image, c, art::knobSpan * (float)image.getWidth(), r, 0.5f, art::knobAnchorY);

    if (showsFocusRing())
    {
        g.setColour (juce::Colour (0xccd6d3cc));
        g.drawEllipse (c.x - r - 3.0f, c.y - r - 3.0f, 2.0f * r + 6.0f, 2.0f * r + 6.0f, 1.2f);
    }
    if (isMouseOverOrDragging())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)10));
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }
}
} // namespace marrish::hw
