/*
 * Turns mouse, wheel and key input into changes of the band ratios. A press goes through
 * canInteract, settle and acceptsEdits before it selects a node, and the drag that follows writes
 * through pointerGesture until mouseUp ends it. Wheel and arrow steps meet in stepBand and resets
 * in resetBand, and both write through the coalescer. settle is the common way back to a quiet
 * state: it ends the drag, flushes pending steps and closes the entries, and while it runs
 * canInteract and acceptsEdits refuse. selectedBand decides which exact-value entry is visible,
 * and placeEntry puts that entry beside its node.
 */
#include "products/cavorn/ui/LightField.h"

#include "shared/ui/ParseNumber.h"

#include <cmath>

namespace cavorn::ui
{

// Editing the six band ratios: drag, fine drag, wheel, keys, reset clicks and
// the exact-value entries. Every step that can call out (a hook, the host
// through a parameter, an entry, the coalescer) checks afterwards that the
// view still exists, because the host or a hook may close the window.

namespace
{
const juce::String entryTooltip{ "Decay ratio, 0.25 to 4 times the master decay. Frequency bands are fixed." };
} // namespace

//==============================================================================
juce::String LightField::ratioToText (float ratio)
{
    // Three decimals are fixed, so 1.5 reads x1.500; textToRatio takes the same form back.
    return "x" + juce::String (ratio, 3);
}

std::optional<float> LightField::textToRatio (const juce::String& text)
{
    const auto trimmed = text.trim();

    // A leading x is cut off before parsing, so x1.500 reaches the parser as 1.500. Without one, x
    // goes along as the parser's second argument.
    if (trimmed.startsWithChar ('x') || trimmed.startsWithChar ('X'))
        return vantor4::ui::parseNumber (trimmed.substring (1), {});

    return vantor4::ui::parseNumber (trimmed, "x");
}

vantor4::ui::ParameterValueEntry* LightField::entry (int band) const noexcept
{
    // Null means a band out of range or a band without a parameter, so callers test the result and
    // not the index.
    return band >= 0 && band < numBands ? entries[(size_t)band].get() : nullptr;
}

juce::RangedAudioParameter* LightField::bandParameter (int band) const noexcept
{
    return band >= 0 && band < numBands ? bands[(size_t)band].parameter : nullptr;
}

void LightField::makeEntries()
{
    // The callbacks below capture this safe pointer, so a call made after the view is gone finds
    // null and does nothing.
    juce::Component::SafePointer<LightField> self (this);

    for (int j = 0; j < numBands; ++j)
    {
        auto* parameter = bands[(size_t)j].parameter;
        if (parameter == nullptr)
            continue; // a missing band has no entry

        const auto label = juce::String::fromUTF8 (kDecayBands[j].label);
        auto e = std::make_unique<vantor4::ui::ParameterValueEntry> (*parameter, label, entryTooltip);
        e->getCoalescer().flush();
        e->setFeel (ratioFeel);
        e->setName (paramId (decayBandParam (j)) + " exact ratio");
        e->setTitle (label + " exact value");
        e->setTextConverters ([] (float v) { return ratioToText (v); },
                              [] (const juce::String& t) { return textToRatio (t); });
        e->isEditable = [self] { return self != nullptr && self->acceptsEdits(); };
        // An entry takes over from a drag or from pending wheel steps, so both are finished before
        // its edit begins. The hook's answer is ignored here, unlike in canInteract, where false
        // stops the interaction.
        e->onBeforeEdit = [self]
        {
            if (self == nullptr)
                return;
            self->pointerGesture.end();
            if (self == nullptr)
                return;
            self->dragBand = -1;
            self->coalescer.flush();
            if (self == nullptr)
                return;
            if (self->beforeInteraction)
                self->beforeInteraction();
        };

        // Added without being shown; selectBand reveals the entry of the selected band.
        addChildComponent (*e);
        entries[(size_t)j] = std::move (e);
    }
}

//==============================================================================
bool LightField::canInteract()
{
    // Meant for the start of an action, because it runs the beforeInteraction hook. Later checks
    // within the same action use acceptsEdits, which asks the rest again without that hook.
    juce::Component::SafePointer<LightField> self (this);

    if (beforeInteraction && !beforeInteraction())
        return false;

    // self is tested first: the hook may have destroyed the view, and settling and space could
    // then not be read.
    if (self == nullptr || settling || space == Space::nonlin)
        return false;

    if (mayInteract && !mayInteract())
        return false;

    return self != nullptr;
}

bool LightField::acceptsEdits()
{
    if (settling || space == Space::nonlin)
        return false;

    // An unset mayInteract counts as permission.
    return !mayInteract || mayInteract();
}

double LightField::stepRatio (double ratio, int direction, bool fine)
{
    // The ratio feel's geometric grid (powers of 1.1, or 1.02 when fine) within the band range.
    return vantor4::ui::stepOnGrid (ratio, direction < 0 ? -1 : 1, ratioFeel, fine, 0.25, 4.0);
}

// Each entry is flushed before it is cancelled, so a pending value is sent while unfinished text
// is dropped. If the view dies, continue leads to the loop test, which stops; if just the entry
// dies, the next band is still handled.
void LightField::closeEntries()
{
    juce::Component::SafePointer<LightField> self (this);

    for (int j = 0; j < numBands && self != nullptr; ++j)
    {
        if (auto* e = entry (j))
        {
            juce::Component::SafePointer<vantor4::ui::ParameterValueEntry> safeEntry (e);
            e->getCoalescer().flush();
            if (self == nullptr || safeEntry == nullptr)
                continue;
            e->cancelEditing();
            if (self == nullptr || safeEntry == nullptr)
                continue;
            e->clearError();
            e->repaint();
        }
    }
}

void LightField::settle (bool keepSelection)
{
    juce::Component::SafePointer<LightField> self (this);
    // The earlier flag is put back at the end, so a nested call, say from a hook run by a flush,
    // doesn't lift the refusal before the outer call is done.
    const bool wasSettling = settling;
    settling = true;
    dragBand = -1;

    pointerGesture.end();
    if (self == nullptr)
        return;
    coalescer.flush();
    if (self == nullptr)
        return;
    // A part step left over from the wheel must not count towards the next interaction.
    wheel.remainder = 0.0f;
    lastChangedBand = -1;

    closeEntries();
    if (self == nullptr)
        return;

    if (!keepSelection)
    {
        selectedBand = -1;
        for (auto& e : entries)
            if (e != nullptr)
                e->setVisible (false);
    }

    settling = wasSettling;
    repaintView();
}

void LightField::selectBand (int band, bool openEntry)
{
    if (space == Space::nonlin || band < 0 || band >= numBands)
        return;

    juce::Component::SafePointer<LightField> self (this);

    // Changing bands ends open work on the old one, while choosing the same band again leaves it
    // alone. settle clears selectedBand, so the new value can be set only after it.
    if (band != selectedBand)
    {
        settle (false);
        if (self == nullptr)
            return;
    }

    selectedBand = band;
    for (int k = 0; k < numBands; ++k)
        if (auto* e = entry (k))
            e->setVisible (k == band);

    placeEntry();
    if (self == nullptr)
        return;
    repaintView();

    // Comes last, because the entry has to be visible and placed by then, and nothing after it
    // touches the view if editing calls out.
    if (openEntry)
        if (auto* e = entry (band))
            e->beginEditing();
}

void LightField::placeEntry()
{
    if (selectedBand < 0 || selectedBand >= numBands)
        return;

    const float x = plotArea.getX(), y = plotArea.getY(), w = plotArea.getWidth(), h = plotArea.getHeight();
    const float s = scale;
    const auto node = nodePosition (selectedBand);

    // The readout is renewed even for a band without an entry, so this stands before the null
    // test.
    readoutText = targetText (readValue (decayValue, 2.0f), bands[(size_t)selectedBand].ratio);

    auto* e = entry (selectedBand);
    if (e == nullptr)
        return;

    juce::Component::SafePointer<LightField> self (this);
    // The entry stops shrinking at 0.95: at a scale of 0.5 it still measures 175 by 44 pixels.
    const float es = juce::jmax (s, 0.95f);
    e->setUiScale (es);
    if (self == nullptr)
        return;

    const int W = (int)std::nearbyint (184.0f * es);
    const int H = (int)std::nearbyint (46.0f * es);

    // Below the node if there is room, else above it. In a plot from 0 to 300 at scale 1, a node
    // at 240 gives 264; 264 + 46 + 22 passes 278, so the entry goes to 240 - 46 - 44 = 150.
    float top = node.y + 24.0f * s;
    if ((float)H + top + 22.0f > y + h - 22.0f)
        top = node.y - (float)H - 44.0f * s;
    int left = (int)node.x - W / 2;
    int topInt = (int)top;

    const juce::Rectangle<int> A ((int)std::lround (x + 6.0f), (int)std::lround (y + 6.0f),
                                  (int)std::lround (juce::jmax (w - 12.0f, 0.0f)),
                                  (int)std::lround (juce::jmax (h - 12.0f, 0.0f)));

    // Held inside the plot less a 6 pixel margin. When that area is smaller than the entry, the
    // entry starts at its left or top edge and is cut to its size below.
    left = left < A.getX() ? A.getX() : juce::jmin (left, A.getX() + juce::jmax (A.getWidth() - W, 0));
    topInt = topInt < A.getY() ? A.getY() : juce::jmin (topInt, A.getY() + juce::jmax (A.getHeight() - H, 0));

    e->setBounds (left, topInt, juce::jmin (W, A.getWidth()), juce::jmin (H, A.getHeight()));
}

void LightField::stepBand (int band, int steps, bool fine)
{
    if (band < 0 || band >= numBands || steps == 0 || space == Space::nonlin)
        return;

    juce::Component::SafePointer<LightField> self (this);

    if (!canInteract())
        return;

    selectBand (band, false);
    if (self == nullptr)
        return;
    pointerGesture.end();
    if (self == nullptr)
        return;
    closeEntries();
    if (self == nullptr)
        return;

    // Asked again, because selecting, ending the gesture and closing the entries can call out and
    // change the answer.
    if (!acceptsEdits())
        return;

    auto* parameter = bandParameter (band);
    if (parameter == nullptr)
        return;

    const double current = parameter->convertFrom0to1 (parameter->getValue());
    double g = current;
    const int direction = steps > 0 ? 1 : -1;
    for (int i = 0; i < std::abs (steps); ++i)
        g = stepRatio (g, direction, fine);

    // A step that leads nowhere, such as up from 4.0, opens no edit.
    if (std::abs (g - current) < 1e-6)
        return;

    coalescer.setParameter (parameter);
    if (self == nullptr)
        return;
    coalescer.setValue ((float)g);
    if (self == nullptr)
        return;
    lastChangedBand = band;
    placeEntry();
    if (self == nullptr)
        return;
    idleFrames = 0;
    repaintView();
}

//==============================================================================
void LightField::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || space == Space::nonlin)
        return;

    juce::Component::SafePointer<LightField> self (this);

    if (!canInteract())
        return;

    // The selection is kept for now, so pressing the selected node again doesn't hide its entry; a
    // miss clears it below.
    settle (true);
    if (self == nullptr || !acceptsEdits())
        return;

    const int b = nodeAt (e.position);
    if (b < 0)
    {
        settle (false);
        return;
    }

    selectBand (b, false);
    if (self == nullptr)
        return;
    grabKeyboardFocus();
    if (self == nullptr)
        return;

    if (vantor4::ui::isResetClick (e.mods))
    {
        resetBand (b);
        return;
    }

    dragBand = b;
    // Keeps the node from jumping to the pointer. Pressed at 103 with the node at 100, the offset
    // is 3, and a move to 113 asks for the ratio at 110.
    grabOffset = e.position.y - yForRatio (bands[(size_t)b].ratio);
    lastY = dragY = e.position.y;
}

