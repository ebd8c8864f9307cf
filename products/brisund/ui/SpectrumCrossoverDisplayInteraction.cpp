/*
 * Turns pointer, wheel and key input on the spectrum display into edits of crossover frequencies,
 * band thresholds and the solo and mute switches. A hit test names what lies under the pointer,
 * and that result decides the cursor, the tooltip and the edit. A press on a line opens one undo
 * transaction and one parameter gesture, which the drag feeds and the release ends, while wheel
 * and arrow steps go through a shared coalescer instead. Calls that reach parameters or callbacks
 * may destroy the display, so many handlers hold a SafePointer and test it before touching members
 * again.
 */
#include "products/brisund/ui/SpectrumCrossoverDisplay.h"

#include "products/brisund/ui/EditorTexts.h"

namespace mbcui
{
using spectrum::Hit;

namespace
{
bool plainLeftPress (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown();
}

// Wraps a one-off change in its own begin and end, so the host sees a complete gesture. The value
// is normalised, 0 to 1, not in Hz or dB.
void setAsGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace

void SpectrumCrossoverDisplay::mouseMove (const juce::MouseEvent& e)
{
    // Moving within the same target returns early, so a repaint happens only when the hovered item
    // changes.
    const auto hit = hitTestAt (e.position);
    if (hit == hover)
        return;

    hover = hit;
    if (hit.kind == Hit::crossover)
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else if (hit.kind == Hit::threshold)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SpectrumCrossoverDisplay::mouseExit (const juce::MouseEvent&)
{
    hover = {};
    repaint();
}

void SpectrumCrossoverDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (!plainLeftPress (e))
        return;

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    // The hit is taken before open value entries are closed, so it describes what was under the
    // pointer at the moment of the press.
    const auto hit = hitTestAt (e.position);
    closeValueEntries();
    if (safe == nullptr)
        return;
    grabKeyboardFocus();
    lastMouse = e.position;

    const int i = hit.index;
    switch (hit.kind)
    {
    case Hit::crossover:
        selectedCrossover = i;
        // Without an attachment the crossover is still selected, but no drag starts and no gesture
        // is left open.
        if (auto& attachment = crossoverAttachments[(size_t)i])
        {
            drag = hit;
            // The transaction starts before the gesture, so the whole drag lands in one undo step.
            undoManager.beginNewTransaction ("Crossover");
            pressGestureOpen = true;
            attachment->beginGesture();
            // The drag starts from the line's own position, not the pointer's. A press a few
            // pixels beside the line therefore doesn't make it jump.
            dragX = plot().xOfFrequency (raw (rawCrossover + i));
            dragY = e.position.y;
        }
        break;

    case Hit::threshold:
        if (!bandOn (i))
            break;
        selectBand (i);
        if (safe == nullptr)
            return;
        // The callback is copied to a local first, so the callable stays alive while it runs even
        // if it destroys the display that owns the member.
        if (const auto touched = onThresholdTouched)
            touched (i);
        if (safe == nullptr)
            return;
        if (auto& attachment = thresholdAttachments[(size_t)i])
        {
            drag = hit;
            undoManager.beginNewTransaction ("Threshold");
            pressGestureOpen = true;
            attachment->beginGesture();
            dragX = e.position.x;
            dragY = plot().yOfLevel (raw (rawThreshold + i));
        }
        break;

    case Hit::solo:
        toggleSwitch (rawSolo, i, "Solo");
        break;

    case Hit::mute:
        toggleSwitch (rawMute, i, "Mute");
        break;

    case Hit::band:
        selectBand (i);
        break;

    case Hit::nothing:
        break;
    }
}

void SpectrumCrossoverDisplay::toggleSwitch (int rawBase, int band, const char* undoName)
{
    // rawBase picks the parameter array as well as the raw value read below, so it must be rawSolo
    // or rawMute; any other base would be treated as mute.
    auto* parameter = (rawBase == rawSolo ? soloParameters : muteParameters)[(size_t)band];
    if (parameter == nullptr)
        return;
    undoManager.beginNewTransaction (undoName);
    // Values above 0.5 count as on, so a raw 1 is written as 0 and a raw 0 as 1.
    setAsGesture (*parameter, raw (rawBase + band) > 0.5f ? 0.0f : 1.0f);
}

void SpectrumCrossoverDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (drag.kind != Hit::crossover && drag.kind != Hit::threshold)
        return;

