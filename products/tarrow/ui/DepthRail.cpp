/*
 * Lets one parameter, held in percent, be set by dragging, wheel, arrow keys or a typed number,
 * and draws it as a thumb on a rail. Edits go to the parameter, and its changes come back through
 * the attachment into value as a fraction; advanceFrame eases shownValue toward that, and paint
 * draws shownValue. A press or double-click first closes whatever edit is open (typed text, a run
 * of nudges, a drag), so that gestures don't overlap. Closing an edit runs outside callbacks that
 * may delete the rail, hence the SafePointer checks between steps.
 */
#include "products/tarrow/ui/DepthRail.h"

#include "products/tarrow/ui/ParameterGesture.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace skerrowui
{
namespace
{
// Shared by the wheel and arrow nudges and by the value box, so both step the parameter alike.
vantor4::ui::FeelSpec nudgeFeel()
{
    return makeFeel (vantor4::ui::FeelSpec::offset, 5.0, 1.0, 0.0);
}
} // namespace

DepthRail::DepthRail (juce::RangedAudioParameter& p, const juce::String& n, juce::UndoManager* undo)
    : parameter (p), name (n), undoManager (undo), valueBox (p, n + " exact value", juce::String(), undo),
      attachment (
          p,
          [this] (float v)
          {
              // The attachment delivers percent while the rail keeps a fraction: 50 becomes 0.5.
              value = v * 0.01f;
              repaint();
          },
          undo)
{
    setTitle (name.isNotEmpty() ? name : juce::String ("Depth"));
    setDescription ("front to back stage position");
    setWantsKeyboardFocus (true);
    setTooltip ("DEPTH — stages repeats front to back; level, air, smear, arrival and width move together. Wheel or "
                "arrows step 5, Shift = fine, double-click for neutral");

    coalescer.setParameter (&parameter);
    coalescer.setBeforeBegin (
        [undo]
        {
            // Runs before a run of nudges opens its gesture, so the run gets a transaction of its
            // own. The undo manager may be null.
            if (undo != nullptr)
                undo->beginNewTransaction ("Depth");
        });
    attachment.sendInitialUpdate();
    // Where the attachment's first update comes later (a plug-in's message
    // thread in a host), the rail opens at the value all the same, not
    // sliding to it from zero.
    value = p.convertFrom0to1 (p.getValue()) * 0.01f;
    // With both equal, the first advanceFrame finds nothing to ease and returns false.
    shownValue = value;

    valueBox.setTextConverters ([] (float v) { return juce::String (v, 1) + " %"; },
                                [] (const juce::String& t) { return vantor4::ui::parseNumber (t, "%"); });
    valueBox.setFeel (nudgeFeel());
    valueBox.setShowsCaption (false);
    // The callback holds a SafePointer instead of this: ending the drag notifies listeners, and
    // the rail is checked again before onInteract is called.
    juce::Component::SafePointer<DepthRail> safe (this);
    valueBox.onBeforeEdit = [safe]
    {
        if (safe == nullptr)
            return;
        safe->endDrag();
        if (safe != nullptr && safe->onInteract)
            safe->onInteract();
    };
    addAndMakeVisible (valueBox);
}

// Closes what is still open while the members exist, so a host that saw a gesture begin also sees
// it end.
DepthRail::~DepthRail()
{
    finishPendingEdit();
}

bool DepthRail::enabledWithParent() const
{
    auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

// The inverse of xForValue once the grab offset is taken off. At width 260 the rail is 200 px
// long, so x = 180 with no offset gives 150 / 200 * 200 - 100 = 50 %. The lower limit of 1 on the
// length avoids a division by zero at widths of 60 and less.
float DepthRail::percentForPosition (float position, float offset, int width)
{
    const float g = railLength (width);
    return juce::jlimit (-100.0f, 100.0f, (position - offset - 30.0f) / juce::jmax (g, 1.0f) * 200.0f - 100.0f);
}

void DepthRail::setAccent (juce::Colour c)
{
    accent = c;
    valueBox.setColours (juce::Colour (0xff171b20), juce::Colour (0xfff2f5f8), c);
    repaint();
}

bool DepthRail::advanceFrame()
{
    // Stops within 0.0015 without snapping, so shownValue may rest that far from value. A jump
    // from 0 to 1 passes 0.3, 0.51 and 0.657 in the first three frames.
    if (std::abs (value - shownValue) <= 0.0015f)
        return false;
    shownValue += 0.3f * (value - shownValue);
    repaint();
    return true;
}

// Drops typed text first, then closes the nudge run, then the drag. After a step that may have
// deleted the rail, no member is touched until the pointer has been checked.
void DepthRail::finishPendingEdit()
{
    juce::Component::SafePointer<DepthRail> safe (this);
    valueBox.clearError();
    valueBox.cancelEditing();
    if (safe == nullptr)
        return;
    repaint();
    coalescer.flush();
    if (safe != nullptr)
        endDrag();
}

// Also closes a nudge run when no drag is on, because the flush comes before the dragging test.
void DepthRail::endDrag()
{
    juce::Component::SafePointer<DepthRail> safe (this);
    coalescer.flush();
    if (safe == nullptr || !dragging)
        return;
    // Cleared before the gesture ends, so a listener that calls back into endDrag can't end the
    // gesture twice.
    dragging = false;
    parameter.endChangeGesture();
}

bool DepthRail::beginEdit()
{
    juce::Component::SafePointer<DepthRail> safe (this);
    finishPendingEdit();
    if (safe != nullptr && onInteract)
        onInteract();
    return safe != nullptr;
}

void DepthRail::mouseDown (const juce::MouseEvent& e)
{
    // beginEdit stands last in the chain: a right click or a disabled rail returns before it and
    // leaves an open edit alone. When it gives false the rail is gone, and the handler must leave
    // without touching a member.
    if (!e.mods.isLeftButtonDown() || !enabledWithParent() || !beginEdit())
        return;
    juce::Component::SafePointer<DepthRail> safe (this);
    // onInteract ran after the flush in finishPendingEdit, so a nudge run opened from there is
    // closed here, before the drag's own gesture.
    coalescer.flush();
    if (safe == nullptr)
        return;

    const float thumbX = xForValue (value, getWidth());
    const float x = e.position.x;
    // A press within 12 px of the thumb keeps its distance, so the value doesn't jump: thumb at
    // 130, press at 136, offset 6. A press farther off has offset 0 and brings the thumb to the
    // pointer. The test uses value, not the drawn thumb, which may still be gliding.
    grabOffset = std::abs (x - thumbX) <= 12.0f ? x - thumbX : 0.0f;
    dragPosition = lastMouseX = x;
    dragging = true;
    if (undoManager != nullptr)
        undoManager->beginNewTransaction ("Depth");
    parameter.beginChangeGesture();
    if (safe != nullptr)
        parameter.setValueNotifyingHost (
            parameter.convertTo0to1 (percentForPosition (dragPosition, grabOffset, getWidth())));
}

void DepthRail::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const bool fine = vantor4::ui::isFineGesture (e.mods);
    // Adds up movements instead of taking the pointer's x, so pressing or releasing the fine
    // modifier mid-drag causes no jump. On a 200 px rail, 10 px of fine movement change the value
    // by 1 %. The sum isn't clamped: movement past an end has to be retraced before the value
    // leaves its limit.
    dragPosition += (e.position.x - lastMouseX) * (fine ? 0.1f : 1.0f);
    lastMouseX = e.position.x;
    parameter.setValueNotifyingHost (
        parameter.convertTo0to1 (percentForPosition (dragPosition, grabOffset, getWidth())));
}

void DepthRail::mouseUp (const juce::MouseEvent&)
{
    // The drag may already have been ended by endDrag, for example on lost focus; its gesture must
    // not end again.
    if (!dragging)
        return;
    dragging = false;
    parameter.endChangeGesture();
}

void DepthRail::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !enabledWithParent() || !beginEdit())
        return;
    if (undoManager != nullptr)
        undoManager->beginNewTransaction ("Depth");
    // Zero is in percent here, the middle of the rail.
    setAsGesture (&parameter, parameter.convertTo0to1 (0.0f), *this);
}

