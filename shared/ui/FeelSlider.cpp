/*
 * Adapts juce::Slider input to a FeelSpec: wheel and arrow keys step through nudge, while drags
 * follow a virtual pointer that moves more slowly in fine mode. Successive nudges share one drag
 * notification, nudgeDrag, which a timer closes once they pause and a press closes at once.
 * beginInteraction runs the owner's hook before input is taken. Hooks and notifications can delete
 * the slider, hence the SafePointer tests after them.
 */
#include "shared/ui/FeelSlider.h"

namespace vantor4::ui
{
namespace
{
bool isPlainLeftPress (const juce::ModifierKeys& mods)
{
    return mods.isLeftButtonDown() && !mods.isRightButtonDown();
}
} // namespace

FeelSlider::~FeelSlider()
{
    stopTimer();
    nudgeDrag.reset();
}

void FeelSlider::setFeel (const FeelSpec& spec)
{
    feel = spec;
    setVelocityModeParameters (getVelocitySensitivity(), getVelocityThreshold(), getVelocityOffset(), false,
                               juce::ModifierKeys::ctrlAltCommandModifiers);
    if (spec.resetOnDoubleClick)
        setDoubleClickReturnValue (true, spec.resetValue, juce::ModifierKeys::altModifier);
}

// Returns false if the call is nested, the slider was deleted or it is disabled; callers must then
// leave without touching members. nudge passes false for endNudge because it calls this only when
// no nudge gesture is open.
bool FeelSlider::beginInteraction (bool endNudge)
{
    if (inBeginInteraction)
        return false;

    juce::Component::SafePointer<FeelSlider> safe (this);
    inBeginInteraction = true;

    if (endNudge)
        endNudgeGesture();
    if (safe == nullptr)
        return false;

    if (auto hook = onInteraction)
        hook();
    if (safe == nullptr)
        return false;

    // Reached only while the slider lives, so the flag is never written into a deleted object.
    inBeginInteraction = false;
    return isEnabled();
}

void FeelSlider::endNudgeGesture()
{
    stopTimer();
    // Moved out first: the drag end may reach the host, which may delete us.
    auto drag = std::move (nudgeDrag);
    drag.reset();
}

void FeelSlider::nudge (int steps, bool fine)
{
    if (inBeginInteraction || !isEnabled())
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);

    // The hook runs for the first nudge of a gesture only; later ones join the open drag.
    if (nudgeDrag == nullptr && !beginInteraction (false))
        return;
    if (safe == nullptr)
        return;

    InteractionGuard guard (*this);
    lastNudgeMs = clock();

    if (nudgeDrag == nullptr)
    {
        const bool wasOpening = openingNudge;
        // The notification's constructor calls startedDragging, which on seeing this flag leaves
        // the nudge gesture alone.
        openingNudge = true;
        auto drag = std::make_unique<juce::Slider::ScopedDragNotification> (*this);
        if (safe == nullptr)
        {
            // The slider went away during the drag start; its end cannot be sent.
            drag.release();
            return;
        }
        openingNudge = wasOpening;
        nudgeDrag = std::move (drag);
    }

    // Polls every 60 ms, so the gesture closes on the first tick at least nudgeIdleMs after the
    // last nudge.
    if (!isTimerRunning())
        startTimer (60);

    double v = getValue();
    const int dir = steps > 0 ? 1 : -1;
    for (int i = 0; i < std::abs (steps); ++i)
    {
        if (feel.mode != FeelSpec::rangeLinear)
        {
            v = stepOnGrid (v, dir, feel, fine, getMinimum(), getMaximum());
            continue;
        }

        const double s = fine ? feel.fineStep : feel.step;
        // A zero step would divide by zero below.
        if (s <= 0.0)
            break;
        // Here steps are even along the slider's travel, not in value, which matters for skewed
        // ranges: with s at 0.02, grid index 26 gives proportion 0.52, which is then turned back
        // into a value.
        const double p = valueToProportionOfLength (v);
        const double q = nextGridIndex (p / s, dir) * s;
        v = proportionOfLengthToValue (juce::jlimit (0.0, 1.0, q));
    }

    // All steps were worked out on v first, so a turn of several steps sends one change.
    setValue (v, juce::sendNotificationSync);
}

void FeelSlider::timerCallback()
{
    if (clock() - lastNudgeMs >= nudgeIdleMs)
        endNudgeGesture();
}

