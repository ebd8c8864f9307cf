/*
 * Edits one plugin parameter from a small cell by drag, wheel, keys, menu or typed text, depending
 * on the parameter's kind. Edits made on the cell itself go through beginInteraction, which closes
 * whatever was running and reports the touch. The value then reaches the host inside a drag
 * gesture, through the coalescer, or as one complete gesture from the attachment. Changes come
 * back through the attachment, which just repaints, and paint reads the current value from the
 * parameter. The stored and locked flags are copies of the owner's answers, so refreshState has to
 * run after either answer changes.
 */
#include "products/daskel/ui/SoftCellComponent.h"

#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/ParameterReadouts.h"
#include "products/daskel/ui/StageTable.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>
#include <cmath>

namespace daskel::hw
{
namespace
{
// The leading space matters, because the hint is appended straight onto the tooltip text.
constexpr const char* cellWellHint = " Click the value or press Enter to type. Escape cancels.";
} // namespace

// The parameter's JUCE class decides how the cell behaves. A type that is neither bool nor choice,
// such as AudioParameterInt, is treated as continuous and gets dragging and a value well.
bool SoftCellComponent::isSwitch (const juce::RangedAudioParameter& p)
{
    return dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr;
}

bool SoftCellComponent::isChoice (const juce::RangedAudioParameter& p)
{
    return dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr;
}

SoftCellComponent::SoftCellComponent (juce::RangedAudioParameter& p, const juce::String& cellLabel,
                                      juce::Colour cellAccent)
    : parameter (p), label (cellLabel), accent (cellAccent), feel (feelFor (p)),
      attachment (
          p, [this] (float) { repaint(); }, nullptr)
{
    const auto id = parameter.getParameterID();
    const auto description = describeParameter (id, false);
    setTooltip (description);
    coalescer.setParameter (&parameter);
    setName (label);
    setComponentID (label);
    setWantsKeyboardFocus (true);

    // Switches and choices get no well, so entry stays null for them and code that uses it must
    // check first.
    if (!isSwitch (parameter) && !isChoice (parameter))
    {
        entry = std::make_unique<ValueWell> (parameter, label, description + cellWellHint, true);
        entry->hideCaption();
        entry->setTextConverters ([id] (float v) { return preciseValueText (id, v); },
                                  [id] (const juce::String& t) { return parseValueText (id, t); });
        entry->formatter = [id] (float v) { return shortValueText (id, v); };
        entry->setColours (colours::wellFill, colours::readout, accent);
        vantor4::ui::setEntryFeel (entry.get(), feel);
        juce::Component::SafePointer<SoftCellComponent> safe (this);
        // Passing the well as the component to keep lets stopInteraction end a drag on the cell
        // without cancelling the edit that is about to start. The second null test is needed
        // because ending a gesture runs outside code that could delete the cell.
        entry->onBeforeEdit = [safe, id]
        {
            if (safe == nullptr)
                return;
            safe->stopInteraction (safe->entry.get(), true);
            if (safe != nullptr && safe->onTouched)
                safe->onTouched (id, safe->entry.get());
        };
        addAndMakeVisible (*entry);
    }
    attachment.sendInitialUpdate();
}

// A drag still running here gets its endChangeGesture, so the host is not left with a gesture that
// was begun and never ended.
SoftCellComponent::~SoftCellComponent()
{
    stopInteraction (nullptr, true);
    entry.reset();
}

void SoftCellComponent::setTooltipText (const juce::String& text)
{
    setTooltip (text);
    if (entry != nullptr)
        entry->setTooltip (text + cellWellHint);
}

bool SoftCellComponent::switchOn() const
{
    return isSwitch (parameter) && parameter.getValue() > 0.5f;
}

// Polls the owner's callbacks and repaints only when an answer differs from the cached one. A
// callback that is not set counts as false. The input handlers test the cached locked flag, so a
// new lock blocks them only after this has run.
void SoftCellComponent::refreshState()
{
    const bool nowStored = isStored ? isStored() : false;
    const bool nowLocked = isLocked ? isLocked() : false;
    if (nowStored != stored || nowLocked != locked)
    {
        stored = nowStored;
        locked = nowLocked;
        repaint();
    }
    if (entry == nullptr)
        return;
    juce::Component::SafePointer<SoftCellComponent> safe (this);
    // An enabled well means the lock has just arrived, so running input is stopped once and not
    // again on later refreshes.
    if (locked && entry->isEnabled())
        stopInteraction (nullptr, true);
    if (safe == nullptr || entry == nullptr)
        return;
    // The well is hidden as well as disabled, because paint draws the locked text in the same
    // area.
    entry->setEnabled (!locked);
    entry->setVisible (!locked);
}

// Ends input in a fixed order: pending nudges, then the drag, then the well's edit, and last the
// press flags. The well is left alone when it is passed as keep. Flushes and gesture ends can run
// outside code, so the cell's survival is checked after each one before another member is touched.
void SoftCellComponent::stopInteraction (juce::Component* keep, bool resetWheel)
{
    juce::Component::SafePointer<SoftCellComponent> safe (this);
    coalescer.flush();
    if (safe == nullptr)
        return;
    if (resetWheel)
        wheel.remainder = 0.0f;
    if (dragging)
    {
        // The flag is cleared before the call, so if a listener leads back here the same gesture
        // is not ended twice.
        dragging = false;
        parameter.endChangeGesture();
        if (safe == nullptr)
            return;
    }
    if (entry != nullptr && entry.get() != keep)
    {
        entry->getCoalescer().flush();
        if (safe == nullptr || entry == nullptr)
            return;
        entry->cancelEditing();
        if (safe == nullptr)
            return;
    }
    resetConsumed = false;
    pressed = false;
}

// Returns false if the cell was deleted on the way, and callers must then touch no member. The
// wheel remainder is kept, because mouseWheelMove calls this in the middle of a scroll and the
// part step left over still counts.
bool SoftCellComponent::beginInteraction()
{
    juce::Component::SafePointer<SoftCellComponent> safe (this);
    stopInteraction (nullptr, false);
    if (safe == nullptr)
        return false;
    if (onTouched)
        onTouched (parameter.getParameterID(), this);
    return safe != nullptr;
}

void SoftCellComponent::resetToDefault()
{
    if (!beginInteraction())
        return;
    // getDefaultValue is normalised, while the attachment takes real units, hence the conversion.
    // On a linear range of -12 to 12, a default of 0.5 is sent as 0.
    const float normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
    attachment.setValueAsCompleteGesture (parameter.convertFrom0to1 (normalised));
}

// Opens no gesture of its own, so the caller must already hold one, as mouseDrag does from
// mouseDown.
void SoftCellComponent::setNormalised (float normalised)
{
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}

//==============================================================================
void SoftCellComponent::mouseDown (const juce::MouseEvent& e)
{
    if (locked || !isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    juce::Component::SafePointer<SoftCellComponent> safe (this);
    if (!beginInteraction())
        return;
    // This has to follow beginInteraction, which clears pressed through stopInteraction.
    pressed = true;
    grabKeyboardFocus();
    coalescer.flush();
    if (safe == nullptr)
        return;
    if (vantor4::ui::isResetClick (e.mods))
    {
        resetToDefault();
        // Set after the reset, because resetToDefault runs stopInteraction and that would clear
        // it. The flag lets mouseUp swallow the release, so a reset click does not also toggle a
        // switch or open a menu.
        if (safe != nullptr)
            resetConsumed = true;
        return;
    }
    dragValue = parameter.getValue();
    lastMouse = e.position;
    if (!isSwitch (parameter) && !isChoice (parameter))
    {
        parameter.beginChangeGesture();
        if (safe != nullptr)
            dragging = true;
    }
}

void SoftCellComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    // The delta is taken from the previous event and not from the press, so changing to or from
    // fine mode during a drag alters the speed without making the value jump.
    const auto delta = e.position - lastMouse;
    lastMouse = e.position;
    const bool fine = vantor4::ui::isFineGesture (e.mods);
    const float factor = fine ? (float)feel.fineDragFactor : 1.0f;
    // Upward movement has a negative y and raises the value. At normal speed, 16 px up adds 16 /
    // 160 = 0.1, and so does 32 px to the right.
    dragValue = juce::jlimit (0.0f, 1.0f, dragValue + (delta.x / 320.0f - delta.y / 160.0f) * factor);
    // dragValue stays unsnapped and only the sent copy goes to a detent. Snapping the running
    // value itself would throw away small movements, and a slow drag could stick on one detent.
    float sent = dragValue;
    if (!fine && feel.snapGrid > 0.0)
        sent = parameter.convertTo0to1 ((float)feel.snapToDetent (parameter.convertFrom0to1 (dragValue)));
    setNormalised (sent);
}

void SoftCellComponent::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        // Both flags are cleared first and nothing is touched after endChangeGesture, so it does
        // no harm if that call deletes the cell.
        dragging = false;
        pressed = false;
        parameter.endChangeGesture();
        return;
    }
    if (resetConsumed)
    {
        resetConsumed = false;
        return;
    }
    if (!pressed)
        return;
    pressed = false;
    // Releasing outside the cell abandons the click, and so does a lock that arrived while the
    // button was down.
    if (!getLocalBounds().contains (e.getPosition()) || locked)
        return;
    if (isSwitch (parameter))
        attachment.setValueAsCompleteGesture (switchOn() ? 0.0f : 1.0f);
    else if (isChoice (parameter))
        showChoices();
}

