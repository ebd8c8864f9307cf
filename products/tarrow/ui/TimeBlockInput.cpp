/*
 * Turns mouse, wheel, key and button input into parameter changes for one engine's delay time.
 * Edits other than wheel turns pass through beginEdit(), then open an undo transaction and write
 * with a gesture. Sync decides the target: free time in milliseconds when it is off, a note
 * division when it is on. Host notifications and the owner's callback can delete the block in
 * mid-call, which is why local SafePointers are tested between steps.
 */
#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/ui/ParameterGesture.h"
#include "products/tarrow/ui/TimeBlock.h"

// The time block's input: scrub, wheel, double-click, Return, EDIT, TAP and
// the time-change mode.
namespace skerrowui
{
void TimeBlock::toggleTimeMode()
{
    // The order matters: after a false beginEdit() the block is gone, and the short circuit keeps
    // modeParam from being read.
    if (!beginEdit() || modeParam == nullptr)
        return;
    processor.undoManager.beginNewTransaction ("Time mode");
    setWithGesture (modeParam, modeParam->getValue() > 0.5f ? 0.0f : 1.0f);
}

void TimeBlock::tap (double nowMs)
{
    juce::Component::SafePointer<TimeBlock> safe (this);
    if (!beginEdit())
        return;

    // The first tap, or one after a long pause, gives no interval, so neither sync nor time
    // changes until the next tap.
    const auto time = taps.tap (nowMs);
    if (!time)
        return;

    processor.undoManager.beginNewTransaction ("Tap tempo");
    // A tapped tempo is a free time in milliseconds, so sync is switched off before the time is
    // written.
    if (isSynced() && syncParam != nullptr)
        syncParam->setValueNotifyingHost (0.0f);
    if (safe != nullptr)
        setWithGesture (timeParam, *time);
}

void TimeBlock::openEdit()
{
    juce::Component::SafePointer<TimeBlock> safe (this);
    if (!beginEdit())
        return;

    if (!isSynced())
    {
        if (entry != nullptr)
        {
            entry->setVisible (true);
            entry->beginEditing();
        }
        return;
    }

    juce::PopupMenu menu;
    const auto& divisions = skerrow::noteDivisions();
    const int current = currentDivision();
    for (int i = 0; i < (int)divisions.size(); ++i)
        menu.addItem (i + 1, divisions[(size_t)i].label, true, i == current);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editButton),
                        [safe] (int id)
                        {
                            // The menu answers later, when the block may be gone. Item ids are the
                            // index plus 1, because JUCE reports 0 for a dismissed menu; id 14
                            // thus sets division 13.
                            if (safe == nullptr || id < 1 || id > 21)
                                return;
                            if (!safe->beginEdit())
                                return;
                            safe->processor.undoManager.beginNewTransaction ("Delay division");
                            safe->setWithGesture (safe->divisionParam, (float)(id - 1));
                        });
}

