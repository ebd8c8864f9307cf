/*
 * Puts a gate before each press, double-click, wheel move and key, and keeps enough of an open
 * drag to end it without a real mouse-up. A press passes passGate, which ends whatever was open,
 * then records dragActive, lastEvent and the drag's starting proportion before the base class sees
 * it. Drags and releases are ignored unless dragActive is set. Hooks and value callbacks may
 * delete the slider, so safe pointers are tested after them.
 */
#include "shared/ui/PrecisionSlider.h"

namespace vantor4::ui
{
PrecisionSlider::~PrecisionSlider()
{
    endNudgeGesture();
}

bool PrecisionSlider::mayInteractNow() const
{
    return !mayInteract || mayInteract();
}

bool PrecisionSlider::canInteract()
{
    return isEnabled() && mayInteractNow();
}

bool PrecisionSlider::passGate (const juce::MouseEvent& e)
{
    if (!isEnabled() || !mayInteractNow())
        return false;

    // Only a plain left press passes; a press with the right button also down is dropped.
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return false;

    juce::Component::SafePointer<PrecisionSlider> safe (this);
    if (auto hook = beforeInteraction)
        if (!hook() || safe == nullptr)
            return false;
    if (safe == nullptr)
        return false;

    // Closes the previous drag before the new one is recorded. The mouse-up it sends can run
    // listeners, hence another test of the safe pointer.
    cancelDrag();
    if (safe == nullptr)
        return false;

    // Asked a second time because the hook or the ended drag may have disabled the slider or
    // withdrawn permission.
    return canInteract();
}

bool PrecisionSlider::allowInput()
{
    // Copied before mayInteract runs, so the call does not depend on the member staying unchanged.
    const auto hook = beforeInteraction;
    if (!isEnabled() || !mayInteractNow())
        return false;

    juce::Component::SafePointer<PrecisionSlider> safe (this);
    if (hook && !hook())
        return false;
    return safe != nullptr && canInteract();
}

void PrecisionSlider::cancelDrag()
{
    juce::Component::SafePointer<PrecisionSlider> safe (this);
    stopTimer();
    endNudgeGesture(); // releases the nudge's drag notification: the host gesture ends
    if (safe == nullptr)
        return;

    if (dragActive && lastEvent.has_value())
    {
        // The flag and the record are cleared before the mouse-up goes out, so a callback that
        // calls cancelDrag again finds nothing to end.
        dragActive = false;
        const auto e = *lastEvent;
        lastEvent.reset();
        juce::Slider::mouseUp (e);
    }
}

bool PrecisionSlider::hitTest (int x, int y)
{
    if (hitSquare.getWidth() >= 1 && hitSquare.getHeight() >= 1)
        return hitSquare.contains (x, y);
    return FeelSlider::hitTest (x, y);
}

void PrecisionSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<PrecisionSlider> safe (this);
    if (!passGate (e) || safe == nullptr)
        return;

    // The kit's reset click sets the value inside its own gesture; with the
    // own drag, moving the mouse afterwards changes nothing.
    dragActive = !(ownDrag && isDoubleClickReturnEnabled() && isResetClick (e.mods));
    lastEvent.reset();
    // A MouseEvent has const members and cannot be assigned, so the record is built anew.
    lastEvent.emplace (e);
    lastDragY = e.position.y;
    dragProportion = valueToProportionOfLength (getValue());
    // Comes last, so a callback that cancels the drag during the press finds the record complete.
    FeelSlider::mouseDown (e);
}

void PrecisionSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragActive)
        return;

    lastEvent.reset();
    lastEvent.emplace (e);
    if (ownDrag)
        dragOwnWay (e);
    else
        FeelSlider::mouseDrag (e);
}

void PrecisionSlider::dragOwnWay (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();
    if (!isEnabled() || (parent != nullptr && !parent->isEnabled()))
        return;

    const double delta = (double)(lastDragY - e.position.y); // upward is positive
    // Movement is taken step by step, so pressing or releasing the fine modifier in mid-drag
    // scales only later movement and the value does not jump.
    lastDragY = e.position.y;
    if (delta == 0.0)
        return;

    const bool fine = isFineGesture (e.mods);
    const double factor = fine ? feel.fineDragFactor : 1.0;
    const double extent = juce::jmax (1, getMouseDragSensitivity());
    // The unsnapped position is kept here, so moves too small to leave a detent or grid step add
    // up instead of being lost. With an extent of 240, 24 px upward adds 0.1 outside fine mode.
    // The limit means that turning back at either end takes effect at once.
    dragProportion = juce::jlimit (0.0, 1.0, dragProportion + delta * factor / extent);

    double value = proportionOfLengthToValue (dragProportion);
    if (!fine)
        value = feel.snapToDetent (value);
    // Listeners run inside this call and may delete the slider, so no member may be used after it.
    setValue (value, juce::sendNotificationSync);
}

double PrecisionSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // The own drag snaps by itself; JUCE's drag handling must not snap again.
    if (ownDrag)
        return attemptedValue;
    return FeelSlider::snapValue (attemptedValue, dragMode);
}

void PrecisionSlider::mouseUp (const juce::MouseEvent& e)
{
    // After cancelDrag the mouse-up has already been sent, so the real release is dropped and the
    // gesture does not end twice.
    if (!dragActive)
        return;

    dragActive = false;
    lastEvent.reset();
    FeelSlider::mouseUp (e);
}

void PrecisionSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<PrecisionSlider> safe (this);
    if (!passGate (e) || safe == nullptr)
        return;

    FeelSlider::mouseDoubleClick (e);
}

void PrecisionSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheelDetails)
{
    juce::Component::SafePointer<PrecisionSlider> safe (this);
    if (!allowInput() || safe == nullptr)
        return; // dropped, not passed on

    FeelSlider::mouseWheelMove (e, wheelDetails);
}

bool PrecisionSlider::keyPressed (const juce::KeyPress& key)
{
    // A key with Ctrl, Alt or Command is never the slider's: the owner's
    // controls are left as they are.
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    juce::Component::SafePointer<PrecisionSlider> safe (this);
    // Unlike the refused wheel move, a refused key returns false and so can go on to the parent.
    if (!allowInput() || safe == nullptr)
        return false;

    return FeelSlider::keyPressed (key);
}

void PrecisionSlider::visibilityChanged()
{
    FeelSlider::visibilityChanged();
    // A slider hidden in mid-drag may not get its release, so the gesture is ended here.
    if (!isVisible())
        cancelDrag();
}

void PrecisionSlider::focusLost (FocusChangeType cause)
{
    FeelSlider::focusLost (cause);
    cancelDrag();
}
} // namespace vantor4::ui
