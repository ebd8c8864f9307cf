/*
 * Turns pointer, wheel, key and typed input on a knob into parameter changes. The value label
 * moves its linked slider for drags and typed entries, hands wheel and arrow steps to a coalescer,
 * and writes the parameter itself for a reset. Work still open from an earlier input is ended
 * before the next begins, so that change gestures stay paired and undo steps separate. Since
 * ending an edit or a gesture can run outside callbacks, several methods hold a SafePointer and
 * stop if the label has been deleted.
 */
#include "products/trennic/ui/ControlBarWidgets.h"

#include "products/trennic/ui/Palette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/NearlyEqual.h"

#include <cmath>

namespace corla::ui
{
using vantor4::glass::makeFont;

namespace
{
const juce::Colour errorColour{ 0xffff806a };
const juce::String invalidHelp = "Invalid value or unit. Correct the draft, or press Escape to cancel.";
const juce::String invalidDescription = "Invalid value or unit. The parameter is unchanged.";
} // namespace

// ---- slider ----------------------------------------------------------------------------------------------

void ControlBarSlider::mouseDown (const juce::MouseEvent& e)
{
    // The last event is kept so that endDrag can replay it as a release. MouseEvent cannot be
    // assigned to, so the optional is emptied and built anew.
    lastEvent.reset();
    lastEvent.emplace (e);
    pointerDown = true;
    FeelSlider::mouseDown (e);
}

void ControlBarSlider::mouseDrag (const juce::MouseEvent& e)
{
    // After endDrag the button may still be down. Further movement is ignored until the next
    // press, or the ended drag would go on changing the value.
    if (!pointerDown)
        return;
    lastEvent.reset();
    lastEvent.emplace (e);
    FeelSlider::mouseDrag (e);
}

void ControlBarSlider::mouseUp (const juce::MouseEvent& e)
{
    pointerDown = false;
    FeelSlider::mouseUp (e);
}

// Ends a drag from code by giving the base class a release at the last known pointer position.
// Outside a drag it does nothing; within one, mouseDown has already filled lastEvent. The event is
// copied to a local, so it stays valid whatever happens to lastEvent meanwhile.
void ControlBarSlider::endDrag()
{
    if (!isDragInProgress())
        return;
    pointerDown = false;
    const juce::MouseEvent release (*lastEvent);
    FeelSlider::mouseUp (release);
}

// In ring mode only a thin band answers, so presses in the middle reach the component beneath. In
// a 90 pixel square r is 45 and the band runs from about 38.9 to 45. As y grows downwards, the
// last test leaves out the bottom quarter: 42 above the centre hits, 42 below it misses.
bool ControlBarSlider::hitTest (int x, int y)
{
    if (!(bool)getProperties().getWithDefault ("trennicRangeRing", false))
        return juce::Component::hitTest (x, y);
    const float dx = (float)x - (float)getWidth() * 0.5f, dy = (float)y - (float)getHeight() * 0.5f;
    const float r = (float)juce::jmin (getWidth(), getHeight()) * 0.5f;
    const float d = std::sqrt (dx * dx + dy * dy);
    return d >= 0.865f * r && d <= r && std::abs (dx) > dy;
}

// ---- knob ------------------------------------------------------------------------------------------------

void ControlBarKnob::refreshText()
{
    // While the editor is open the text is left alone, so a value changed from elsewhere does not
    // overwrite the draft.
    if (displayText && !value.isBeingEdited())
        value.setText (displayText (slider.getValue()), juce::dontSendNotification);
}

// ---- value label -----------------------------------------------------------------------------------------

ControlBarValueLabel::ControlBarValueLabel()
{
    // The label's own click-to-edit is turned off, because presses start drags and double clicks
    // reset. The editor has to be opened explicitly, as keyPressed does.
    setEditable (false, false, false);
    // Runs before the coalescer opens a gesture, so a run of wheel or key steps gets an undo
    // transaction of its own.
    coalescer.setBeforeBegin (
        [this]
        {
            if (undoManager != nullptr)
                undoManager->beginNewTransaction (undoName);
        });
}

ControlBarValueLabel::~ControlBarValueLabel() = default;

// The colours and help text go to the editor, if one is open. The flag and the description belong
// to the label, so the mark can outlive the editor.
void ControlBarValueLabel::setError (bool on)
{
    hasError = on;
    if (auto* editor = getCurrentTextEditor())
    {
        const auto outline = on ? errorColour : palette::accent;
        editor->setColour (juce::TextEditor::outlineColourId, outline);
        editor->setColour (juce::TextEditor::focusedOutlineColourId, outline);
        editor->setHelpText (on ? invalidHelp : juce::String());
    }
    setDescription (on ? invalidDescription : juce::String());
    repaint();
}

// Ends what the user started on the slider itself, so its gesture is not still open when the label
// begins to change the same parameter.
void ControlBarValueLabel::stopSliderWork()
{
    if (slider != nullptr)
    {
        slider->endNudgeGesture();
        slider->endDrag();
    }
}

// Brings the label to rest: an open draft is discarded, not committed, then pending steps are
// flushed and an unfinished drag gesture is closed. The label is checked again after the steps
// that can run outside code, since one of them may delete it.
void ControlBarValueLabel::finishInteraction()
{
    juce::Component::SafePointer<ControlBarValueLabel> safe (this);
    if (isBeingEdited())
        hideEditor (true);
    if (safe == nullptr)
        return;
    setError (false);
    coalescer.flush();
    if (safe == nullptr)
        return;
    if (slider != nullptr)
        slider->endNudgeGesture();
    if (safe == nullptr)
        return;
    if (gestureOpen)
    {
        // Cleared before the call, so that a callback which comes back here does not end the
        // gesture twice.
        dragging = gestureOpen = false;
        if (parameter != nullptr)
            parameter->endChangeGesture();
        setColour (juce::Label::textColourId, palette::text);
    }
}

void ControlBarValueLabel::commitTypedText()
{
    if (knob == nullptr || !knob->parseText || slider == nullptr)
        return;
    const auto typed = getText();
    // The displayed text may be rounded. Writing it back after an edit that changed nothing could
    // shift the value, so untouched text is ignored.
    if (typed == knob->openingText)
        return;
    const double current = slider->getValue();
    const double v = juce::jlimit (slider->getMinimum(), slider->getMaximum(), knob->parseText (typed, current));
    // An entry that lands on the current value, perhaps only after clamping, creates no gesture
    // and no undo step.
    if (!vantor4::ui::nearlyEqual ((float)v, (float)current))
    {
        if (undoManager != nullptr)
            undoManager->beginNewTransaction (undoName);
        if (parameter != nullptr)
            parameter->beginChangeGesture();
        // Sent synchronously, so that the slider's listeners run between the beginning and the end
        // of the gesture.
        slider->setValue (v, juce::sendNotificationSync);
        if (parameter != nullptr)
            parameter->endChangeGesture();
    }
    // Also runs when the value did not change, to replace what was typed with the usual
    // formatting.
    knob->refreshText();
}

// Callers must have checked that parameter is not null. Setting resetClicked makes mouseDrag and
// mouseUp ignore the rest of a press that reset the value, so it neither drags nor counts as a
// click. Both the default and the value written are in the parameter's normalised 0 to 1 range.
void ControlBarValueLabel::resetToDefault()
{
    resetClicked = true;
    if (undoManager != nullptr)
        undoManager->beginNewTransaction (undoName);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    parameter->endChangeGesture();
}

void ControlBarValueLabel::mouseEnter (const juce::MouseEvent&)
{
    if (!hovered)
    {
        hovered = true;
        repaint();
    }
}

void ControlBarValueLabel::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void ControlBarValueLabel::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || isBeingEdited() || slider == nullptr || e.mods.isRightButtonDown())
        return;
    // JUCE expects a component to be showing before it takes the keyboard focus.
    if (isShowing())
        grabKeyboardFocus();
    stopSliderWork();
    coalescer.flush();
    dragging = resetClicked = false;
    pressPosition = e.position;
    if (parameter != nullptr && vantor4::ui::isResetClick (e.mods))
        resetToDefault();
}