// JUCE sends this after the second mouseUp, so the drag gesture from that press is already closed.
// Switches and choices are left out because their single clicks already act.
void SoftCellComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown() && isEnabled() && !isSwitch (parameter) &&
        !isChoice (parameter) && !locked)
        resetToDefault();
}

void SoftCellComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (!isEnabled() || locked || e.mods.isAnyMouseButtonDown())
        return;
    const auto time = e.eventTime.toMilliseconds();
    if (time == lastWheelTime)
        return; // the same event delivered again
    lastWheelTime = time;
    const int steps = wheel.stepsFor (details, time);
    // Movement too small for a whole step changes nothing yet, and the coalescer is only told to
    // stay open.
    if (steps == 0)
    {
        coalescer.keepOpen();
        return;
    }
    // beginInteraction flushes the coalescer, so it is skipped while a gesture is open. Steps in
    // quick succession can then share one gesture, and onTouched fires only for the first of them.
    if (coalescer.isGestureOpen() || beginInteraction())
        coalescer.nudge (steps, feel, e.mods.isShiftDown());
}

bool SoftCellComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false lets JUCE offer the key to parent components, so Ctrl and Alt shortcuts
    // still work while the cell has focus. Shift is let through because nudge takes it as an
    // argument.
    if (!isEnabled() || locked || mods.isCtrlDown() || mods.isAltDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        stopInteraction (nullptr, true);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (entry != nullptr)
            entry->beginEditing();
        else if (isChoice (parameter))
            showChoices();
        else if (isSwitch (parameter) && beginInteraction())
            attachment.setValueAsCompleteGesture (switchOn() ? 0.0f : 1.0f);
        return true;
    }
    int step = 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        step = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        step = -1;
    else
        return false;
    if (coalescer.isGestureOpen() || beginInteraction())
        coalescer.nudge (step, feel, mods.isShiftDown());
    return true;
}

