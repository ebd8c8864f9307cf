/*
 * Turns mouse, wheel and key input on the round EQ display into parameter edits with gestures and
 * undo transactions. Drags write through the two pointer gestures, wheel and arrow steps go
 * through nudge() to the coalescer, and a double-click writes the gain directly. Parameter changes
 * come back through the attachments as repaints. Setting a parameter can run listeners that
 * re-enter or delete this component, so the edit paths hold a weak reference, recheck it after
 * such calls, and use abandoning and busy to turn away nested input.
 */
#include "products/vesk/ui/glass/GlassEq.h"

#include "products/vesk/processor/VeskAudioProcessor.h"

#include <cmath>

namespace vesk::ui::glass
{
namespace glass_eq
{
// Indexed by Slot, so the order here must match that enum.
constexpr const char* kIds[] = { "eqLowGain", "eqMidGain", "eqMidFreq", "eqHighGain", "eqTilt", "fxEqOn" };

// Gains step 1 dB (0.1 with Shift) on the knobs' grid; Mid's frequency by
// a factor of 1.1 (1.02).
vantor4::ui::FeelSpec stepRule (bool frequency)
{
    vantor4::ui::FeelSpec f;
    f.mode = frequency ? vantor4::ui::FeelSpec::logRatio : vantor4::ui::FeelSpec::offset;
    f.step = frequency ? 1.1 : 1.0;
    f.fineStep = frequency ? 1.02 : 0.1;
    f.reference = frequency ? 1.0 : 0.0;
    f.fineDragFactor = 0.1;
    f.snapGrid = 0.0;
    f.snapWindow = 0.15;
    f.detentValue = 0.0;
    f.detentWindow = 0.0;
    f.resetOnDoubleClick = false;
    f.resetValue = 0.0;
    return f;
}

bool leftOnly (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown();
}
} // namespace glass_eq

GlassEq::GlassEq (VeskAudioProcessor& p) : processor (p)
{
    setName ("EQ in the glass");
    setTitle ("EQ");
    setDescription ("The EQ's response over the live sound. Drag a point to shape it.");
    setWantsKeyboardFocus (true);
    setOpaque (false);

    auto& tree = processor.parameters;
    for (int i = 0; i < slotCount; ++i)
    {
        parameters[(size_t)i] = tree.getParameter (glass_eq::kIds[i]);
        raws[(size_t)i] = tree.getRawParameterValue (glass_eq::kIds[i]);
        if (auto* parameter = parameters[(size_t)i])
        {
            juce::Component::SafePointer<GlassEq> safe (this);
            attachments[(size_t)i] = std::make_unique<juce::ParameterAttachment> (
                *parameter,
                [safe] (float)
                {
                    if (safe != nullptr)
                        safe->repaint();
                },
                nullptr);
        }
    }

    // Each new run of steps starts its own undo transaction. The lambda holds a reference to the
    // processor's undo manager, so the processor must outlive the coalescer.
    coalescer.setBeforeBegin ([&undo = processor.undoManager] { undo.beginNewTransaction(); });

    setTooltip ("EQ\nDrag a point: Low and High set their gain, Mid moves in frequency and gain. Shift is fine. The "
                "wheel and Up / Down step the gain, Left / Right move Mid. Double-click resets a gain to 0 dB.");
}

GlassEq::~GlassEq()
{
    juce::WeakReference<GlassEq> alive (this);
    // Stays set for good: listeners called while the gestures close cannot start a new edit on a
    // dying component.
    abandoning = true;
    endDrag();
    if (alive != nullptr)
        coalescer.flush();
}

float GlassEq::raw (Slot slot, float fallback) const
{
    const auto* value = raws[(size_t)slot];
    return value != nullptr ? value->load() : fallback;
}

juce::RangedAudioParameter* GlassEq::gainParameter (int point) const
{
    switch (point)
    {
    case low:
        return parameters[lowGain];
    case mid:
        return parameters[midGain];
    case high:
        return parameters[highGain];
    default:
        return nullptr;
    }
}

void GlassEq::abandon()
{
    juce::WeakReference<GlassEq> alive (this);
    // The earlier value is put back at the end, so a call nested in another one does not lift the
    // outer guard.
    const bool was = abandoning;
    abandoning = true;
    endDrag();
    if (alive == nullptr)
        return;
    coalescer.flush();
    if (alive != nullptr)
        abandoning = was;
}

void GlassEq::endDrag()
{
    juce::WeakReference<GlassEq> alive (this);
    // Cleared before the gestures end, so a listener that runs meanwhile already sees no drag, and
    // mouseDrag can notice that its drag was cancelled.
    dragged = none;
    const bool was = busy;
    busy = true;
    gainGesture.end();
    if (alive == nullptr)
        return;
    frequencyGesture.end();
    if (alive == nullptr)
        return;
    busy = was;
}

float GlassEq::xOf (double hz) const
{
    const float r = lensRadius();
    const float cx = (float)getWidth() * 0.5f;
    return (cx - r) + 2.0f * r * (float)(std::log (juce::jlimit (30.0, 18000.0, hz) / 30.0) / std::log (600.0));
}

float GlassEq::yOf (double db) const
{
    // 18 dB spans 0.42 of the radius: with a radius of 240, +12 dB lies 67.2 pixels above the
    // centre.
    return (float)getHeight() * 0.5f - (float)(db / 18.0) * 0.42f * lensRadius();
}

juce::Point<float> GlassEq::pointPosition (int point) const
{
    // Low and High have fixed places, one octave in from either end of the axis. The height comes
    // from the summed response, not the band's own gain, so the point sits on the curve until the
    // 18 dB limit holds it back.
    const double f = point == low ? 60.0 : point == mid ? (double)raw (midFreq, 900.0f) : 9000.0;
    return { xOf (f), yOf (juce::jlimit (-18.0, 18.0, responseDb (f))) };
}

int GlassEq::pointAt (juce::Point<float> position) const
{
    // The limit shrinks to the nearest distance found so far, so the closest point wins and a tie
    // goes to the lower index.
    float limit = 14.0f * designScale();
    int found = none;
    for (int i = low; i <= high; ++i)
    {
        const float d = position.getDistanceFrom (pointPosition (i));
        if (d < limit)
        {
            found = i;
            limit = d;
        }
    }
    return found;
}

bool GlassEq::hitTest (int x, int y)
{
    // Clicks in the corners outside the lens fall through to whatever lies behind.
    const juce::Point<float> c ((float)getWidth() * 0.5f, (float)getHeight() * 0.5f);
    return c.getDistanceFrom ({ (float)x, (float)y }) <= lensRadius();
}

void GlassEq::mouseMove (const juce::MouseEvent& e)
{
    const int p = pointAt (e.position);
    setMouseCursor (p >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (p != hovered)
    {
        hovered = p;
        repaint();
    }
}

void GlassEq::mouseExit (const juce::MouseEvent&)
{
    if (hovered != none)
    {
        hovered = none;
        repaint();
    }
}

void GlassEq::mouseDown (const juce::MouseEvent& e)
{
    if (!glass_eq::leftOnly (e) || abandoning || busy || !interactionAllowed (*this))
        return;
    const int p = pointAt (e.position);
    if (p < 0)
        return;

    juce::WeakReference<GlassEq> alive (this);
    // Closes an open drag or run of steps before the new one claims the interaction. Both calls
    // can run foreign code, hence the checks after them. The press itself sets no new value.
    abandon();
    if (alive == nullptr || !claimInteraction (*this) || alive == nullptr || abandoning)
        return;
    selected = dragged = p;
    lastDrag = e.position;
    grabKeyboardFocus();
    repaint();
}

void GlassEq::mouseDrag (const juce::MouseEvent& e)
{
    if (dragged < 0 || abandoning || busy)
        return;
    const auto d = e.position - lastDrag;
    lastDrag = e.position;
    if (d.x == 0.0f && d.y == 0.0f)
        return;

    const int point = dragged;
    const float fine = e.mods.isShiftDown() ? 0.1f : 1.0f;
    const float r = lensRadius();
    auto* gain = gainParameter (point);
    auto* frequency = point == mid ? parameters[midFreq] : nullptr;

    float newGain = 0.0f, newFrequency = 0.0f;
    bool gainChanged = false, frequencyChanged = false;
    if (gain != nullptr)
    {
        const float current = gain->convertFrom0to1 (gain->getValue());
        // Uses the scale of yOf, so the gain follows the pointer: at radius 240, 10 pixels up add
        // 10 * 18 / 100.8 = 1.79 dB, or 0.18 with Shift.
        newGain = juce::jlimit (-15.0f, 15.0f, current - d.y * 18.0f / (0.42f * r) * fine);
        gainChanged = gain->convertTo0to1 (newGain) != gain->getValue();
    }
    if (frequency != nullptr)
    {
        const float current = frequency->convertFrom0to1 (frequency->getValue());
        // Equal distances multiply by equal factors, matching xOf: at radius 240, 48 pixels right
        // is a tenth of the axis, 600^0.1 = 1.9 times the frequency.
        newFrequency =
            juce::jlimit (100.0f, 8000.0f, current * (float)std::exp (std::log (600.0) * d.x / (2.0f * r) * fine));
        frequencyChanged = frequency->convertTo0to1 (newFrequency) != frequency->getValue();
    }
    // A move that alters neither value, such as one against a limit, opens no gesture and leaves
    // no undo step.
    if (!gainChanged && !frequencyChanged)
        return;

    // Starts a transaction just for the first change of a drag; with a gesture open, later moves
    // join the same undo step.
    if (!gainGesture.isOpen() && !frequencyGesture.isOpen())
        processor.undoManager.beginNewTransaction();

    juce::WeakReference<GlassEq> alive (this);
    {
        EditScope scope (*this);
        busy = true;
        if (gainChanged)
        {
            gainGesture.setValue (*gain, newGain);
            if (alive == nullptr)
                return;
            busy = false;
        }
        // A listener of the gain change may have called abandon(), which clears dragged; the
        // frequency is then left alone. It is also compared afresh, as that listener may have
        // moved it.
        if (dragged == point)
        {
            busy = true;
            if (frequency != nullptr && frequency->convertTo0to1 (newFrequency) != frequency->getValue())
                frequencyGesture.setValue (*frequency, newFrequency);
        }
        if (alive == nullptr)
            return;
    }
    if (alive == nullptr)
        return;
    busy = false;
    repaint();
}

void GlassEq::mouseUp (const juce::MouseEvent&)
{
    juce::WeakReference<GlassEq> alive (this);
    endDrag();
    if (alive != nullptr)
        repaint();
}

void GlassEq::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!glass_eq::leftOnly (e) || abandoning || busy || !interactionAllowed (*this))
        return;
    const int p = pointAt (e.position);
    if (p < 0)
        return;

