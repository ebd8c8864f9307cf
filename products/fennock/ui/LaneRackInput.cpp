/*
 * Turns mouse, wheel and key events on the bus rows into selection, trim, solo and name changes.
 * Trim edits by drag, nudge, double click or typed entry all go through the shared gesture, while
 * solo and names go straight to the registry. A press first settles open text fields, then arms a
 * drag or a solo press, which mouseDrag and mouseUp carry on. Those stages are tied together by
 * slot handles, because a row's index may point to a different channel by the time the next event
 * arrives.
 */
#include "products/fennock/ui/LaneRack.h"

#include "products/fennock/FennockSummingAudioProcessor.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/ParseNumber.h"

#include <cmath>

// The TRACKS rows' mouse, wheel and keys, the exact trim entry and renaming.

namespace fennock
{
namespace
{
const char* const errorTooltip = "Invalid trim. Enter a number from -12 to +12 dB; Escape cancels.";

// Values that would round to zero become plain 0, so a trim of -0.004 dB reads 0.00 and not -0.00.
juce::String trimText (float db)
{
    return juce::String (std::abs (db) < 0.005f ? 0.0f : db, 2);
}
} // namespace

bool LaneRack::acting() const
{
    return isEnabled() && isShowing();
}

// An index outside the list clears the selection. The handle is stored instead of the index, so
// the selection stays with its channel when the rows shift.
void LaneRack::select (int i)
{
    selectedHandle = i >= 0 && i < laneCount() ? lanes[(size_t)i].handle : group::SlotHandle();
}

void LaneRack::mouseDown (const juce::MouseEvent& e)
{
    if (!acting() || kind != Kind::Bus || !e.mods.isLeftButtonDown())
        return;
    juce::Component::SafePointer<LaneRack> alive (this);

    commitRename();
    // A typed trim that cannot be committed stops the press here, so the user stays with the entry
    // instead of acting on another row.
    if (alive == nullptr || (trimEditor.isVisible() && !commitTrimEntry()))
        return;

    const int i = laneAt (e.position);
    if (i < 0)
        return;
    // The handle is taken before the focus change and the cancel, either of which can alter the
    // rack's state. The press goes on only if row i still holds the same valid channel.
    const auto handle = lanes[(size_t)i].handle;
    grabKeyboardFocus();
    if (!cancelInteractions() || indexOf (handle) != i || !registry().isValid (handle))
        return;

    select (i);
    const auto lane = laneBounds (i);
    // Solo is only armed here and toggles on release. The second press of a double click starts no
    // drag, since mouseDoubleClick uses it to reset the trim.
    if (soloSquare (lane).contains (e.position))
        soloPressHandle = handle;
    else if (valueBox (lane).contains (e.position))
        beginTrimEntry (i);
    else if (sliderTrack (lane).contains (e.position) && e.getNumberOfClicks() < 2)
    {
        if (gesture.begin (handle))
        {
            // The row is looked up again after the gesture has begun; if the channel has left the
            // list, the gesture is closed at once so it does not stay open without a drag.
            const int now = indexOf (handle);
            if (now < 0)
                gesture.end();
            else
            {
                dragIndex = now;
                dragHandle = handle;
                dragDb = gesture.startDb();
                dragLastX = e.position.x;
            }
        }
    }
    repaint();
}

void LaneRack::mouseDrag (const juce::MouseEvent& e)
{
    if (dragIndex < 0)
        return;
    // The drag is given up when its row now holds another channel or the gesture has ended, so
    // that movement cannot reach the wrong trim.
    if (dragIndex >= laneCount() || !sameHandle (lanes[(size_t)dragIndex].handle, dragHandle) ||
        !gesture.activeFor (dragHandle))
    {
        cancelInteractions();
        return;
    }

    const float length = sliderTrack (laneBounds (dragIndex)).getWidth();
    if (length <= 1.0f || e.position.x == dragLastX)
        return;

    const bool fine = vantor4::ui::isFineGesture (e.mods);
    const float f = fine ? (float)trimFeel().fineDragFactor : 1.0f;
    // The track's width covers 24 dB: on a 120 point track, 10 points of movement add 2 dB, or
    // that times the fine factor.
    dragDb = juce::jlimit (-12.0f, 12.0f, dragDb + (e.position.x - dragLastX) * 24.0f / length * f);
    dragLastX = e.position.x;
    // Only the value sent is snapped. dragDb keeps the raw position, so small movements still add
    // up while the output rests on a detent.
    gesture.setValue (fine ? dragDb : (float)trimFeel().snapToDetent (dragDb));
}

void LaneRack::mouseUp (const juce::MouseEvent& e)
{
    if (kind != Kind::Bus)
        return;
    // Copied before the cancel, so the armed solo press is still known afterwards.
    const auto pressed = soloPressHandle;
    if (!cancelInteractions())
        return;

    if (pressed.index >= 0)
    {
        const int i = indexOf (pressed);
        // The square is found from the lane's present row, and a release outside it drops the
        // press without toggling.
        if (i >= 0 && soloSquare (laneBounds (i)).contains (e.position))
            toggleSolo (i);
    }
    repaint();
}

void LaneRack::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!acting() || kind != Kind::Bus || !e.mods.isLeftButtonDown())
        return;
    const int i = laneAt (e.position);
    if (i < 0)
        return;
    const auto handle = lanes[(size_t)i].handle;
    const auto lane = laneBounds (i);

    if (sliderTrack (lane).contains (e.position))
    {
        if (!cancelInteractions())
            return;
        closeTrimEntry();
        if (gesture.begin (handle))
        {
            // A complete gesture with a single value puts the trim back to 0 dB.
            gesture.setValue (0.0f);
            gesture.end();
        }
    }
    else if (nameBlock (lane).contains (e.position) && !soloSquare (lane).contains (e.position))
        beginRename (i);
}