void SoftCellComponent::mouseExit (const juce::MouseEvent&)
{
    juce::Component::SafePointer<SoftCellComponent> safe (this);
    coalescer.flush();
    if (safe != nullptr)
        wheel.remainder = 0.0f;
}

void SoftCellComponent::focusGained (FocusChangeType)
{
    repaint();
}

// Does much of what stopInteraction does but leaves the well alone, since focus may have just
// moved from the cell into that well and its edit must not be cancelled.
void SoftCellComponent::focusLost (FocusChangeType)
{
    juce::Component::SafePointer<SoftCellComponent> safe (this);
    coalescer.flush();
    if (safe == nullptr)
        return;
    wheel.remainder = 0.0f;
    if (dragging)
    {
        dragging = false;
        parameter.endChangeGesture();
        if (safe == nullptr)
            return;
    }
    pressed = false;
    repaint();
}

void SoftCellComponent::visibilityChanged()
{
    // isShowing also turns false when a parent is hidden, which isVisible alone would not reveal.
    if (!isVisible() || !isShowing())
        stopInteraction (nullptr, true);
}

void SoftCellComponent::enablementChanged()
{
    if (!isEnabled())
        stopInteraction (nullptr, true);
}

void SoftCellComponent::resized()
{
    // The well sits below the caption, and its size is held at zero or more for tiny cells. A 100
    // by 40 cell gives it 82 by 25.
    if (entry != nullptr)
        entry->setBounds (9, 14, std::max (0, getWidth() - 18), std::max (0, getHeight() - 15));
}

void SoftCellComponent::showChoices()
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter);
    if (choice == nullptr || !beginInteraction())
        return;
    juce::PopupMenu menu;
    const int current = (int)std::round (choice->getIndex());
    // Item ids start at 1 because JUCE reports 0 when a menu is dismissed. Picking the third
    // choice returns 3, which is sent as index 2.
    for (int i = 0; i < choice->choices.size(); ++i)
        menu.addItem (i + 1, choice->choices[i], true, i == current);
    // The menu is asynchronous and can outlive the cell, so its callback holds a SafePointer
    // instead of this.
    juce::Component::SafePointer<SoftCellComponent> safe (this);
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withParentComponent (getTopLevelComponent()),
        [safe] (int r)
        {
            if (safe != nullptr && r > 0)
                safe->attachment.setValueAsCompleteGesture ((float)(r - 1));
        });
}

//==============================================================================
juce::String SoftCellComponent::valueText() const
{
    // A lock wins over the kinds below. The callback is asked directly here, so the text can
    // change before refreshState has updated the cached flag.
    if (isLocked && isLocked())
        return lockedText ? lockedText() : juce::String();
    if (isSwitch (parameter))
        return switchOn() ? "ENGAGED" : "OFF";
    if (isChoice (parameter))
        return parameter.getCurrentValueAsText().substring (0, 24);
    return shortValueText (parameter.getParameterID(), parameter.convertFrom0to1 (parameter.getValue()));
}

