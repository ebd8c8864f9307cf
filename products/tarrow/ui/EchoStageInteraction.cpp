/*
 * Turns mouse input on the stage into parameter changes for the two lanes. Hit testing in targetAt
 * feeds hover, press, double-click and wheel alike. A press records start values in drag, and
 * movement past a small threshold opens host gestures that stay open until endInteraction closes
 * them. Wheel steps go through a coalescer instead, which is flushed before another kind of edit
 * starts. Callbacks and parameter writes may delete the component, so a SafePointer is checked
 * after them before members are used again.
 */
#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/ui/EchoStageDisplay.h"
#include "products/tarrow/ui/ParameterGesture.h"
#include "products/tarrow/ui/TimeRules.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace skerrowui
{
namespace
{
// Unsynced time moves in semitone steps, while feedback and depth use a plain offset. Feedback
// passes 50.0 as the last value where depth passes 0.0.
vantor4::ui::FeelSpec wheelFeel (StageDragKind kind, bool synced)
{
    using vantor4::ui::FeelSpec;
    if (kind != StageDragKind::time)
        return makeFeel (FeelSpec::offset, 5.0, 1.0, 0.0, kind == StageDragKind::feedback ? 50.0 : 0.0);
    if (!synced)
        return semitoneFeel (1.0);
    auto f = makeFeel (FeelSpec::offset, 1.0, 1.0, 0.0);
    f.fineDragFactor = 1.0;
    return f;
}

} // namespace

// Finds the lane and part under a point, or an empty target. Lanes that are hidden or less than
// half faded in are skipped. Comparisons are strict, so on an exact tie lane 0 keeps the hit.
StageTarget EchoStageDisplay::targetAt (juce::Point<float> p) const
{
    StageTarget result;
    float best = 1e9f;
    const float left = timeLeft(), right = timeRight();
    for (int i = 0; i < 2; ++i)
    {
        const auto& l = lanes[(size_t)i];
        if (l.shownOn < 0.5f || !l.visible)
            continue;
        const float d = p.getDistanceFrom (l.headPoint);
        // The grab radius has a floor of 13 pixels so small heads stay easy to hit: size 4 gives
        // 13, size 10 gives 17. Once the head wins, this lane's repeat and rail are not tested.
        if (d < juce::jmax (l.headSize + 7.0f, 13.0f) && d < best)
        {
            result = { i, StagePart::head };
            best = d;
            continue;
        }
        if (l.lastRepeatRadius > 0.0f)
        {
            const float d2 = p.getDistanceFrom (l.lastRepeatPoint);
            if (d2 < juce::jmax (l.lastRepeatRadius + 7.0f, 13.0f) && d2 < best)
            {
                result = { i, StagePart::lastRepeat };
                best = d2;
                continue;
            }
        }
        if (p.x >= left - 18.0f && p.x <= right)
        {
            const float dy = std::abs (p.y - depthToY (l.shownDepth));
            // The added 1000 ranks a rail below a nearby head or repeat of either lane: a rail 2
            // pixels away scores 1002 and loses to a head 12 pixels away. Between two rails the
            // nearer still wins.
            if (dy < juce::jmax (0.7f * l.headSize, 22.0f) && dy + 1000.0f < best)
            {
                result = { i, StagePart::rail };
                best = dy + 1000.0f;
            }
        }
    }
    return result;
}

void EchoStageDisplay::mouseMove (const juce::MouseEvent& e)
{
    const auto t = targetAt (e.position);
    // Moves within the same target cost no cursor change or repaint.
    if (t == hover)
        return;
    hover = t;
    setMouseCursor (t.part == StagePart::none   ? juce::MouseCursor::NormalCursor
                    : t.part == StagePart::head ? juce::MouseCursor::UpDownLeftRightResizeCursor
                                                : juce::MouseCursor::LeftRightResizeCursor);
    requestRepaint();
}

void EchoStageDisplay::mouseExit (const juce::MouseEvent&)
{
    hover = {};
    setMouseCursor (juce::MouseCursor::NormalCursor);
    requestRepaint();
}

void EchoStageDisplay::mouseDown (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();
    if (!isEnabled() || (parent != nullptr && !parent->isEnabled()))
        return;
    if (!e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown())
        return;

    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    // Gestures left open by an earlier press must be closed first. This also clears drag, so it
    // has to come before the new target is stored.
    endInteraction();
    if (safe == nullptr)
        return;
    const auto t = targetAt (e.position);
    drag.lane = t.lane;
    // The cast needs StagePart and StageDragKind to keep matching numeric values.
    drag.kind = (StageDragKind)(int)t.part;
    if (drag.lane < 0)
        return;
    // A local copy keeps the lane number through the callbacks below, which could reset drag.
    const int laneIndex = drag.lane;

    if (onLaneTouched)
        onLaneTouched (laneIndex);
    if (safe == nullptr)
        return;
    coalescer.flush();
    if (safe == nullptr)
        return;
    selectLane (laneIndex);
    if (onLaneSelected)
        onLaneSelected (laneIndex);
    if (safe == nullptr)
        return;

    if (e.mods.isRightButtonDown())
    {
        // With drag emptied, moving the mouse while the right button is held changes nothing.
        drag = {};
        showLaneMenu (laneIndex);
        return;
    }

    drag.lane = laneIndex;
    // Alt makes the press a feedback drag whichever part was hit.
    if (e.mods.isAltDown())
        drag.kind = StageDragKind::feedback;
    drag.pressPoint = e.position;
    drag.accumulatedX = drag.accumulatedY = drag.lastRawX = drag.lastRawY = 0.0f;
    drag.dragging = false;
    const auto& l = lanes[(size_t)laneIndex];
    // Drag values are computed from these start values plus the total travel, not from the last
    // written value, so clamping and rounding do not build up.
    drag.startTimeMs = readRaw (l.timeRaw, 500.0f);
    drag.startFeedbackPercent = readRaw (l.feedbackRaw, 40.0f);
    drag.startDepthPercent = readRaw (l.depthRaw, 0.0f);
    drag.startDivision = juce::roundToInt (readRaw (l.divisionRaw, 13.0f));
}

void EchoStageDisplay::setParameter (juce::RangedAudioParameter* p, float normalised)
{
    if (p != nullptr)
        p->setValueNotifyingHost (normalised);
}

void EchoStageDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (drag.lane < 0 || drag.kind == StageDragKind::none)
        return;
    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    auto& l = lanes[(size_t)drag.lane];
    const float dx = e.position.x - drag.pressPoint.x, dy = e.position.y - drag.pressPoint.y;

    // Up to 3 pixels of travel on both axes still counts as a click, so a plain press opens no
    // gesture and no undo step.
    if (!drag.dragging && (std::abs (dx) > 3.0f || std::abs (dy) > 3.0f))
    {
        drag.dragging = true;
        drag.movesTime = drag.kind == StageDragKind::timeAndDepth || drag.kind == StageDragKind::time;
        drag.movesDepth = drag.kind == StageDragKind::timeAndDepth;
        drag.movesFeedback = drag.kind == StageDragKind::feedback;
        processor.undoManager.beginNewTransaction ("Stage drag");
        // Time and division are both opened because l.sync is read again on each drag event and
        // decides then which one is written. The numbers are bits in gestureMask, which
        // endInteraction uses to close the ones that were begun.
        const std::pair<juce::RangedAudioParameter*, int> gestures[] = { { drag.movesTime ? l.time : nullptr, 1 },
                                                                         { drag.movesTime ? l.division : nullptr, 2 },
                                                                         { drag.movesDepth ? l.depth : nullptr, 4 },
                                                                         { drag.movesFeedback ? l.feedback : nullptr,
                                                                           8 } };
        for (const auto& [param, bit] : gestures)
            if (param != nullptr)
            {
                param->beginChangeGesture();
                if (safe == nullptr)
                    return;
                drag.gestureMask |= bit;
            }
    }
    if (!drag.dragging)
        return;

    const float scale = e.mods.isShiftDown() ? 0.25f : 1.0f;
    // Only the movement since the last event is scaled, so pressing Shift midway causes no jump:
    // 40 pixels, then 20 more with Shift, total 45.
    drag.accumulatedX += (dx - drag.lastRawX) * scale;
    drag.accumulatedY += (dy - drag.lastRawY) * scale;
    drag.lastRawX = dx;
    drag.lastRawY = dy;

    if (drag.movesTime)
    {
        if (l.sync)
        {
            if (l.division != nullptr)
            {
                // One step per 36 pixels, cut towards zero: 80 pixels give 2 steps, -35 give none.
                const int steps = (int)(drag.accumulatedX / 36.0f);
                const int index = timerules::stepDivisionByLength (juce::jlimit (0, 20, drag.startDivision), steps);
                const float normalised = (float)index / 20.0f;
                // Neighbouring divisions lie 0.05 apart, so this drops repeat writes while the
                // pointer stays within one step.
                if (std::abs (l.division->getValue() - normalised) > 0.001f)
                    setParameter (l.division, normalised);
            }
        }
        else if (l.time != nullptr)
        {
            // A drag across the full width spans three octaves, a factor of 8. At width 600, 200
            // pixels double 500 ms to 1000 ms. The floor of 120 keeps a very narrow component from
            // dividing by zero.
            const float t = juce::jlimit (
                1.0f, 4000.0f,
                drag.startTimeMs * std::exp2 (3.0f * drag.accumulatedX / juce::jmax (120.0f, (float)getWidth())));
            setParameter (l.time, l.time->convertTo0to1 (t));
        }
        if (safe == nullptr)
            return;
    }
    if (drag.movesDepth && l.depth != nullptr)
    {
        // The start depth becomes a y position, is moved by the drag distance and converted back,
        // so the head follows the pointer. A plot under one pixel high gives depth 0.
        const float y0 = depthToY (drag.startDepthPercent * 0.01f);
        const float depth = plotArea.getHeight() < 1.0f ? 0.0f : yToDepth (y0 + drag.accumulatedY);
        setParameter (l.depth, l.depth->convertTo0to1 (juce::jlimit (-100.0f, 100.0f, depth * 100.0f)));
        if (safe == nullptr)
            return;
    }
    if (drag.movesFeedback && l.feedback != nullptr)
    {
        // Y grows downwards, so subtracting it makes up and right both raise feedback. From 40,
        // moving 50 right and 50 up gives 40 + 100 * 0.22 = 62.
        const float f =
            juce::jlimit (0.0f, 120.0f, drag.startFeedbackPercent + (drag.accumulatedX - drag.accumulatedY) * 0.22f);
        setParameter (l.feedback, l.feedback->convertTo0to1 (f));
        if (safe == nullptr)
            return;
    }
    readoutDirty = true;
}