void TimeBlock::mouseMove (const juce::MouseEvent& e)
{
    const bool now = scrubArea.contains (e.getPosition());
    if (now == hovered)
        return;
    hovered = now;
    setMouseCursor (hovered ? juce::MouseCursor::UpDownLeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void TimeBlock::mouseDown (const juce::MouseEvent& e)
{
    if (!beginEdit())
        return;

    auto* parent = getParentComponent();
    pressed = isEnabled() && (parent == nullptr || parent->isEnabled()) && scrubArea.contains (e.getPosition()) &&
              e.mods.isLeftButtonDown();
    dragStarted = false;
    accumulated = 0.0f;
    lastDx = lastDy = 0;
    pressPoint = e.getPosition();
    // Both start values are taken whatever the sync state, since sync can change while the button
    // is held.
    dragStartTime = timeRaw != nullptr ? timeRaw->load() : 500.0f;
    dragStartDivision = currentDivision();
}

void TimeBlock::mouseDrag (const juce::MouseEvent& e)
{
    if (!pressed)
        return;

    const int dx = e.getPosition().x - pressPoint.x;
    const int dy = e.getPosition().y - pressPoint.y;
    juce::Component::SafePointer<TimeBlock> safe (this);

    if (!dragStarted)
    {
        // Up to 3 px on both axes still counts as a click and opens no gesture. Once past that,
        // lastDx and lastDy are still 0, so the pixels spent on the threshold count as travel too.
        if (std::abs (dx) < 4 && std::abs (dy) < 4)
            return;
        dragStarted = true;
        coalescer.flush();
        if (safe == nullptr)
            return;
        processor.undoManager.beginNewTransaction ("Delay time");
        if (timeParam != nullptr)
        {
            timeParam->beginChangeGesture();
            timeGestureOpen = true;
        }
        // Both parameters get a gesture because isSynced() is asked again on every drag event and
        // may switch the one written.
        if (safe != nullptr && divisionParam != nullptr)
        {
            divisionParam->beginChangeGesture();
            divisionGestureOpen = true;
        }
        if (safe == nullptr)
            return;
    }

    const bool fine = e.mods.isShiftDown();
    // Shift weighs only the movement made while it is held, so pressing it in mid-drag causes no
    // jump: 100 px, then 40 px with Shift, gives 110.
    accumulated += timerules::scrubTravel (dx - lastDx, dy - lastDy, fine);
    lastDx = dx;
    lastDy = dy;

    if (!isSynced())
    {
        if (timeParam != nullptr)
            timeParam->setValueNotifyingHost (
                timeParam->convertTo0to1 (timerules::scrubbedTime (dragStartTime, accumulated)));
    }
    else if (divisionParam != nullptr)
    {
        const int index = timerules::scrubbedDivision (dragStartDivision, accumulated);
        const float normalised = (float)index / 20.0f;
        // Neighbouring divisions lie 0.05 apart (1 / 20), so this lets a real step through and
        // spares the host repeated writes of the same one.
        if (std::abs (divisionParam->getValue() - normalised) > 0.001f)
            divisionParam->setValueNotifyingHost (normalised);
    }
    if (safe != nullptr)
        repaint();
}

void TimeBlock::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void TimeBlock::focusLost (FocusChangeType)
{
    endDrag();
}

void TimeBlock::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!scrubArea.contains (e.getPosition()))
        return;
    auto* target = wheelTarget();
    // The target is fetched beforehand as a local; if beginEdit() returns false, no member is read
    // any more.
    if (!beginEdit() || target == nullptr)
        return;
    processor.undoManager.beginNewTransaction ("Reset delay time");
    resetAsGesture (target, *this);
}

void TimeBlock::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (!scrubArea.contains (e.getPosition()))
    {
        juce::Component::mouseWheelMove (e, w);
        return;
    }
    juce::Component::SafePointer<TimeBlock> safe (this);
    // The wheel doesn't call beginEdit(). It hides the entry, ends a running scrub and tells the
    // owner itself, then hands its changes to the coalescer.
    hideEntry();
    if (safe == nullptr)
        return;
    if (timeGestureOpen || divisionGestureOpen)
    {
        const bool wasPressed = pressed;
        endDrag();
        pressed = wasPressed;
    }
    if (safe != nullptr && onInteraction)
        onInteraction();
    if (safe == nullptr)
        return;

    const bool synced = isSynced();
    auto* target = synced ? divisionParam : timeParam;
    if (target == nullptr)
        return;
    // Chosen anew on each event, as sync may have changed since the last turn.
    coalescer.setParameter (target);
    const int steps = wheel.stepsFor (w, e.eventTime.toMilliseconds());
    // A small movement may not fill a whole step yet; the value stays and the coalescer is only
    // told to keep open.
    if (steps == 0)
    {
        coalescer.keepOpen();
        return;
    }
    if (synced)
        coalescer.setValue ((float)timerules::stepDivisionByLength (currentDivision(), steps));
    else
        coalescer.nudge (steps, semitoneFeel (1.0), e.mods.isShiftDown());
}

bool TimeBlock::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Return with Shift, Ctrl or Alt is left unhandled, so JUCE offers it to the parent component.
    if (key.getKeyCode() == juce::KeyPress::returnKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        openEdit();
        return true;
    }
    return false;
}
} // namespace skerrowui