    // Shift gives quarter speed: 8 pixels of pointer travel move the line by 2. Adding up
    // increments, rather than measuring from the press point, lets Shift change in mid-drag
    // without a jump.
    const float factor = e.mods.isShiftDown() ? 0.25f : 1.0f;
    dragX += (e.position.x - lastMouse.x) * factor;
    dragY += (e.position.y - lastMouse.y) * factor;
    lastMouse = e.position;

    const auto p = plot();
    const int i = drag.index;
    if (drag.kind == Hit::crossover)
    {
        const auto window = windowOf (i);
        if (window.isEmpty())
            return;
        // The running position itself is clamped, so overshoot isn't stored and the line moves
        // back as soon as the pointer turns round. The frequency is limited again below, after the
        // conversion from pixels.
        dragX = juce::jlimit (p.xOfFrequency (window.low), p.xOfFrequency (window.high), dragX);
        if (auto& attachment = crossoverAttachments[(size_t)i])
            attachment->setValueAsPartOfGesture (window.limit (p.frequencyAtX (dragX)));
    }
    else
    {
        dragY = juce::jlimit (p.yOfLevel (0.0f), p.yOfLevel (spectrum::floorDb), dragY);
        // The height is mapped linearly onto 66 dB starting at -60: the bottom gives -60, halfway
        // gives -27 and the very top +6. The last clamp keeps what is sent between -60 and 0.
        const float v = juce::jlimit (0.0f, 1.0f, (p.height - dragY) / std::max (p.height, 1.0f));
        double level = 66.0 * v - 60.0;
        // Detents apply only without Shift, so a fine drag can settle on values between them.
        if (!e.mods.isShiftDown())
            level = thresholdFeel.snapToDetent (level);
        if (auto& attachment = thresholdAttachments[(size_t)i])
            attachment->setValueAsPartOfGesture ((float)juce::jlimit (-60.0, 0.0, level));
    }
    repaint();
}

void SpectrumCrossoverDisplay::mouseUp (const juce::MouseEvent&)
{
    endPressGesture();
}

void SpectrumCrossoverDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    const auto hit = hitTestAt (e.position);
    if (hit.kind == Hit::crossover)
        openCrossoverEntry (hit.index);
    else if (hit.kind == Hit::threshold && bandOn (hit.index))
        resetThreshold (hit.index);
}

void SpectrumCrossoverDisplay::resetThreshold (int band)
{
    auto* parameter = thresholdParameters[(size_t)band];
    if (parameter == nullptr)
        return;

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    // getDefaultValue() is normalised, so it is converted to the parameter's own units, which the
    // attachment and yOfLevel() work in.
    const float d = parameter->convertFrom0to1 (parameter->getDefaultValue());
    undoManager.beginNewTransaction ("Reset threshold");

    // With a press gesture still open on this band, the default is sent through that gesture
    // rather than nesting a second one inside it. dragY then moves to the default, so a continued
    // drag goes on from there.
    if (pressGestureOpen && drag.kind == Hit::threshold && drag.index == band)
    {
        if (auto& attachment = thresholdAttachments[(size_t)band])
            attachment->setValueAsPartOfGesture (d);
        if (safe != nullptr)
            dragY = plot().yOfLevel (d);
    }
    else
    {
        // The coalescer used by wheel and key steps is flushed before this reset opens a gesture
        // of its own.
        coalescer.flush();
        if (safe == nullptr)
            return;
        if (const auto touched = onThresholdTouched)
            touched (band);
        if (safe == nullptr)
            return;
        setAsGesture (*parameter, parameter->convertTo0to1 (d));
    }
    if (safe != nullptr)
        repaint();
}

void SpectrumCrossoverDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    const auto hit = hitTestAt (e.position);
    // Wheel moves away from the lines, or with a mouse button held, go to the base class, which
    // offers them to the parent, so an enclosing view can still scroll.
    if ((hit.kind != Hit::crossover && hit.kind != Hit::threshold) || e.mods.isAnyMouseButtonDown())
    {
        juce::Component::mouseWheelMove (e, details);
        return;
    }

    const auto time = e.eventTime.toMilliseconds();
    // An event with the same millisecond stamp as the last one is dropped, so one delivered twice
    // steps once.
    if (time == lastWheelTime)
        return;
    lastWheelTime = time;

    const int steps = wheel.stepsFor (details, time);
    // A small movement may not add up to a step yet; the coalescer is told to stay open so that
    // the run of wheel events isn't split.
    if (steps == 0)
    {
        coalescer.keepOpen();
        return;
    }

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    endPressGesture();
    if (safe == nullptr)
        return;

    if (hit.kind == Hit::crossover)
        stepCrossover (hit.index, steps, e.mods.isShiftDown());
    else if (bandOn (hit.index))
        stepThreshold (hit.index, steps, e.mods.isShiftDown());
    else
        return;

    if (safe != nullptr)
    {
        // The wheeled line stays highlighted even if the step moved it out from under the pointer.
        hover = hit;
        repaint();
    }
}

void SpectrumCrossoverDisplay::stepCrossover (int index, int steps, bool fine)
{
    selectedCrossover = index;
    auto* parameter = crossoverParameters[(size_t)index];
    const auto window = windowOf (index);
    if (parameter != nullptr && !window.isEmpty())
    {
        double value = raw (rawCrossover + index);
        const int direction = steps > 0 ? 1 : -1;
        // Steps are taken one at a time because each starts from the value the previous one
        // reached on the grid; three notches make three passes, all held inside the window.
        for (int n = std::abs (steps); n > 0; --n)
            value = vantor4::ui::stepOnGrid (value, direction, crossoverFeel, fine, window.low, window.high);

        juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
        coalescer.setParameter (parameter);
        coalescer.setValue ((float)value);
        if (safe == nullptr)
            return;
    }
    // Reached even when no step was possible, since the selected crossover may have changed.
    dirty = true;
    dirtyTicks = 0;
    keyChanged = true;
}

void SpectrumCrossoverDisplay::stepThreshold (int band, int steps, bool fine)
{
    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    // The touch callback runs before the parameter is read, so the step starts from whatever value
    // the callback leaves behind.
    if (const auto touched = onThresholdTouched)
        touched (band);
    if (safe == nullptr)
        return;

    auto* parameter = thresholdParameters[(size_t)band];
    if (parameter == nullptr)
        return;

    double value = raw (rawThreshold + band);
    const int direction = steps > 0 ? 1 : -1;
    for (int n = std::abs (steps); n > 0; --n)
        value = vantor4::ui::stepOnGrid (value, direction, thresholdFeel, fine, -60.0, 0.0);
    coalescer.setParameter (parameter);
    coalescer.setValue ((float)value);
}

bool SpectrumCrossoverDisplay::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        closeValueEntries();
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        openCrossoverEntry (selectedCrossover);
        return true;
    }

    // Mouse buttons are removed before the comparison, so a held button doesn't block the arrows.
    // Other modifiers make the key fall through to the caller as unhandled.
    const auto mods = key.getModifiers().withoutMouseButtons();
    const bool plainOrShift =
        mods == juce::ModifierKeys() || mods == juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    int direction = 0;
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        direction = -1;
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        direction = 1;
    if (direction == 0 || !plainOrShift)
        return false;

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    endPressGesture();
    // The key still counts as handled when ending the gesture destroyed the display.
    if (safe == nullptr)
        return true;
    stepCrossover (selectedCrossover, direction, mods.isShiftDown());
    if (safe != nullptr)
        repaint();
    return true;
}

juce::String SpectrumCrossoverDisplay::getTooltip()
{
    // Bands are indexed from zero but the tips take numbers from one, so index 2 becomes 3.
    const int band = hover.index + 1;
    switch (hover.kind)
    {
    case Hit::crossover:
        return texts::crossoverTip;
    case Hit::threshold:
        return texts::thresholdLineTip (band);
    case Hit::solo:
        return texts::soloTip (band);
    case Hit::mute:
        return texts::muteTip (band);
    case Hit::band:
        return texts::bandAreaTip (band);
    case Hit::nothing:
        break;
    }
    return {};
}
} // namespace mbcui