void SoftCellComponent::paint (juce::Graphics& g)
{
    const float W = std::max (0.0f, (float)getWidth() - 1.0f), H = std::max (0.0f, (float)getHeight() - 1.0f);
    const bool on = switchOn();

    g.setColour (colours::wellFill);
    g.fillRoundedRectangle (0.5f, 0.5f, W, H, 3.0f);
    g.setGradientFill (
        juce::ColourGradient (blackAt (107), W / 2.0f + 0.5f, 0.5f, blackAt (0), W / 2.0f + 0.5f, 7.5f, false));
    g.fillRoundedRectangle (0.5f, 0.5f, W, 8.0f, 3.0f);
    g.setColour (whiteAt (15));
    g.fillRect (juce::Rectangle<float> (3.5f, H - 0.5f, W - 6.0f, 1.0f));

    // The stripe is brightest for an engaged switch or a running drag. At rest, switches and
    // choices are dimmer than continuous cells.
    const float stripe = on || dragging ? 0.95f : (isSwitch (parameter) || isChoice (parameter) ? 0.22f : 0.55f);
    g.setColour (withAlphaFraction (accent, stripe * glowLevel));
    g.fillRoundedRectangle (1.5f, 3.5f, 2.2f, H - 6.0f, 1.1f);

    // t is the text width, r the height shared by caption and value, and c the caption's part of
    // it. A 120 by 40 cell gives t = 95, r = 31 and c = 12. The switch lamp and the choice arrows
    // are placed from t and then reduce it, so they must be drawn before the text they make room
    // for.
    float t = std::max (0.0f, W - 24.0f);
    const float r = std::max (0.0f, H - 8.0f);
    const float c = std::min (r, 12.0f);

    if (isSwitch (parameter))
    {
        const float x0 = t + 6.5f, y0 = c / 2.0f + 1.5f;
        g.setColour (blackAt (153));
        g.fillRoundedRectangle (x0 - 1.2f, y0 - 1.2f, 8.4f, 8.4f, 1.6f);
        g.setColour (on ? accent : juce::Colour (0xff181d24));
        g.fillRoundedRectangle (x0, y0, 6.0f, 6.0f, 1.2f);
        g.setColour (whiteAt (on ? 128 : 20));
        g.fillRect (juce::Rectangle<float> (x0 + 1.0f, y0 + 1.0f, 4.0f, 1.0f));
        t -= std::min (t, 12.0f);
    }

    g.setFont (vantor4::glass::makeKernedFont (labelHeight, 0.08f, true));
    g.setColour (on ? colours::labelLit : colours::caption);
    g.drawText (label + (isStored && isStored() ? " / STORED" : ""), juce::Rectangle<float> (12.5f, 4.5f, t, c),
                juce::Justification::centredLeft, true);

    if (isChoice (parameter))
    {
        const float R = t + 12.5f;
        for (int k = 0; k < 2; ++k)
        {
            const float x = R - 28.0f + 13.0f * (float)k, y = c + 6.5f, bh = r - c - 5.0f;
            g.setColour (blackAt (89));
            g.fillRoundedRectangle (x, y, 11.0f, bh, 2.0f);
            g.setColour (whiteAt (13));
            g.fillRect (juce::Rectangle<float> (x + 1.5f, y + bh - 1.0f, 8.0f, 1.0f));
            const float cy = y + bh / 2.0f;
            juce::Path arrow;
            if (k == 0)
                arrow.addTriangle (x + 8.3f, cy - 3.2f, x + 8.3f, cy + 3.2f, x + 4.3f, cy);
            else
                arrow.addTriangle (x + 2.7f, cy - 3.2f, x + 2.7f, cy + 3.2f, x + 6.7f, cy);
            g.setColour (colours::labelLit);
            g.fillPath (arrow);
        }
        // In a choice cell 120 px wide, t falls from 95 to 65. The value then ends at 77.5, just
        // left of the first arrow box at 79.5.
        t -= std::min (t, 30.0f);
    }

    // A visible well shows the value itself, so text is drawn here only for cells without one or
    // while the lock hides it.
    const bool lockedNow = isLocked && isLocked();
    if (entry == nullptr || lockedNow)
    {
        g.setFont (vantor4::glass::makeKernedFont (12.0f, 0.04f, false));
        g.setColour (lockedNow ? colours::caption : colours::readout);
        g.drawText (valueText(), juce::Rectangle<float> (12.5f, c + 4.5f, t, r - c), juce::Justification::centredLeft,
                    true);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (accent);
        g.drawRoundedRectangle (0.5f, 0.5f, W, H, 3.0f, 1.0f);
    }
}
} // namespace daskel::hw
