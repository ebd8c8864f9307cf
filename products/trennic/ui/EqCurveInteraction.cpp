/*
 * Turns presses, drags, wheel turns and keys on the graph into band edits written to host
 * parameters. Band state is read through the handle table, while writes look the parameter up by
 * band and suffix. Single edits open a named undo transaction first and then write through
 * setBandValue or setBandFlag, which wrap each write in its own host gesture. A drag instead keeps
 * the "freq" and "gain" gestures open from the first real movement until release, and wheel steps
 * go through the coalescer. The drag handlers share dragged, gestureBand, dragOffset and
 * accumulated, so an edit that ends a drag early must reset them too.
 */
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/EqCurve.h"
#include "products/trennic/ui/GraphGeometry.h"

namespace corla::ui
{
namespace
{
using vantor4::ui::FeelSpec;

const FeelSpec qFeel{ FeelSpec::logRatio, 1.12, 1.025, 1.0, 0.1, 0.0, 0.15, 0.0, 0.0, true, 0.707 };
// Serves two wheel targets, "gain" and "dynRange", so a change here alters both.
const FeelSpec gainFeel{ FeelSpec::offset, 1.0, 0.1, 0.0, 0.1, 1.0, 0.15, 0.0, 0.35, true, 0.0 };

// JUCE maps this to Cmd on macOS and to Ctrl on Windows and Linux.
bool isCmd (juce::ModifierKeys m) noexcept
{
    return m.isCommandDown();
}
} // namespace

// The band is limited to the valid slots, so -1 resolves to band 0: callers must rule out "no
// band" themselves. An unknown suffix gives null, which callers check.
juce::RangedAudioParameter* EqCurve::bandParameter (int band, const char* suffix) const
{
    return state.getParameter (bandParamId (juce::jlimit (0, numBands - 1, band), suffix));
}

// Takes the value in the parameter's own units, limits it to the range, snaps it and only then
// converts it to the host's 0..1. A step past either end therefore stops at the end. It opens no
// transaction, so callers can group several writes into one undo step.
void EqCurve::setBandValue (int band, const char* suffix, float value)
{
    if (auto* p = bandParameter (band, suffix))
    {
        const auto& range = p->getNormalisableRange();
        p->beginChangeGesture();
        p->setValueNotifyingHost (
            range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, value))));
        p->endChangeGesture();
    }
}

void EqCurve::setBandFlag (int band, const char* suffix, bool on)
{
    if (auto* p = bandParameter (band, suffix))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (on ? 1.0f : 0.0f);
        p->endChangeGesture();
    }
}

void EqCurve::beginTransaction (const juce::String& name)
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction (name);
}

int EqCurve::addBandAt (juce::Point<float> p, bool dynamic)
{
    const int band = firstFreeBand (handles);
    // Checked before the transaction opens, so a full graph leaves no "Add band" step behind.
    if (band < 0)
        return -1;
    beginTransaction ("Add band");
    const auto w = (float)getWidth(), h = (float)getHeight();
    // removeBand itself only clears "active", so a reused slot can still hold earlier settings;
    // the writes below replace them.
    setBandValue (band, "freq", (float)graph::displayFrequency (graph::frequencyAtX (p.x, w), sampleRate));
    setBandValue (band, "gain", graph::gainAtY (p.y, 0.0f, h, range));
    setBandValue (band, "q", 0.707f);
    setBandValue (band, "type", 0.0f);
    setBandValue (band, "slope", 0.0f);
    setBandValue (band, "channel", 0.0f);
    setBandFlag (band, "dyn", dynamic);
    setBandValue (band, "dynSource", 0.0f);
    setBandFlag (band, "on", true);
    setBandFlag (band, "active", true); // last, so the band appears fully set up
    selectBand (band);
    return band;
}

void EqCurve::removeBand (int band)
{
    // The band can vanish in mid drag, for instance by the Delete key. Its gestures are closed
    // here, and clearing dragged makes later mouseDrag calls return at once.
    if (band == dragged || band == gestureBand)
    {
        endDragGestures();
        dragged = -1;
        dragStarted = false;
    }
    beginTransaction ("Remove band");
    setBandFlag (band, "active", false);
    if (onBandRemoved)
        onBandRemoved (band);

    if (band == selected)
    {
        // Searches outwards for the nearest active band, the lower one winning a tie: removing 5
        // with 3 and 7 active selects 3. With none left, next stays -1 and the callback receives
        // -1.
        int next = -1;
        for (int d = 1; d < numBands && next < 0; ++d)
        {
            if (band - d >= 0 && isBandActive (handles, band - d))
                next = band - d;
            else if (band + d < numBands && isBandActive (handles, band + d))
                next = band + d;
        }
        selected = next;
        if (onBandSelected)
            onBandSelected (selected);
    }
    repaint();
}

