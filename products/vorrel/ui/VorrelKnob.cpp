#include "products/vorrel/ui/VorrelKnob.h"

#include "products/vorrel/ui/VorrelArt.h"
#include "products/vorrel/ui/VorrelPalette.h"
#include "shared/ui/hw/DrawImageFrame.h"
#include "shared/ui/hw/FilmStripCache.h"

namespace vorrel::ui
{
VorrelKnob::VorrelKnob (bool isHeroKnob) : hero (isHeroKnob)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters (3.9271855f, 8.639185f, true);
    setFeel (vantor4::ui::FeelSpec{});
    nudgeIdleMs = 400;
}

VorrelKnob::~VorrelKnob() = default;

void VorrelKnob::endInteraction()
{
    stopTimer();
    endNudgeGesture();

    juce::Component::SafePointer<VorrelKnob> self (this);
    if (dragging && lastDragEvent.has_value() && self != nullptr)
    {
        dragging = false;
        const auto last = *lastDragEvent;
        lastDragEvent.reset();
        FeelSlider::mouseUp (last);
    }
}

int VorrelKnob::currentFrame() const
{
    const auto p = talvane::hw::linearProportion (getValue(), getMinimum(), getMaximum());
    return talvane::hw::filmStripFrame (p, hero ? art::heroLastFrame : art::smallLastFrame);
}

void VorrelKnob::mouseDown (const juce::MouseEvent& e)
{
    endInteraction();

    juce::Component::SafePointer<VorrelKnob> self (this);
    if (self == nullptr || !isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;

    lastDragEvent.emplace (e);
    dragging = true;
    FeelSlider::mouseDown (e);
}

void VorrelKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    lastDragEvent.reset();
    lastDragEvent.emplace (e);
    FeelSlider::mouseDrag (e);
}

void VorrelKnob::mouseUp (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    dragging = false;
    lastDragEvent.reset();
    FeelSlider::mouseUp (e);
}

void VorrelKnob::visibilityChanged()
{
    FeelSlider::visibilityChanged();
    if (!isShowing())
        endInteraction();
}

void VorrelKnob::focusLost (FocusChangeType cause)
{
    FeelSlider::focusLost (cause);
    endInteraction();
    repaint();
}

void VorrelKnob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Point<float> c ((float)(w / 2), (float)(h / 2));
    const float r = (float)w / 3.0f;

    const int frame = currentFrame();
    const auto image = hero ? art::heroFrame (frame) : art::smallFrame (frame);
    if (image.isValid())
        talvane::hw::drawImageFrame (g, image, c, art::knobSpan * (float)image.getWidth(), r, art::knobAnchorX,
                                     art::knobAnchorY);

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
    if (!isEnabled())
    {
        g.setColour (palette::dark.withAlpha ((juce::uint8)0x99));
        g.fillEllipse (c.x - 1.1f * r, c.y - 1.1f * r, 2.2f * r, 2.2f * r);
    }
}
} // namespace vorrel::ui
