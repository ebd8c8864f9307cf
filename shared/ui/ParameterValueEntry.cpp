/*
 * Shows one parameter's value and changes it by two routes, with currentValue kept in step by the
 * attachment's callback. Typed text goes from beginEditing through commitText and textToValue to
 * setParameterAsGesture, which a reset click also uses; wheel and arrow steps go to the coalescer
 * instead. Both routes ask editableNow and canEdit first, and the coalescer is flushed before the
 * editor opens or a reset is made. Hooks and host notifications can run code that deletes the
 * component, so a SafePointer is tested after such calls.
 */
#include "shared/ui/ParameterValueEntry.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/NearlyEqual.h"

#include <cmath>

namespace vantor4::ui
{
namespace
{
// Rounds to whole pixels: 15 units at scale 1.25 are 18.75, so 19.
int scaled (float s, float v)
{
    return juce::roundToInt (v * s);
}
} // namespace

void setParameterAsGesture (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager, float value,
                            juce::Component::SafePointer<ParameterValueEntry> entry)
{
    const auto& range = parameter.getNormalisableRange();
    const float n = range.convertTo0to1 (range.snapToLegalValue (value));
    // Tested on the snapped, normalised value before anything is opened, so an unchanged value
    // leaves neither an undo step nor an empty gesture.
    if (nearlyEqual (parameter.getValue(), n))
        return;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    if (entry == nullptr)
        return;

    parameter.beginChangeGesture();
    // Listeners told of the gesture's start may delete the entry. The value is then not sent, but
    // the end below still pairs with the begin; the parameter itself must outlive the call.
    if (entry != nullptr)
        parameter.setValueNotifyingHost (n);
    parameter.endChangeGesture();
}

void setEntryFeel (juce::Component* component, const FeelSpec& feel)
{
    auto* entry = dynamic_cast<ParameterValueEntry*> (component);
    if (entry == nullptr)
        return;

    juce::Component::SafePointer<ParameterValueEntry> safe (entry);
    entry->getCoalescer().flush();
    if (safe != nullptr)
        safe->setFeel (feel);
}

ParameterValueEntry::ParameterValueEntry (juce::RangedAudioParameter& p, juce::String entryName, juce::String tooltip,
                                          juce::UndoManager* um)
    : parameter (p), undoManager (um), name (entryName),
      valueToText (
          [&p] (float value)
          {
              const auto& range = p.getNormalisableRange();
              return p.getText (range.convertTo0to1 (range.snapToLegalValue (value)), 64);
          }),
      textToValue ([] (const juce::String& text) { return parseNumber (text, {}); }), attachment (
                                                                                          p,
                                                                                          [this] (float value)
                                                                                          {
                                                                                              // Runs for changes from the host and from this
                                                                                              // control alike, which is why the editing code never
                                                                                              // assigns currentValue itself.
                                                                                              currentValue = value;
                                                                                              repaint();
                                                                                          },
                                                                                          um)
{
    setName (name);
    setTitle (name);
    setWantsKeyboardFocus (true);
    setTooltip (tooltip);

    editor.setName (name + " exact value");
    editor.setFont (glass::makeFont (14.0f * uiScale, false));
    editor.setJustification (juce::Justification::centredLeft);
    editor.setSelectAllWhenFocused (true);
    editor.setMultiLine (false);
    editor.onTextChange = [this]
    {
        // The mark stays while the text is still the one refused and goes at the first real change
        // to it.
        if (!(errorShown && editor.getText() == rejectedText))
            clearError();
        repaint();
    };
    editor.onReturnKey = [this] { commitText(); };
    editor.onEscapeKey = [this] { cancelEditing(); };
    editor.onFocusLost = [this] { onEditorFocusLost(); };
    addChildComponent (editor);

    coalescer.setParameter (&parameter);
    if (undoManager != nullptr)
        coalescer.setBeforeBegin ([um] { um->beginNewTransaction ("Adjust value"); });

    // Runs the attachment's callback once, so currentValue holds the parameter's value instead of
    // its initial 0.
    attachment.sendInitialUpdate();
    applyColours();
}

ParameterValueEntry::~ParameterValueEntry()
{
    // Destroying the focused editor must not commit.
    editing = false;
    editor.onFocusLost = nullptr;
    coalescer.flush();
}

void ParameterValueEntry::setTextConverters (std::function<juce::String (float)> newValueToText,
                                             std::function<std::optional<float> (const juce::String&)> newTextToValue)
{
    // An open edit is dropped, not committed: startText was written by the old converter. The flag
    // is cleared before the editor is hidden because hiding a focused editor fires onFocusLost,
    // which commits while editing is true.
    editing = false;
    clearError();
    editor.setVisible (false);
    repaint();
    valueToText = std::move (newValueToText);
    textToValue = std::move (newTextToValue);
    repaint();
}

void ParameterValueEntry::setFeel (const FeelSpec& spec)
{
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    // Steps already made belong to the old feel, so their gesture is closed before the new one is
    // stored.
    coalescer.flush();
    if (safe != nullptr)
        feel = spec;
}

void setEntryFeel (juce::Component& control, const FeelSpec& feel)
{
    if (auto* entry = dynamic_cast<ParameterValueEntry*> (&control))
    {
        entry->setFeel (feel);
        return;
    }
    // Only the first entry among the direct children is changed. Returning at once also means the
    // child list is not walked further after setFeel's flush has run.
    for (auto* child : control.getChildren())
        if (auto* entry = dynamic_cast<ParameterValueEntry*> (child))
        {
            entry->setFeel (feel);
            return;
        }
}

void hideCaption (juce::Component& control)
{
    if (auto* entry = dynamic_cast<ParameterValueEntry*> (&control))
    {
        entry->setShowsCaption (false);
        return;
    }
    for (auto* child : control.getChildren())
        if (auto* entry = dynamic_cast<ParameterValueEntry*> (child))
        {
            entry->setShowsCaption (false);
            return;
        }
}

void ParameterValueEntry::setUiScale (float scale)
{
    // A scale of 3 is held at 2.5, giving a 35-point editor font. The layout is redone by hand
    // since the component's own bounds have not changed.
    uiScale = juce::jlimit (0.75f, 2.5f, scale);
    editor.setFont (glass::makeFont (14.0f * uiScale, false));
    resized();
    repaint();
}

void ParameterValueEntry::setColours (juce::Colour background, juce::Colour text, juce::Colour accent)
{
    backgroundColour = background;
    textColour = text;
    accentColour = accent;
    applyColours();
    repaint();
}

void ParameterValueEntry::applyColours()
{
    editor.setColour (juce::TextEditor::backgroundColourId, backgroundColour);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    // Both outlines are hidden because paint draws the border and focus ring around the whole
    // component.
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha ((juce::uint8)0x4c));
}