void EqCurve::toggleBand (int band)
{
    if (band < 0 || !isBandActive (handles, band))
        return;
    beginTransaction ("Toggle band");
    setBandFlag (band, "on", !isBandOn (handles, band));
}

void EqCurve::nudgeSelected (int dx, int dy, juce::ModifierKeys m)
{
    if (selected < 0 || !isBandActive (handles, selected))
        return;
    const float gainStep = m.isShiftDown() ? 0.1f : isCmd (m) ? 3.0f : 0.5f;
    const double ratio = m.isShiftDown() ? 1.0005 : isCmd (m) ? 1.0595 : 1.0059;
    beginTransaction ("Nudge band");
    const auto& h = handles.band (selected);
    if (dy != 0)
        setBandValue (selected, "gain", readRaw (h.gain) + (float)dy * gainStep);
    // Frequency moves by a ratio, so steps are even on the logarithmic axis: 1000 Hz goes to
    // 1005.9 Hz, and a step left divides by the same ratio.
    if (dx != 0)
        setBandValue (selected, "freq",
                      (float)graph::displayFrequency (readRaw (h.freq) * std::pow (ratio, dx), sampleRate));
}

void EqCurve::cycleSelection (int step)
{
    juce::Array<int> active;
    for (int b = 0; b < numBands; ++b)
        if (isBandActive (handles, b))
            active.add (b);
    if (active.isEmpty())
        return;
    const int count = active.size();
    const int position = juce::jmax (0, active.indexOf (selected));
    // The remainder of a negative number is negative in C++, hence the added count. With three
    // active bands, position 0 and step -1: -1 % 3 is -1, plus 3 is 2, the last band.
    selected = active[(count + (step + position) % count) % count];
    if (onBandSelected)
        onBandSelected (selected);
    repaint();
}

void EqCurve::openValueBubble (int band)
{
    if (!isBandActive (handles, band))
        return;
    if (bubble == nullptr)
    {
        bubble = std::make_unique<BandValueBubble> (state, handles, undoManager);
        addChildComponent (*bubble);
    }
    bubble->showForBand (band, displayNodePosition (band), getLocalBounds().toFloat());
}

void EqCurve::beginDragGestures (int band)
{
    // Closes a gesture still open, so each begin gets its matching end.
    endDragGestures();
    for (const char* suffix : { "freq", "gain" })
        if (auto* p = bandParameter (band, suffix))
            p->beginChangeGesture();
    gestureBand = band;
}

void EqCurve::endDragGestures()
{
    if (gestureBand < 0)
        return;
    for (const char* suffix : { "freq", "gain" })
        if (auto* p = bandParameter (gestureBand, suffix))
            p->endChangeGesture();
    gestureBand = -1;
}

void EqCurve::mouseDown (const juce::MouseEvent& e)
{
    readoutShown = false;
    coalescer.flush();
    if (bubble != nullptr && bubble->isVisible())
    {
        bubble->dismiss();
        return;
    }
    if (e.mods.isPopupMenu())
    {
        showBandMenu (hitTestBand (e.position), e.position);
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;

    const int band = hitTestBand (e.position);
    if (band < 0)
    {
        dragged = -1;
        return;
    }
    // Shift+Alt is let through because it means a drag with locked frequency.
    if (e.mods.isAltDown() && !e.mods.isShiftDown())
    {
        selectBand (band);
        toggleBand (band);
        return;
    }
    dragged = band;
    // Keeps the grab point: a node at x 200 pressed at 204 has offset -4, so a pointer at 214 puts
    // it at 210 rather than jumping.
    dragOffset = nodePosition (band) - e.position;
    lastPointer = accumulated = e.position;
    dragStarted = false;
    // The transaction waits for real movement, so a plain click adds no undo step.
    transactionToOpen = true;
    selectBand (band);
}

void EqCurve::mouseDrag (const juce::MouseEvent& e)
{
    if (dragged < 0)
        return;
    if (!dragStarted)
    {
        if (!e.mouseWasDraggedSinceMouseDown())
            return;
        if (transactionToOpen)
            beginTransaction ("Move band");
        transactionToOpen = false;
        beginDragGestures (dragged);
        dragStarted = true;
    }
    dragBandTo (dragged, e);
}

// Writes without gestures of its own, so beginDragGestures must have run, and dragOffset,
// accumulated and lastPointer must be set.
void EqCurve::dragBandTo (int band, const juce::MouseEvent& e)
{
    const float factor = isCmd (e.mods) ? 0.25f : 1.0f;
    // Only new travel is scaled, so pressing Cmd in mid drag never jumps: 40 more pixels add 10.
    // Travel beyond a parameter's limit still accumulates, and the node waits there until the
    // pointer has come back.
    accumulated += (e.position - lastPointer) * factor;
    lastPointer = e.position;

    const bool lockGain = e.mods.isShiftDown() && !e.mods.isAltDown();
    const bool lockFreq = e.mods.isShiftDown() && e.mods.isAltDown();
    const auto w = (float)getWidth(), h = (float)getHeight();
    const auto node = nodePosition (band);

    const auto write = [this, band] (const char* suffix, float value)
    {
        if (auto* p = bandParameter (band, suffix))
        {
            const auto& r = p->getNormalisableRange();
            p->setValueNotifyingHost (r.convertTo0to1 (r.snapToLegalValue (juce::jlimit (r.start, r.end, value))));
        }
    };

    // Cancels the travel along the locked axis, so releasing the keys resumes from the node's
    // present place.
    if (lockFreq)
        accumulated.x = node.x - dragOffset.x;
    else
        write ("freq",
               (float)graph::displayFrequency (graph::frequencyAtX (dragOffset.x + accumulated.x, w), sampleRate));

    if (lockGain)
    {
        accumulated.y = node.y - dragOffset.y;
        return;
    }
    double g = graph::gainAtY (dragOffset.y + accumulated.y, 0.0f, h, range);
    // Snapping changes only the written gain, not accumulated, so it doesn't build up over a drag.
    if (!isCmd (e.mods))
        g = vantor4::ui::snapToDetent (g, 1.0, 0.15, 0.0, 0.35);
    write ("gain", (float)g);
}

void EqCurve::mouseUp (const juce::MouseEvent&)
{
    endDragGestures();
    dragged = -1;
    dragStarted = false;
}

void EqCurve::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    const int band = hitTestBand (e.position);
    if (band < 0)
    {
        const int added = addBandAt (e.position, e.mods.isAltDown());
        if (added < 0)
            return;
        // The new band follows the pointer until release, inside the "Add band" step.
        dragged = added;
        dragOffset = {};
        lastPointer = accumulated = e.position;
        beginDragGestures (added);
        dragStarted = true;
        transactionToOpen = false;
        return;
    }
    dragged = -1;
    dragStarted = false;
    openValueBubble (band);
}