void ControlBarValueLabel::mouseDrag (const juce::MouseEvent& e)
{
    if (isBeingEdited() || slider == nullptr || resetClicked)
        return;
    const float y = (float)e.getPosition().y;
    if (!dragging)
    {
        // A press becomes a drag from a rounded distance of 4 pixels: 3.4 is still a click, 3.6
        // starts dragging. The gesture opens only then, so a plain click leaves no undo step.
        if (juce::roundToInt (e.position.getDistanceFrom (pressPosition)) < 4)
            return;
        dragging = true;
        lastDragY = y;
        dragValue = slider->getValue();
        dragProportion = slider->valueToProportionOfLength (dragValue);
        if (parameter != nullptr && !gestureOpen)
        {
            if (undoManager != nullptr)
                undoManager->beginNewTransaction (undoName);
            parameter->beginChangeGesture();
            gestureOpen = true;
            setColour (juce::Label::textColourId, juce::Colours::white);
        }
        // The movement that crossed the threshold is not applied. Dragging counts from here, so
        // the value does not jump.
        return;
    }
    const bool fine = vantor4::ui::isFineGesture (e.mods);
    // Upward movement raises the value, and a fine drag counts a tenth of it.
    const double d = (double)(lastDragY - y) * (fine ? 0.1 : 1.0);
    lastDragY = y;
    double next = 0.0;
    if (pixelsPerUnit > 0.0)
    {
        // dragValue keeps the exact, unsnapped position and only next is snapped. Were the snapped
        // value carried on, slow movements could never leave a detent. With pixelsPerUnit at 10, 5
        // pixels up add 0.5, or 0.05 when fine.
        dragValue = juce::jlimit (slider->getMinimum(), slider->getMaximum(), dragValue + d / pixelsPerUnit);
        next = fine ? dragValue
                    : vantor4::ui::snapToDetent (dragValue, feel.snapGrid, feel.snapWindow, feel.detentValue,
                                                 feel.detentWindow);
    }
    else
    {
        // Without a unit size the drag follows the slider's length, 300 pixels for all of it, so a
        // skewed range feels even. 30 pixels up move a tenth of the way.
        dragProportion = juce::jlimit (0.0, 1.0, dragProportion + d / 300.0);
        next = slider->proportionOfLengthToValue (dragProportion);
    }
    slider->setValue (next, juce::sendNotificationSync);
}