void ParameterValueEntry::setShowsCaption (bool shouldShow)
{
    showCaption = shouldShow;
    resized();
    repaint();
}

bool ParameterValueEntry::canEdit()
{
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    // The hook is called through a copy, so it may replace onBeforeEdit or delete the component
    // while running. Permission is asked again afterwards since the hook can change it; on false a
    // caller must not assume the component still exists.
    if (auto hook = onBeforeEdit)
        hook();
    return safe != nullptr && editableNow();
}

void ParameterValueEntry::beginEditing()
{
    if (!isEnabled() || editing || !editableNow())
        return;

    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    if (!canEdit())
        return;

    // Closes any wheel or key gesture first, so the typed change becomes a gesture of its own.
    // Both this and the hook above can delete the component or withdraw permission, hence the
    // second test.
    coalescer.flush();
    if (safe == nullptr || !editableNow())
        return;

    clearError();
    editing = true;
    // Kept for commitText, which compares against it to tell whether anything was typed. The false
    // below sets the text without a change notification.
    startText = valueToText (currentValue);
    editor.setText (startText, false);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

// True means that no edit remains open, whether or not the value changed; false leaves the editor
// open with its text, either refused or not allowed at present.
bool ParameterValueEntry::commitText()
{
    if (!editing)
        return true;

    const auto text = editor.getText();
    // Untouched text is never parsed, as display rounding would otherwise move the parameter:
    // 0.123 shown as "0.12" would come back as 0.12.
    if (text == startText)
    {
        cancelEditing();
        return true;
    }

    if (!editableNow())
        return false;

    const auto& range = parameter.getNormalisableRange();
    const auto result = textToValue (text);

    // Limits are inclusive and tested before snapping, and values outside are refused rather than
    // clamped. With a range of 0 to 10 in steps of 0.5, 3.3 becomes 3.5, 10 is taken and 10.2 is
    // an error.
    if (result.has_value() && std::isfinite (*result) && *result >= range.start && *result <= range.end)
    {
        const float v = range.snapToLegalValue (*result);
        // Cleared before the editor is hidden, so the focus loss that follows finds no open edit
        // and cannot commit a second time.
        editing = false;
        clearError();
        editor.setVisible (false);

        juce::Component::SafePointer<ParameterValueEntry> safe (this);
        if (v != currentValue)
            setParameterAsGesture (parameter, undoManager, v, safe);
        if (safe != nullptr)
            repaint();
        return true;
    }

    errorShown = true;
    rejectedText = text;
    const auto message = "Invalid value. Enter " + valueToText (range.start) + " to " + valueToText (range.end);
    editor.setTooltip (message);
    setDescription (message);
    // Without a caption the error mark shares the editor's row, so the editor has to be narrowed.
    resized();
    repaint();
    return false;
}

void ParameterValueEntry::cancelEditing()
{
    editing = false;
    clearError();
    editor.setVisible (false);
    repaint();
}

void ParameterValueEntry::clearError()
{
    const bool markWasShown = errorShown;
    errorShown = false;
    rejectedText.clear();
    setDescription ({});
    // Puts the component's own tooltip back in place of the error message.
    editor.setTooltip (getTooltip());
    if (markWasShown)
        resized();
}

void ParameterValueEntry::onEditorFocusLost()
{
    if (!editing)
        return;

    // Changed text that may not be committed just now stays in the open editor; going on would
    // make commitText return false and the text would be cancelled. Unchanged text passes through
    // and closes the editor.
    if (editor.getText() != startText && isEditable && !isEditable())
        return;

    // Losing focus keeps a valid change and silently drops an invalid one.
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    if (!commitText() && safe != nullptr)
        cancelEditing();
}

//==============================================================================
void ParameterValueEntry::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ParameterValueEntry::mouseExit (const juce::MouseEvent&)
{
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    // Leaving the control ends a wheel or key gesture that is still open.
    coalescer.flush();
    if (safe != nullptr)
        repaint();
}

void ParameterValueEntry::focusGained (FocusChangeType)
{
    repaint();
}

void ParameterValueEntry::focusLost (FocusChangeType)
{
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    coalescer.flush();
    if (safe != nullptr)
        repaint();
}

void ParameterValueEntry::enablementChanged()
{
    if (isEnabled())
    {
        repaint();
        return;
    }

    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    // Disabling throws away text being typed, but steps already made by wheel or keys are kept and
    // their gesture closed.
    cancelEditing();
    coalescer.flush();
    if (safe != nullptr)
        repaint();
}

void ParameterValueEntry::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || e.mods.isRightButtonDown() || !editableNow())
        return;

    if (!isResetClick (e.mods))
    {
        beginEditing();
        return;
    }

    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    if (!canEdit())
        return;

    // Typed text is discarded and pending steps are closed as their own gesture before the reset
    // starts another.
    cancelEditing();
    coalescer.flush();
    if (safe == nullptr || !editableNow())
        return;

    // The reset goes to the parameter's own default, not the feel's reset value.
    setParameterAsGesture (parameter, undoManager, parameter.convertFrom0to1 (parameter.getDefaultValue()), safe);
}

