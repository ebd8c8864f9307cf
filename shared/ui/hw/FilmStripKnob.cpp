/*
 * Runs the drag life of a film-strip knob and picks the frame for its value. A press that passes
 * the button checks sets `dragging` and stores the event; moves refresh it, and the release clears
 * both. Where a new press, hiding or focus loss comes first, `endInteraction` closes any nudge
 * gesture and hands the stored event to the base class as the release.
 */
#include "shared/ui/hw/FilmStripKnob.h"

#include "shared/ui/hw/FilmStripCache.h"

namespace talvane::hw
{
FilmStripKnob::FilmStripKnob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters (3.9271855f, 8.639185f, true); // 2 pi -/+ 2.356
    setFeel (vantor4::ui::FeelSpec{});
    nudgeIdleMs = 400;
}

FilmStripKnob::~FilmStripKnob() = default;

void FilmStripKnob::endInteraction()
{
    stopTimer();
    endNudgeGesture();

    juce::Component::SafePointer<FilmStripKnob> self (this);
    if (dragging && lastDragEvent.has_value() && self != nullptr)
    {
        // Both members are cleared before the base class runs, so a nested call to
        // `endInteraction` finds no drag to finish a second time.
        dragging = false;
        const auto last = *lastDragEvent;
        lastDragEvent.reset();
        FeelSlider::mouseUp (last);
    }
}

int FilmStripKnob::frameFor (int lastFrame, FrameRounding rounding) const
{
    return filmStripFrame (linearProportion (getValue(), getMinimum(), getMaximum()), lastFrame, rounding);
}

void FilmStripKnob::mouseDown (const juce::MouseEvent& e)
{
    endInteraction();

    juce::Component::SafePointer<FilmStripKnob> self (this);
    if (self == nullptr || !isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;

    // `emplace` is needed because a JUCE mouse event has const members and can't be assigned.
    lastDragEvent.emplace (e);
    dragging = true;
    FeelSlider::mouseDown (e);
}

void FilmStripKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    lastDragEvent.reset();
    lastDragEvent.emplace (e);
    FeelSlider::mouseDrag (e);
}

void FilmStripKnob::mouseUp (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    dragging = false;
    lastDragEvent.reset();
    FeelSlider::mouseUp (e);
}

void FilmStripKnob::visibilityChanged()
{
    FeelSlider::visibilityChanged();
    if (!isShowing())
        endInteraction();
}

void FilmStripKnob::focusLost (FocusChangeType cause)
{
    FeelSlider::focusLost (cause);
    endInteraction();
    repaint();
}
} // namespace talvane::hw