void LaneRack::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown() || renameEditor.isVisible() || trimEditor.isVisible())
        return;

    if (kind == Kind::Bus && e.mods.isAltDown())
    {
        const int i = laneAt (e.position);
        if (i >= 0 && trimBlock (laneBounds (i)).contains (e.position))
        {
            const auto handle = lanes[(size_t)i].handle;
            // Wheel movement gathered over one lane must not count towards a step on another, so
            // the accumulator starts afresh when the lane changes.
            if (!sameHandle (handle, wheelHandle))
            {
                wheel = {};
                wheelHandle = handle;
            }
            const int steps = wheel.stepsFor (w, e.eventTime.toMilliseconds());
            if (steps != 0)
                nudgeTrim (i, steps, e.mods.isShiftDown());
            else if (gesture.activeFor (handle) && !gesture.isHeld())
                gesture.touch();
            return;
        }
    }

    // Both axes are added, so a sideways wheel scrolls too; a deltaY of 0.5 lowers the target by
    // 60. Alt with the wheel also ends up here when the pointer is off the trim block.
    scrollTarget -= (w.deltaY + w.deltaX) * 120.0f;
    clampScroll();
}

void LaneRack::mouseExit (const juce::MouseEvent&)
{
    // A drag may leave the rack and go on; without one, leaving drops partial wheel movement and
    // ends the gesture.
    if (dragIndex >= 0)
        return;
    wheel = {};
    gesture.end();
}

// Returning false leaves the key to other handlers, as happens for Ctrl and Alt combinations and
// while a text field is open.
bool LaneRack::keyPressed (const juce::KeyPress& key)
{
    if (kind != Kind::Bus || !acting() || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown() ||
        renameEditor.isVisible() || trimEditor.isVisible())
        return false;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        cancelInteractions();
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        // With no lanes the arrow is passed on; with lanes it counts as used even if the cancel
        // fails and the selection stays put.
        if (lanes.empty() || !cancelInteractions())
            return !lanes.empty();
        const int current = selectedLane();
        int next = 0;
        // Selection stops at the first and last row and does not wrap; with nothing selected it
        // starts at row 0.
        if (current >= 0)
            next = juce::jlimit (0, laneCount() - 1, current + (key.isKeyCode (juce::KeyPress::upKey) ? -1 : 1));
        select (next);
        ensureVisible (next);
        repaint();
        return true;
    }

    const int i = selectedLane();
    if (i < 0)
        return false;
    const bool fine = key.getModifiers().isShiftDown();
    if (key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey))
    {
        nudgeTrim (i, key.isKeyCode (juce::KeyPress::leftKey) ? -1 : 1, fine);
        repaint();
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        beginTrimEntry (i);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::spaceKey))
    {
        toggleSolo (i);
        repaint();
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::F2Key))
    {
        beginRename (i);
        return true;
    }
    return false;
}

void LaneRack::focusGained (FocusChangeType)
{
    if (selectedLane() < 0 && !lanes.empty())
        select (0);
    repaint();
}

void LaneRack::focusLost (FocusChangeType)
{
    if (cancelInteractions())
        repaint();
}

//==============================================================================
void LaneRack::toggleSolo (int i)
{
    const auto& lane = lanes[(size_t)i];
    registry().setPeerSolo (lane.handle, laneSlot (lane).solo.load() == 0);
}