void ParameterValueEntry::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // Consumed in every case: the wheel never scrolls the parent.
    if (!isEnabled() || editing || e.mods.isAnyMouseButtonDown() || !editableNow())
        return;

    const int n = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    if (n == 0)
    {
        // An event giving no steps still counts as activity for an open gesture, and the
        // onBeforeEdit hook is not run for it.
        coalescer.keepOpen();
        return;
    }

    if (canEdit())
        coalescer.nudge (n, feel, e.mods.isShiftDown());
}

bool ParameterValueEntry::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        beginEditing();
        return true;
    }
    // Escape with no edit open falls through to the false below, so a parent can use it.
    if (code == juce::KeyPress::escapeKey && editing)
    {
        cancelEditing();
        return true;
    }

    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    int dir = 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        dir = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        dir = -1;
    else
        return false;

    // Arrow keys are consumed even when editing is refused, so they do not reach the parent; Shift
    // is passed on to nudge.
    if (editableNow() && canEdit())
        coalescer.nudge (dir, feel, mods.isShiftDown());
    return true;
}

//==============================================================================
void ParameterValueEntry::resized()
{
    const float s = uiScale;
    const int insetX = scaled (s, 5.0f), insetY = scaled (s, 3.0f);
    int width = juce::jmax (0, getWidth() - 2 * insetX);
    int height = juce::jmax (0, getHeight() - 2 * insetY);
    int top = insetY;

    // At scale 1 a 100 by 40 component gives an editor 90 by 34; the caption moves it to y 18 and
    // leaves 19 of height. With no caption, an error cuts the width to 74.
    if (showCaption)
    {
        top = insetY + scaled (s, 15.0f);
        height = juce::jmax (0, height - scaled (s, 15.0f));
    }
    else if (errorShown)
    {
        width = juce::jmax (0, width - scaled (s, 16.0f));
    }

    editor.setBounds (insetX, top, width, height);
}