void LightField::mouseDrag (const juce::MouseEvent& e)
{
    if (dragBand < 0 || space == Space::nonlin)
        return;

    const float dy = e.position.y - lastY;
    lastY = e.position.y;
    if (dy == 0.0f)
        return;

    // dragY is built from scaled increments and not from the pointer's position, so switching fine
    // drag on or off midway changes the speed without a jump.
    dragY += dy * (vantor4::ui::isFineGesture (e.mods) ? (float)ratioFeel.fineDragFactor : 1.0f);

    const float target = ratioForY (dragY - grabOffset);
    auto* parameter = bandParameter (dragBand);
    if (parameter == nullptr || !std::isfinite (target))
        return;

    if (std::abs (target - parameter->convertFrom0to1 (parameter->getValue())) < 1e-6f)
        return;

    juce::Component::SafePointer<LightField> self (this);
    pointerGesture.setValue (*parameter, target);
    if (self == nullptr)
        return;
    placeEntry();
    if (self == nullptr)
        return;
    repaintView();
}

void LightField::mouseUp (const juce::MouseEvent&)
{
    juce::Component::SafePointer<LightField> self (this);
    // Cleared before the gesture ends, because ending it can destroy the view.
    dragBand = -1;
    pointerGesture.end();
    if (self != nullptr)
        repaintView();
}