    juce::WeakReference<GlassEq> alive (this);
    abandon();
    if (alive == nullptr || !claimInteraction (*this) || alive == nullptr || abandoning || busy ||
        !interactionAllowed (*this))
        return;
    auto* gain = gainParameter (p);
    if (gain == nullptr)
        return;
    const float zero = gain->convertTo0to1 (0.0f);
    if (gain->getValue() == zero)
        return;

    processor.undoManager.beginNewTransaction();
    {
        EditScope scope (*this);
        busy = true;
        gain->beginChangeGesture();
        if (alive != nullptr)
            gain->setValueNotifyingHost (zero);
        // Runs even if the component is gone: the parameter belongs to the processor, and a begun
        // gesture must be ended for the host.
        gain->endChangeGesture();
        if (alive == nullptr)
            return;
    }
    if (alive == nullptr)
        return;
    busy = false;
    repaint();
}

void GlassEq::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    const int steps = wheel.stepsFor (w, e.eventTime.toMilliseconds());
    if (steps == 0)
        return;
    const int p = pointAt (e.position);
    if (p >= 0)
        nudge (p, steps, e.mods.isShiftDown(), false);
}

bool GlassEq::keyPressed (const juce::KeyPress& key)
{
    if (selected < 0 || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return false;
    const bool fine = key.getModifiers().isShiftDown();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        if (onEditPoint)
            onEditPoint (selected);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        nudge (selected, code == juce::KeyPress::upKey ? 1 : -1, fine, false);
        return true;
    }
    // With Low or High selected, Left and Right stay unhandled and JUCE passes them on to the
    // parent.
    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && selected == mid)
    {
        nudge (mid, code == juce::KeyPress::rightKey ? 1 : -1, fine, true);
        return true;
    }
    return false;
}

