/*
 * Gives the precision slider a round hit area, a pointer callback and value snapping. The mouse
 * handlers run the base behaviour and then report through one helper, using a safe pointer made
 * beforehand because the earlier calls may end with the slider deleted. Snapping tests the dead
 * zone before it looks at the snap points.
 */
#include "products/vesk/ui/obj/KnobSlider.h"

#include <cmath>

namespace vesk::ui::obj
{
KnobSlider::KnobSlider()
{
    setFeel (vantor4::ui::FeelSpec{});
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setVelocityBasedMode (false);
    setScrollWheelEnabled (true);
    setWantsKeyboardFocus (true);
}

KnobSlider::~KnobSlider()
{
    onMouseActivity = nullptr;
}

void KnobSlider::activity (const juce::Component::SafePointer<KnobSlider>& safe)
{
    if (safe == nullptr)
        return;
    if (auto hook = onMouseActivity)
        hook();
}

bool KnobSlider::hitTest (int x, int y)
{
    const float cx = (float)getWidth() / 2.0f, cy = (float)getHeight() / 2.0f;
    const float r = (float)juce::jmin (getWidth(), getHeight()) / 2.0f;
    // Measures from the pixel's centre: at 40 by 40, pixel (0, 20) is about 19.5 from the middle
    // and hits, while (0, 0) is 27.6 away and misses.
    return std::hypot ((float)x + 0.5f - cx, (float)y + 0.5f - cy) <= r;
}

void KnobSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<KnobSlider> safe (this);
    PrecisionSlider::mouseEnter (e);
    activity (safe);
}

void KnobSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<KnobSlider> safe (this);
    // Passing false keeps text still being edited, and a listener to that change may delete the
    // slider.
    hideTextBox (false);
    if (safe != nullptr)
        PrecisionSlider::mouseExit (e);
    activity (safe);
}

void KnobSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<KnobSlider> safe (this);
    PrecisionSlider::mouseDown (e);
    activity (safe);
}

void KnobSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<KnobSlider> safe (this);
    // The kit's mouse-up moves the event to the drag's virtual position and
    // leaves fine mode.
    PrecisionSlider::mouseUp (e);
    activity (safe);
}

double KnobSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // Holds even in fine mode and outside drags: with 0 to 0.5, 0.3 becomes 0 and 0.5 passes on.
    if (deadZone.has_value() && deadZone->first <= attemptedValue && attemptedValue < deadZone->second)
        return deadZone->first;

    if (snapPoints.empty() || snapPointWindow <= 0.0)
        return PrecisionSlider::snapValue (attemptedValue, dragMode);

    if (dragMode == notDragging)
        return attemptedValue;
    if (fineActive || vantor4::ui::isFineGesture (juce::ModifierKeys::currentModifiers))
        return attemptedValue;
    // The first point within the window wins, so list order decides where windows overlap.
    for (const double point : snapPoints)
        if (std::abs (point - attemptedValue) <= snapPointWindow)
            return point;
    return attemptedValue;
}
} // namespace vesk::ui::obj