// Unlike beginEdit, this doesn't flush the rail's own coalescer, so successive nudges can join in
// one gesture. It does close the value box's edit and nudge run and a drag, which would otherwise
// overlap with it.
void DepthRail::nudge (int steps, bool fine)
{
    juce::Component::SafePointer<DepthRail> safe (this);
    valueBox.cancelEditing();
    valueBox.getCoalescer().flush();
    if (safe == nullptr)
        return;
    if (dragging)
    {
        dragging = false;
        parameter.endChangeGesture();
    }
    if (safe != nullptr && onInteract)
        onInteract();
    if (safe == nullptr)
        return;
    // The wheel may have moved by less than a whole step; then no step is sent and the coalescer
    // is asked to stay open.
    if (steps != 0)
        coalescer.nudge (steps, nudgeFeel(), fine);
    else
        coalescer.keepOpen();
}

void DepthRail::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (!enabledWithParent())
        return;
    const int steps = wheel.stepsFor (w, e.eventTime.toMilliseconds());
    nudge (steps, e.mods.isShiftDown());
}

bool DepthRail::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves shortcuts with these modifiers to the parent components.
    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::leftKey && code != juce::KeyPress::rightKey)
        return false;
    nudge (code == juce::KeyPress::rightKey ? 1 : -1, mods.isShiftDown());
    return true;
}