void FeelSlider::mouseDown (const juce::MouseEvent& e)
{
    if (inBeginInteraction)
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);

    if (!isPlainLeftPress (e.mods))
    {
        endNudgeGesture();
        if (safe != nullptr)
            juce::Slider::mouseDown (e);
        return;
    }

    if (!beginInteraction (true))
        return;

    InteractionGuard guard (*this);

    if (isDoubleClickReturnEnabled() && !e.mods.isRightButtonDown() && isResetClick (e.mods))
    {
        // Gives the reset a drag start and end of its own. If the slider is deleted meanwhile, the
        // notification is released, as its destructor would call the dead slider.
        auto drag = std::make_unique<juce::Slider::ScopedDragNotification> (*this);
        if (safe != nullptr)
            setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);
        if (safe == nullptr)
            drag.release();
        return;
    }

    dragPosition = e.position;
    lastMousePosition = e.position;
    fineActive = isFineGesture (e.mods);
    juce::Slider::mouseDown (e);
}

void FeelSlider::mouseDrag (const juce::MouseEvent& e)
{
    fineActive = isFineGesture (e.mods);
    const float f = fineActive ? (float)feel.fineDragFactor : 1.0f;
    // Only the latest movement is scaled, so switching fine mode during a drag causes no jump.
    // With a factor of 0.1, 20 pixels of mouse travel move the virtual pointer by 2.
    dragPosition += (e.position - lastMousePosition) * f;
    lastMousePosition = e.position;

    if (isEnabled())
        juce::Slider::mouseDrag (e.withNewPosition (dragPosition));
}

void FeelSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<FeelSlider> safe (this);
    // Ends at the virtual position, where the drag left the value, not at the real mouse position.
    juce::Slider::mouseUp (e.withNewPosition (dragPosition));
    if (safe != nullptr)
        fineActive = false;
}

void FeelSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (inBeginInteraction)
        return;

    if (!isPlainLeftPress (e.mods))
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (e);
        return;
    }

    if (!beginInteraction (true))
        return;

    InteractionGuard guard (*this);
    juce::Slider::mouseDoubleClick (e);
}

void FeelSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (!(isEnabled() && isScrollWheelEnabled() && !isTwoValue() && !isThreeValue()))
    {
        juce::Slider::mouseWheelMove (e, details);
        return;
    }

    const auto eventMs = e.eventTime.toMilliseconds();
    if (eventMs == lastWheelEventTime)
        return; // the same event delivered twice
    lastWheelEventTime = eventMs;

    if (e.mods.isAnyMouseButtonDown() || getMaximum() <= getMinimum())
        return;

    const int n = wheel.stepsFor (details, eventMs);
    if (n != 0)
    {
        juce::Component::SafePointer<FeelSlider> safe (this);
        // False keeps the text typed so far, and applying it can reach listeners, so the slider is
        // tested again before nudging.
        hideTextBox (false);
        if (safe != nullptr)
            nudge (n, e.mods.isShiftDown());
    }
    else if (nudgeDrag != nullptr)
    {
        // A smooth scroll still accumulating keeps the gesture open.
        lastNudgeMs = clock();
    }
}

bool FeelSlider::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const auto mods = key.getModifiers();
    const bool ctrlOrAlt = mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();

    if (!ctrlOrAlt)
    {
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        {
            nudge (1, mods.isShiftDown());
            return true;
        }
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        {
            nudge (-1, mods.isShiftDown());
            return true;
        }
    }

    // Shift with an arrow was already taken as a fine step; other modified keys are left for a
    // parent or shortcut.
    if (mods.isShiftDown() || ctrlOrAlt)
        return false;

    return juce::Slider::keyPressed (key);
}

void FeelSlider::startedDragging()
{
    // Other drag starts, which arrive while this is clear, end any open nudge gesture and then
    // tell the owner.
    if (inInteraction)
        return;

    juce::Component::SafePointer<FeelSlider> safe (this);
    if (!openingNudge)
        endNudgeGesture();

    if (safe != nullptr)
        if (auto hook = onInteraction)
            hook();
}

double FeelSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // Detents act on coarse drags only, so a fine drag can rest on a value right beside one.
    if (dragMode == notDragging || fineActive)
        return attemptedValue;
    return feel.snapToDetent (attemptedValue);
}
} // namespace vantor4::ui