void LaneRack::nudgeTrim (int i, int steps, bool fine)
{
    const auto handle = lanes[(size_t)i].handle;
    // An active gesture holds the newest value, so quick repeated steps build on it and not on the
    // lane's copy.
    float value = gesture.activeFor (handle) ? gesture.valueDb() : lanes[(size_t)i].trimDb;
    const auto& feel = trimFeel();
    const double step = fine ? feel.fineStep : feel.step;
    for (int n = 0; n < std::abs (steps); ++n)
    {
        // Steps follow a grid counted from the reference: with 0.5 dB steps from 0, one step up
        // from 1.0 dB goes from index 2 to 3, which is 1.5 dB.
        const double index = vantor4::ui::nextGridIndex ((value - feel.reference) / step, steps > 0 ? 1 : -1);
        value = juce::jlimit (-12.0f, 12.0f, (float)(feel.reference + index * step));
    }

    // The gesture is not ended here, so the next step can continue from its value.
    if (gesture.beginNudge (handle))
    {
        gesture.setValue (value);
        gesture.touch();
    }
}

void LaneRack::beginTrimEntry (int i)
{
    juce::Component::SafePointer<LaneRack> alive (this);
    if (!cancelInteractions())
        return;
    cancelRename();
    closeTrimEntry();
    ensureVisible (i);

    const auto handle = lanes[(size_t)i].handle;
    float db = 0.0f;
    if (!registry().peerTrimDb (handle, db) || alive == nullptr)
        return;

    trimEntryHandle = handle;
    // Kept so that commitTrimEntry can tell an untouched field from an edited one.
    trimEntryText = trimText (db);
    trimEditor.setText (trimEntryText, false);
    trimEditor.setVisible (true);
    placeEditors();
    trimEditor.grabKeyboardFocus();
    trimEditor.selectAll();
}

// Returns true when nothing is open or the entry is settled, and false when the channel is gone,
// the text is refused or the gesture cannot begin.
bool LaneRack::commitTrimEntry()
{
    if (!trimEditor.isVisible())
        return true;

    const auto handle = trimEntryHandle;
    if (!registry().isValid (handle))
    {
        closeTrimEntry();
        return false;
    }

    const auto text = trimEditor.getText();
    // Untouched text writes nothing. The field shows two decimals, so committing it would turn a
    // trim of 1.234 dB into 1.23.
    if (text == trimEntryText)
    {
        closeTrimEntry();
        return true;
    }

    const auto number = vantor4::ui::parseNumber (text, "dB");
    // Out-of-range numbers are refused, not clamped, and the field stays open with its error
    // shown.
    if (!number.has_value() || *number < -12.0f || *number > 12.0f)
    {
        rejectedText = text;
        setTrimEntryError (true);
        return false;
    }

    closeTrimEntry();
    if (!gesture.begin (handle))
        return false;
    gesture.setValue (*number);
    gesture.end();
    repaint();
    return true;
}

void LaneRack::closeTrimEntry()
{
    trimEntryHandle = {};
    trimEditor.setVisible (false);
    setTrimEntryError (false);
}

void LaneRack::setTrimEntryError (bool on)
{
    trimEntryError = on;
    trimEditor.setColour (juce::TextEditor::outlineColourId, on ? palette::error : palette::track);
    trimEditor.setColour (juce::TextEditor::focusedOutlineColourId, on ? palette::error : palette::busAccent);
    trimEditor.setTooltip (on ? errorTooltip : trimTooltip);
    if (!on)
        rejectedText = {};
}

void LaneRack::beginRename (int i)
{
    if (!cancelInteractions())
        return;
    closeTrimEntry();
    cancelRename();
    ensureVisible (i);
    renameHandle = lanes[(size_t)i].handle;
    renameEditor.setText (lanes[(size_t)i].name, false);
    renameEditor.setVisible (true);
    placeEditors();
    renameEditor.grabKeyboardFocus();
    renameEditor.selectAll();
}

void LaneRack::commitRename()
{
    if (!renameEditor.isVisible())
        return;
    const auto text = renameEditor.getText().trim();
    // Text and handle are copied first because cancelRename clears the handle. Hiding the field
    // before the registry call also makes a nested commitRename return at its visibility check.
    const auto handle = renameHandle;
    cancelRename();
    registry().renamePeer (handle, text.toRawUTF8());
}

void LaneRack::cancelRename()
{
    renameHandle = {};
    renameEditor.setVisible (false);
}
} // namespace fennock