void LightField::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || space == Space::nonlin)
        return;

    const int b = nodeAt (e.position);
    if (b < 0)
        return;

    juce::Component::SafePointer<LightField> self (this);

    if (!canInteract())
        return;
    settle (true);
    if (self == nullptr || !acceptsEdits())
        return;

    resetBand (b);
}

// Makes no permission check of its own: mouseDown and mouseDoubleClick go through canInteract,
// settle and acceptsEdits before calling it.
void LightField::resetBand (int band)
{
    auto* parameter = bandParameter (band);
    if (parameter == nullptr)
        return;

    // x1.00 as one complete gesture.
    juce::Component::SafePointer<LightField> self (this);
    coalescer.setParameter (parameter);
    if (self == nullptr)
        return;
    coalescer.setValue (1.0f);
    if (self == nullptr)
        return;
    coalescer.flush();
}

void LightField::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (dragBand >= 0 || e.mods.isAnyMouseButtonDown() || space == Space::nonlin)
        return;

    const auto& a = plotArea;
    const auto p = e.position;
    // The right and bottom edges count as outside. The wheel works anywhere in the plot, with
    // bandAt choosing the band, whereas a click needs a node under it.
    if (!(p.x >= a.getX() && p.x < a.getRight() && p.y >= a.getY() && p.y < a.getBottom()))
        return;

    const int band = bandAt (p);
    const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());

    if (steps != 0)
        stepBand (band, steps, e.mods.isShiftDown());
    else
        coalescer.keepOpen();
}

