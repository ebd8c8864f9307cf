/*
 * Draws a switch with two halves and turns mouse and key input into calls to the owner. A press is
 * held in pressed, dropped as soon as the pointer leaves that half, and becomes a choice on
 * release; the arrow and return keys go straight to select. No selection is stored here: paint and
 * the return key ask selectedIndex each time, so a repaint after the owner's callback is enough to
 * show the new state.
 */
#include "products/daskel/ui/LatchPair.h"

#include "products/daskel/ui/PanelPainters.h"
#include "products/daskel/ui/PanelPalette.h"

#include <algorithm>

namespace daskel::hw
{
LatchPair::LatchPair (const juce::String& leftLabel, const juce::String& rightLabel, std::function<int()> selected,
                      std::function<void (int)> select)
    : selectedIndex (std::move (selected)), onSelect (std::move (select)), left (leftLabel), right (rightLabel)
{
    setWantsKeyboardFocus (true);
    setName (left + " / " + right);
}

LatchPair::~LatchPair() = default;

void LatchPair::select (int half)
{
    // The callback may delete this component. The local copy keeps the callable alive while it
    // runs, and the SafePointer turns null so that repaint is skipped.
    juce::Component::SafePointer<LatchPair> self (this);
    if (auto callback = onSelect)
        callback (half);
    if (self != nullptr)
        repaint();
}

int LatchPair::halfAt (juce::Point<int> p) const
{
    const int w = getWidth();
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= getHeight())
        return -1;
    // At width 200, x 0 .. 96 is the left half, 97 .. 99 the gap and 100 .. 199 the right half.
    if (p.x >= w / 2 - 3 && p.x < w / 2)
        return -1;
    return p.x < w / 2 ? 0 : 1;
}

void LatchPair::mouseExit (const juce::MouseEvent&)
{
    pressed = -1;
}

void LatchPair::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
    {
        pressed = -1;
        return;
    }
    pressed = halfAt (e.getPosition());
    if (pressed >= 0)
        grabKeyboardFocus();
}

void LatchPair::mouseDrag (const juce::MouseEvent& e)
{
    // Once cleared, the press stays cleared: sliding back onto the half does not arm it again.
    if (halfAt (e.getPosition()) != pressed)
        pressed = -1;
}

void LatchPair::mouseUp (const juce::MouseEvent& e)
{
    const int half = pressed;
    // Cleared before select, after which this object may be gone.
    pressed = -1;
    if ((half == 0 || half == 1) && half == halfAt (e.getPosition()) && isEnabled())
        select (half);
}

bool LatchPair::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled() || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey)
        select (0);
    else if (code == juce::KeyPress::rightKey)
        select (1);
    else if (code == juce::KeyPress::returnKey)
        select (1 - (selectedIndex ? selectedIndex() : 0));
    else
        return false;
    return true;
}

void LatchPair::focusGained (FocusChangeType)
{
    repaint();
}

void LatchPair::focusLost (FocusChangeType)
{
    pressed = -1;
    repaint();
}

void LatchPair::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const int c = selectedIndex ? selectedIndex() : 0;
    for (int i = 0; i < 2; ++i)
    {
        const float x = (float)i * w / 2.0f;
        // The left half is drawn 3 pixels short, which leaves the gap that halfAt reports as -1.
        const float width = i == 0 ? w / 2.0f - 3.0f : w / 2.0f;
        g.setColour (blackAt (128));
        g.fillRoundedRectangle (x, 0.0f, width, h, 4.0f);
        g.setGradientFill (
            juce::ColourGradient (blackAt (128), x + width / 2.0f, 0.0f, blackAt (0), x + width / 2.0f, 8.0f, false));
        g.fillRoundedRectangle (x, 0.0f, width, 9.0f, 4.0f);
        drawEdgeLight (g, { x, 0.0f, width, h }, 0.7f);
        drawPanelLabel (g, i == 0 ? left : right, { x, 0.0f, width, h }, 10.0f, 0.2f, juce::Justification::centred,
                        c == i, 0.62f);
        if (c != i)
            continue;
        if (hasKeyboardFocus (false))
        {
            g.setColour (colours::engraveLit);
            g.drawRoundedRectangle (x + 1.0f, 1.0f, std::max (0.0f, width - 2.0f), std::max (0.0f, h - 2.0f), 3.0f,
                                    1.0f);
        }
        g.setColour (colours::engraveLit.withAlpha ((juce::uint8)217));
        g.fillRect (juce::Rectangle<float> (x + 12.0f, h - 3.0f, width - 24.0f, 1.6f));
    }
}
} // namespace daskel::hw