void DepthRail::focusLost (FocusChangeType)
{
    // Ends a drag or nudge run but leaves the value box alone, which matters when the focus has
    // just moved into it.
    endDrag();
}

void DepthRail::visibilityChanged()
{
    // A hidden rail may get no mouse-up, so its gesture is closed here.
    if (!isVisible())
        finishPendingEdit();
}

void DepthRail::enablementChanged()
{
    // JUCE also calls this when a parent's state changes, and isEnabled counts the parents, so
    // disabling the owner closes the edit too.
    if (!isEnabled())
        finishPendingEdit();
}

void DepthRail::resized()
{
    valueBox.setBounds (getWidth() - 86, 0, 84, 24);
}

void DepthRail::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    const float L = juce::jmin (H, 24.0f);
    // The caption takes the top 24 px and the rail is centred in the rest: a height of 60 gives y
    // = 24 + 18 = 42.
    const float y = L + juce::jmax (H - L, 0.0f) / 2.0f;
    const float len = railLength (getWidth());

    g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.12f, true));
    g.setColour (juce::Colour (0xff79818c));
    // Ends 88 px short of the right edge, clear of the value box that resized places there.
    g.drawText (name, juce::Rectangle<float> (0.0f, 0.0f, juce::jmax (W - 88.0f, 0.0f), L),
                juce::Justification::centred, false);

    g.setFont (vantor4::glass::makeKernedFont (8.5f, 0.1f, true));
    g.setColour (juce::Colour (0xff4e555f));
    // Fitted to end before the groove (x = 28.8): text widths differ between platforms.
    g.drawFittedText ("FRONT", juce::Rectangle<int> (2, juce::roundToInt (y - 7.0f), 26, 14),
                      juce::Justification::centredLeft, 1, 0.7f);
    g.drawText ("BACK", juce::Rectangle<float> (W - 34.0f, y - 7.0f, 32.0f, 14.0f), juce::Justification::centredRight,
                false);

    g.setColour (juce::Colour (0xff10141a));
    g.fillRoundedRectangle (28.8f, y - 3.0f, len + 2.4f, 6.0f, 3.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)115));
    g.fillRect (30.3f, y - 2.6f, len - 0.6f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)15));
    g.fillRect (30.3f, y + 3.4f, len - 0.6f, 1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4e555f).withAlpha ((juce::uint8)51), 30.0f, y,
                                             juce::Colour (0xffc4cad3).withAlpha ((juce::uint8)178), 30.0f + len, y,
                                             false));
    g.fillRoundedRectangle (30.0f, y - 1.6f, len, 3.2f, 1.6f);

    g.setColour (juce::Colour (0xff272c35).withAlpha ((juce::uint8)230));
    for (int i = 1; i <= 6; ++i)
    {
        // The power crowds the ticks toward FRONT and spreads them toward BACK: the first falls at
        // 0.089 of the length, the second at 0.227, the last at 1. Their half height shrinks from
        // about 4.3 to 2 px on the way.
        const float t = std::pow ((float)i / 6.0f, 1.35f);
        const float x = 30.0f + t * len;
        const float half = 4.5f - 2.5f * t;
        g.drawLine (x, y - half, x, y + half, 1.0f);
    }

    g.setColour (juce::Colour (0xff79818c).withAlpha ((juce::uint8)204));
    g.drawLine (30.0f + len / 2.0f, y - 6.0f, 30.0f + len / 2.0f, y + 6.0f, 1.2f);

    // p runs from 0 at FRONT to 1 at BACK; the radius falls from 7.5 to 4.6 px, and the alpha
    // falls with it. cx follows the same mapping as xForValue, so the drawn thumb comes to rest
    // where mouseDown looks for it.
    const float p = (juce::jlimit (-1.0f, 1.0f, shownValue) + 1.0f) / 2.0f;
    const float r = 7.5f - 2.9f * p;
    const float cx = 30.0f + p * len;
    g.setColour (accent.withAlpha ((juce::uint8)71));
    g.fillEllipse (cx - 2.2f * r, y - 2.2f * r, 4.4f * r, 4.4f * r);
    g.setColour (accent.withAlpha ((1.0f - 0.38f * p)));
    g.fillEllipse (cx - r, y - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colour (0xfff2f5f8).withAlpha (0.9f - 0.5f * p));
    g.fillEllipse (cx - 0.34f * r, y - 0.34f * r, 0.68f * r, 0.68f * r);

    if (hasKeyboardFocus (false))
    {
        g.setColour (accent.withAlpha ((juce::uint8)166));
        g.drawRoundedRectangle (1.0f, 1.0f, W - 2.0f, H - 2.0f, 4.0f, 1.0f);
    }
}
} // namespace skerrowui