void ControlBarValueLabel::mouseUp (const juce::MouseEvent&)
{
    // Comes before the early return, so the gesture is closed even if an editor has opened or the
    // slider has gone since the press.
    if (gestureOpen)
    {
        if (parameter != nullptr)
            parameter->endChangeGesture();
        gestureOpen = false;
        setColour (juce::Label::textColourId, palette::text);
    }
    if (isBeingEdited() || slider == nullptr)
        return;
    // Only a press that neither dragged nor reset the value counts as a click.
    if (!dragging && !resetClicked && onClick)
        onClick();
    resetClicked = false;
    dragging = false;
}

void ControlBarValueLabel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!isEnabled() || parameter == nullptr || e.mods.isRightButtonDown())
        return;
    juce::Component::SafePointer<ControlBarValueLabel> safe (this);
    // Closes any open edit or gesture first, so the reset begins its own gesture and undo step.
    finishInteraction();
    if (safe != nullptr)
        resetToDefault();
}

void ControlBarValueLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (!isEnabled() || isBeingEdited() || parameter == nullptr)
        return;
    stopSliderWork();
    coalescer.setParameter (parameter);
    // An event can amount to no step. The coalescer is then told to keep open instead of being
    // nudged.
    const int n = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    if (n != 0)
        coalescer.nudge (n, feel, e.mods.isShiftDown());
    else
        coalescer.keepOpen();
}

// Follows the order of the parent's children, so the order in which they were added decides where
// Tab goes. Past either end getChildComponent returns null and the focus stays.
void ControlBarValueLabel::moveFocusToSibling (bool backwards)
{
    if (auto* parent = getParentComponent())
    {
        const int index = parent->getIndexOfChildComponent (this);
        if (auto* target = parent->getChildComponent (backwards ? index - 1 : index + 1))
            target->grabKeyboardFocus();
    }
}

