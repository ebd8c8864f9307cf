/*
 * Turns pointer, wheel and key events into changes of the band's two edges. A hit test names the
 * target under the pointer: one edge, the whole band or none. hoverTarget drives the cursor and
 * highlight, dragTarget the drag under way, and keyTarget what the keys act on. Closing editors,
 * taking focus and setting values are treated as calls that may delete the component, so a
 * SafePointer or a returned flag is checked before members are touched again.
 */
#include "products/sibbet/ui/EssAnalyzer.h"

// The band's pointer, wheel and key handling.
namespace sibbet::ui
{
namespace
{
bool isLeftOnly (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown();
}
} // namespace

int EssAnalyzer::targetUnder (juce::Point<float> position) const
{
    const auto p = plot();
    return analyzer::targetAt (p, position.x, position.y, p.xOf (bandLo()), p.xOf (bandHi()));
}

void EssAnalyzer::updateCursor()
{
    if (hoverTarget == analyzer::band)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (hoverTarget == analyzer::none)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void EssAnalyzer::mouseMove (const juce::MouseEvent& e)
{
    const int t = targetUnder (e.position);
    if (t == hoverTarget)
        return;
    hoverTarget = t;
    updateCursor();
    repaint();
}

void EssAnalyzer::mouseExit (const juce::MouseEvent&)
{
    if (hoverTarget == analyzer::none)
        return;
    hoverTarget = analyzer::none;
    repaint();
}

void EssAnalyzer::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || !isLeftOnly (e))
        return;

    // Hit-tested before the editors close, so the press counts for what lay under the pointer when
    // it landed, whatever closing them does to the band.
    const int t = targetUnder (e.position);
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    if (!closeEntryEditors())
        return;

    keyTarget = t;
    showEntries (t != analyzer::none);
    layoutEntries();
    if (t == analyzer::none)
        return;

    grabKeyboardFocus();
    if (safe == nullptr)
        return;
    // Set only after the focus grab has returned with the component still alive, since focus
    // changes run callbacks that may delete it.
    dragTarget = t;
    beginDrag (e.position.x);
}

void EssAnalyzer::mouseDrag (const juce::MouseEvent& e)
{
    if (dragTarget == analyzer::none || !e.mods.isLeftButtonDown())
        return;

    // Travel is summed step by step, so pressing or releasing Shift midway changes the speed from
    // there on without a jump: 40 px plain and then 40 px with Shift make 50.
    const float dx = e.position.x - dragLastX;
    if (dx == 0.0f)
        return;
    dragAccumX += dx * (e.mods.isShiftDown() ? 0.25f : 1.0f);
    dragLastX = e.position.x;

    // One gesture for the whole drag.
    for (auto& c : coalescers)
        c.setIdleTimeout (vantor4::ui::GestureCoalescer::kNeverIdle);

    juce::Component::SafePointer<EssAnalyzer> safe (this);
    // The ratio covers the whole travel and is applied to the edges as they stood at the start, so
    // rounding does not build up from one event to the next.
    const double ratio = analyzer::dragRatio (dragAccumX - dragStartX, plot().width);
    if (dragTarget == analyzer::band)
        scaleBand (dragStartLo, dragStartHi, ratio);
    else
        setEdge (dragTarget, (dragTarget == analyzer::lowEdge ? dragStartLo : dragStartHi) * ratio);
    if (safe != nullptr)
        repaint();
}

void EssAnalyzer::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

void EssAnalyzer::focusLost (FocusChangeType)
{
    endDrag();
}

void EssAnalyzer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!isEnabled() || !isLeftOnly (e))
        return;

    const int t = targetUnder (e.position);
    if (t == analyzer::none)
        return;

    juce::Component::SafePointer<EssAnalyzer> safe (this);
    if (!closeEntryEditors())
        return;
    if (t == analyzer::band)
        setBand (analyzer::defaultLo, analyzer::defaultHi);
    else
        setEdge (t, t == analyzer::lowEdge ? analyzer::defaultLo : analyzer::defaultHi);
    if (safe == nullptr)
        return;
    endDrag();
    if (safe == nullptr)
        return;
    dragTarget = keyTarget = t;
    beginDrag (e.position.x);
}

void EssAnalyzer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    const int t = targetUnder (e.position);
    // Anything the band does not take goes to the base class, which passes it on to the parent, so
    // an enclosing view can still scroll.
    if (!isEnabled() || e.mods.isCtrlDown() || e.mods.isAltDown() || e.mods.isAnyMouseButtonDown() ||
        t == analyzer::none)
    {
        juce::Component::mouseWheelMove (e, details);
        return;
    }

    // The entries close, but a burst of notches stays one gesture.
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    if (dragTarget != analyzer::none)
        endDrag();
    for (auto& entry : entries)
        if (safe != nullptr)
            entry->cancelEditing();
    if (safe == nullptr)
        return;

    const int n = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    // An event may yield no step; the band then stays put, but the gesture is held open so that a
    // slow scroll is not split.
    if (n == 0)
    {
        for (auto& c : coalescers)
            c.keepOpen();
        return;
    }

    if (const auto band = analyzer::wheelBand (bandLo(), bandHi(), n, e.mods.isShiftDown()))
        setBand (band->first, band->second);
    if (safe != nullptr)
        repaint();
}

bool EssAnalyzer::keyPressed (const juce::KeyPress& key)
{
    if (!analyzer::isPlainOrShift (key.getModifiers()))
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        if (!closeEntryEditors())
            return true;
        // keyTarget is left as it is, so the arrows and Return still act on the same target after
        // the entries are hidden.
        showEntries (false);
        repaint();
        return true;
    }

    if (keyTarget == analyzer::none)
        return false;

    if (code == juce::KeyPress::returnKey)
    {
        // A hidden pair (closed with Escape) comes back to type into.
        showEntries (true);
        layoutEntries();
        // With the whole band as the target the low entry opens, as only the high edge picks entry
        // 1.
        entries[keyTarget == analyzer::highEdge ? 1 : 0]->beginEditing();
        return true;
    }

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        if (!closeEntryEditors())
            return true;
        const double step = analyzer::keyStep (key.getModifiers().isShiftDown());
        // Left divides by what right multiplies, so the two undo each other: with a step of 1.1,
        // 200 Hz would go to 220 and back.
        const double factor = code == juce::KeyPress::rightKey ? step : 1.0 / step;
        juce::Component::SafePointer<EssAnalyzer> safe (this);
        if (keyTarget == analyzer::band)
            scaleBand (bandLo(), bandHi(), factor);
        else
            setEdge (keyTarget, (keyTarget == analyzer::lowEdge ? bandLo() : bandHi()) * factor);
        if (safe != nullptr)
            repaint();
        return true;
    }
    return false;
}
} // namespace sibbet::ui