bool LightField::keyPressed (const juce::KeyPress& key)
{
    if (space == Space::nonlin)
        return false;

    const int code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();

    if (code == juce::KeyPress::escapeKey)
    {
        settle (false);
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        // Returning false leaves the key unused, so JUCE can offer it to a parent.
        if (selectedBand < 0)
            return false;
        selectBand (selectedBand, true);
        return true;
    }

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // With nothing selected either arrow picks band 0; otherwise the selection moves one place
        // and stops at the ends.
        int band = 0;
        if (selectedBand >= 0)
            band = juce::jlimit (0, numBands - 1, selectedBand + (code == juce::KeyPress::leftKey ? -1 : 1));
        selectBand (band, false);
        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        stepBand (juce::jmax (selectedBand, 0), code == juce::KeyPress::upKey ? 1 : -1, shift);
        return true;
    }

    return false;
}

void LightField::mouseMove (const juce::MouseEvent& e)
{
    const int band = space == Space::nonlin ? -1 : nodeAt (e.position);
    if (band == hoverBand)
        return;

    hoverBand = band;
    setMouseCursor (band >= 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    repaintView();
}

void LightField::mouseExit (const juce::MouseEvent&)
{
    hoverBand = -1;
    repaintView();
}

void LightField::focusLost (FocusChangeType)
{
    // Focus that moves to a child, such as an exact-value entry, doesn't count as leaving.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == this || isParentOf (focused))
        return;

    juce::Component::SafePointer<LightField> self (this);
    pointerGesture.end();
    if (self != nullptr)
        coalescer.flush();
}

void LightField::visibilityChanged()
{
    // Hiding finishes open edits but keeps the selection for when the view is shown again.
    if (!isVisible())
        settle (true);
}
} // namespace cavorn::ui