void GlassEq::nudge (int point, int steps, bool fine, bool moveFrequency)
{
    if (abandoning || busy || !interactionAllowed (*this))
        return;

    juce::WeakReference<GlassEq> alive (this);
    const bool was = abandoning;
    // Ends a drag without calling abandon(), which would also flush the coalescer and so split a
    // run of steps.
    abandoning = true;
    endDrag();
    if (alive == nullptr)
        return;
    abandoning = was;
    if (!claimInteraction (*this) || alive == nullptr || abandoning || !interactionAllowed (*this))
        return;

    selected = point;
    abandoning = true;
    coalescer.setParameter (moveFrequency ? parameters[midFreq] : gainParameter (point));
    if (alive == nullptr)
        return;
    abandoning = false;

    {
        EditScope scope (*this);
        busy = true;
        coalescer.nudge (steps, glass_eq::stepRule (moveFrequency), fine);
        if (alive == nullptr)
            return;
    }
    if (alive == nullptr)
        return;
    busy = false;
    repaint();
}

void GlassEq::visibilityChanged()
{
    // A hidden component must not keep a gesture open at the host.
    if (!isVisible())
        abandon();
}

void GlassEq::parentHierarchyChanged()
{
    if (getParentComponent() == nullptr)
        abandon();
}
} // namespace vesk::ui::glass