void ParameterValueEntry::paint (juce::Graphics& g)
{
    const float s = uiScale;
    // One less than the size, drawn from 0.5, so a one-pixel stroke falls on whole pixels: 100
    // wide runs from 0.5 to 99.5.
    const float w1 = juce::jmax (0.0f, (float)getWidth() - 1.0f);
    const float h1 = juce::jmax (0.0f, (float)getHeight() - 1.0f);
    const bool focused = hasKeyboardFocus (true);
    const bool enabled = isEnabled();

    if (drawBox)
    {
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (0.5f, 0.5f, w1, h1, 4.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)71));
        g.drawLine (4.5f, 1.5f, w1 - 3.5f, 1.5f, 1.0f);
        g.setColour (textColour.withAlpha ((juce::uint8)13));
        g.drawLine (4.5f, h1 - 0.5f, w1 - 3.5f, h1 - 0.5f, 1.0f);

        // An error outranks focus, and focus outranks hover.
        if (errorShown)
            g.setColour (juce::Colour (0xffff8677));
        else if (focused)
            g.setColour (accentColour);
        else
            g.setColour (textColour.withAlpha (isMouseOver (true) ? 0.45f : 0.16f));
        g.drawRoundedRectangle (0.5f, 0.5f, w1, h1, 4.0f, focused || errorShown ? 1.4f : 1.0f);
    }
    else if (focused || errorShown)
    {
        g.setColour (errorShown ? juce::Colour (0xffff8677) : accentColour.withAlpha ((juce::uint8)204));
        g.drawRoundedRectangle (2.0f, 2.0f, juce::jmax (0.0f, w1 - 3.0f), juce::jmax (0.0f, h1 - 3.0f), 3.0f, 1.0f);
    }

    auto area = getLocalBounds().reduced (scaled (s, 9.0f), scaled (s, 4.0f));
    juce::Rectangle<int> captionRow;
    if (showCaption)
        captionRow = area.removeFromTop (juce::jmin (area.getHeight(), scaled (s, 14.0f)));
    auto valueRow = area;

    const int markWidth = scaled (s, 16.0f);

    if (showCaption)
    {
        auto row = captionRow;
        if (errorShown)
            row.setWidth (juce::jmax (0, row.getWidth() - markWidth));
        g.setColour (textColour.withAlpha (enabled ? 0.65f : 0.3f));
        g.setFont (glass::makeKernedFont (10.0f * s, 0.06f, false));
        g.drawText (name.toUpperCase(), row, juce::Justification::centredLeft, true);
    }

    if (errorShown)
    {
        // The mark sits at the right end of the caption, or of the value when there is none. For a
        // width of 100 at scale 1 it spans 77 to 91 and the text beside it stops at 75.
        const auto& row = showCaption ? captionRow : valueRow;
        const int boxWidth = juce::jmin (row.getWidth(), scaled (s, 14.0f));
        g.setColour (textColour);
        g.setFont (glass::makeFont (12.0f * s, false));
        g.drawText ("!", row.withLeft (row.getRight() - boxWidth), juce::Justification::centred, false);
    }

    // While editing, the child editor shows the text, so the value is not drawn beneath it.
    if (!editing)
    {
        auto row = valueRow;
        if (errorShown && !showCaption)
            row.setWidth (juce::jmax (0, row.getWidth() - markWidth));
        g.setColour (textColour.withAlpha (enabled ? 1.0f : 0.4f));
        g.setFont (glass::makeFont (14.0f * s, false));
        g.drawText (valueToText (currentValue), row, justification, true);
    }
}
} // namespace vantor4::ui