void EchoStageDisplay::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    endInteraction();
    // The drag may have moved the parts under the pointer, so the hover target is looked up
    // afresh.
    if (safe != nullptr)
        hover = targetAt (e.position);
}

// Closes the gestures marked in gestureMask; with no lane active it only clears drag and flushes.
// The parameters are collected and drag is cleared before anything is called, so a nested call
// finds nothing left to close twice. The final loop uses locals alone and can finish even if the
// component has been deleted.
void EchoStageDisplay::endInteraction()
{
    juce::RangedAudioParameter* open[4] = {};
    if (drag.lane >= 0)
    {
        const auto& l = lanes[(size_t)drag.lane];
        const int mask = drag.gestureMask;
        open[0] = (mask & 1) ? l.time : nullptr;
        open[1] = (mask & 2) ? l.division : nullptr;
        open[2] = (mask & 4) ? l.depth : nullptr;
        open[3] = (mask & 8) ? l.feedback : nullptr;
    }
    drag = {};
    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    coalescer.flush();
    for (auto* p : open)
        if (p != nullptr)
            p->endChangeGesture();
}

void EchoStageDisplay::resetParameter (juce::RangedAudioParameter* p)
{
    resetAsGesture (p, *this);
}

// Ends any drag and reports the touched lane. On false the component is gone and the caller must
// return without using members.
bool EchoStageDisplay::touchLane (int laneIndex)
{
    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    endInteraction();
    if (safe != nullptr && onLaneTouched)
        onLaneTouched (laneIndex);
    return safe != nullptr;
}

void EchoStageDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto t = targetAt (e.position);
    if (t.lane < 0)
        return;
    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    if (!touchLane (t.lane))
        return;
    coalescer.flush();
    if (safe == nullptr)
        return;
    // The head resets depth; the last repeat and the rail both reset feedback.
    const bool head = t.part == StagePart::head;
    processor.undoManager.beginNewTransaction (head ? "Reset depth" : "Reset feedback");
    resetParameter (head ? lanes[(size_t)t.lane].depth : lanes[(size_t)t.lane].feedback);
    if (safe != nullptr)
        drag = {};
}

void EchoStageDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    const auto t = targetAt (e.position);
    if (t.lane < 0)
        return;
    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    if (!touchLane (t.lane))
        return;

    auto& l = lanes[(size_t)t.lane];
    const bool command = e.mods.isCommandDown();
    const bool alt = e.mods.isAltDown();
    const bool synced = readRaw (l.syncRaw, 1.0f) > 0.5f;
    StageDragKind kind = StageDragKind::feedback;
    juce::RangedAudioParameter* target = l.feedback;
    // Command wins over Alt when both are held, and with neither the wheel changes feedback.
    if (command)
    {
        kind = StageDragKind::time;
        target = synced ? l.division : l.time;
    }
    else if (alt)
    {
        kind = StageDragKind::timeAndDepth;
        target = l.depth;
    }
    if (target == nullptr)
        return;

    // The target is set before steps are counted, so that keepOpen below applies to this
    // parameter.
    coalescer.setParameter (target);
    const int steps = wheel.stepsFor (w, e.eventTime.toMilliseconds());
    // Small wheel movements may not add up to a step yet.
    if (steps == 0)
    {
        coalescer.keepOpen();
        return;
    }
    if (command && synced)
    {
        // Synced time steps through the divisions by length from the current index, as dragging
        // does, instead of nudging a continuous value.
        const int current = juce::jlimit (0, 20, juce::roundToInt (readRaw (l.divisionRaw, 13.0f)));
        coalescer.setValue ((float)timerules::stepDivisionByLength (current, steps));
    }
    else
    {
        coalescer.nudge (steps, wheelFeel (command ? StageDragKind::time : kind, synced), e.mods.isShiftDown());
    }
    if (safe == nullptr)
        return;

    // Remembered for updateReadout. Alt shares the timeAndDepth kind with a head drag, so
    // wheelUsedAlt is needed to leave out the time row.
    wheelLane = t.lane;
    wheelKind = kind;
    wheelUsedAlt = alt;
    readoutDirty = true;
    readoutHoldMs = juce::jmax (850.0f, readoutHoldMs);
}

} // namespace skerrowui