// Return opens the editor, Tab moves the focus and arrows step the value. Returning false passes a
// key on to other handlers, as for a disabled label or a key not used here.
bool ControlBarValueLabel::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    if (code == juce::KeyPress::returnKey)
    {
        juce::Component::SafePointer<ControlBarValueLabel> safe (this);
        finishInteraction();
        if (safe != nullptr)
            showEditor();
        return true;
    }
    if (code == juce::KeyPress::tabKey)
    {
        finishInteraction();
        moveFocusToSibling (mods.isShiftDown());
        return true;
    }
    int step = 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        step = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        step = -1;
    // Shift is not excluded because it is passed to nudge below. Arrows with Command, Ctrl or Alt
    // are left for others.
    const bool plain = !mods.isCommandDown() && !mods.isCtrlDown() && !mods.isAltDown();
    if (step == 0 || !plain || parameter == nullptr)
        return false;
    stopSliderWork();
    coalescer.setParameter (parameter);
    coalescer.nudge (step, feel, mods.isShiftDown());
    return true;
}

void ControlBarValueLabel::focusLost (FocusChangeType)
{
    // Steps made with the keys end with the focus, and the repaint removes the focus outline.
    coalescer.flush();
    repaint();
}

void ControlBarValueLabel::textEditorTextChanged (juce::TextEditor&)
{
    // Any change to the draft clears the mark. The text is checked again on Return or when the
    // focus leaves.
    setError (false);
}

void ControlBarValueLabel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // An invalid draft keeps the editor open, so it can be corrected in place.
    if (isValid && !isValid (editor.getText()))
    {
        setError (true);
        return;
    }
    setError (false);
    hideEditor (false);
}

void ControlBarValueLabel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    setError (false);
    // Passing true discards the draft; false, as after Return, keeps the text.
    hideEditor (true);
}

// Once the focus has gone an invalid draft is dropped, not held open. The error is set after the
// editor closes, so the mark stays on the label to show that the entry was refused.
void ControlBarValueLabel::textEditorFocusLost (juce::TextEditor& editor)
{
    if (!isValid || isValid (editor.getText()))
    {
        setError (false);
        hideEditor (false);
        return;
    }
    juce::Component::SafePointer<ControlBarValueLabel> safe (this);
    hideEditor (true);
    if (safe != nullptr)
        setError (true);
}

void ControlBarValueLabel::paint (juce::Graphics& g)
{
    if (!isBeingEdited())
    {
        const float w = juce::jmax (0.0f, (float)getWidth() - 2.0f), h = juce::jmax (0.0f, (float)getHeight() - 2.0f);
        const bool focused = hasKeyboardFocus (false);
        // A hovered, dragged or focused label gets a filled body, and focus decides the outline
        // colour. Otherwise an enabled label shows only a line along its bottom, and a disabled
        // one shows neither.
        if (hovered || gestureOpen || focused)
        {
            const juce::Rectangle<float> body (1.0f, 1.0f, w, h);
            g.setColour (juce::Colour (0xdb151920));
            g.fillRoundedRectangle (body, 4.0f * scale);
            g.setColour (focused ? palette::textSoft.withAlpha ((juce::uint8)204)
                                 : palette::accent.withAlpha ((juce::uint8)56));
            g.drawRoundedRectangle (body, 4.0f * scale, 1.0f);
        }
        else if (isEnabled())
        {
            g.setColour (palette::textDim.withAlpha ((juce::uint8)56));
            g.drawLine (1.0f + 7.0f * scale, h, w + 1.0f - 7.0f * scale, h, 1.0f);
        }
    }
    getLookAndFeel().drawLabel (g, *this);
}

// The editor is a child that covers the label, so a mark drawn in paint would be hidden beneath
// it.
void ControlBarValueLabel::paintOverChildren (juce::Graphics& g)
{
    if (!hasError)
        return;
    const float w = (float)getWidth(), h = (float)getHeight();
    g.setColour (errorColour);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.5f);
    // The strip for the exclamation mark is 10 units wide at the right edge, but never wider than
    // the label.
    const int m = juce::jmin (getWidth(), juce::roundToInt (10.0f * scale));
    g.setFont (makeFont (12.0f * scale, true));
    g.drawText ("!", juce::Rectangle<int> (getWidth() - m, 0, m, getHeight()), juce::Justification::centred, false);
}
} // namespace corla::ui