void EqCurve::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // The band under the pointer comes first, then the selected one.
    int band = hitTestBand (e.position);
    if (band < 0)
        band = selected;
    if (band < 0 || !isBandActive (handles, band))
        return;

    const char* suffix = "q";
    const FeelSpec* feel = &qFeel;
    pendingWheelName = "Change Q";
    // Alt is tested before Cmd, so holding both changes the dynamic range. On a band that isn't
    // dynamic, Alt makes the wheel do nothing rather than fall back to Q.
    if (e.mods.isAltDown())
    {
        if (!isBandDynamic (handles, band))
            return;
        suffix = "dynRange", feel = &gainFeel, pendingWheelName = "Change dynamic range";
    }
    else if (isCmd (e.mods))
    {
        suffix = "gain", feel = &gainFeel, pendingWheelName = "Change gain";
    }

    auto* target = bandParameter (band, suffix);
    if (target == nullptr)
        return;
    coalescer.setParameter (target);
    // An event may yield no whole step; it then calls keepOpen instead of changing the value.
    const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    if (steps != 0)
        coalescer.nudge (steps, *feel, e.mods.isShiftDown());
    else
        coalescer.keepOpen();
}

// Returning false lets JUCE offer the key to the parent component, so only keys acted on here
// return true. Tab is the exception: it is consumed even with no active band.
bool EqCurve::keyPressed (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    const int code = key.getKeyCode();
    const bool isZ = code == 'Z' || code == 'z', isY = code == 'Y' || code == 'y';
    if (m.isCommandDown() && (isZ || isY) && undoManager != nullptr)
    {
        if (isZ && !m.isShiftDown())
            undoManager->undo();
        else
            undoManager->redo();
        repaint();
        return true;
    }
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        if (selected < 0 || !isBandActive (handles, selected))
            return false;
        removeBand (selected);
        return true;
    }
    if (code == juce::KeyPress::tabKey)
    {
        cycleSelection (m.isShiftDown() ? -1 : 1);
        repaint();
        return true;
    }
    // Escape works in stages: it closes a visible bubble first, clears the selection on the next
    // press, and is passed on after that.
    if (code == juce::KeyPress::escapeKey)
    {
        if (bubble != nullptr && bubble->isVisible())
            bubble->dismiss();
        else if (selected >= 0)
            selectBand (-1);
        else
            return false;
        return true;
    }
    const struct
    {
        int key, dx, dy;
    } arrows[] = { { juce::KeyPress::leftKey, -1, 0 },
                   { juce::KeyPress::rightKey, 1, 0 },
                   { juce::KeyPress::upKey, 0, 1 },
                   { juce::KeyPress::downKey, 0, -1 } };
    for (const auto& a : arrows)
        if (code == a.key)
        {
            nudgeSelected (a.dx, a.dy, m);
            return true;
        }
    return false;
}
} // namespace corla::ui
