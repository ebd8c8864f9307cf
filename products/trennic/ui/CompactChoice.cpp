/*
 * Draws a tile that shows one choice out of a list and lets the user change it by menu or arrow
 * keys. The tile stores no selection of its own: it reads the index through getSelected and hands
 * a new one to onSelect, so the owner holds the value. Polling compares that index with the last
 * one seen and repaints on a difference. The poll comes from the tile's own timer or, after
 * followClock(), from an owner that must call pollSelection() itself.
 */
#include "products/trennic/ui/CompactChoice.h"

#include "products/trennic/ui/Palette.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace corla::ui
{
using vantor4::glass::makeFont;

CompactChoice::CompactChoice (const juce::String& name, const juce::StringArray& itemTexts) : items (itemTexts)
{
    setName (name);
    setWantsKeyboardFocus (true);
    startTimer (66);
}

CompactChoice::~CompactChoice() = default;

// Clamps for drawing, so an owner's -1 for "nothing" shows item 0. With an empty list the upper
// limit becomes 0 rather than -1, which keeps the range valid, and items[0] then yields an empty
// string.
int CompactChoice::shownSelection() const
{
    const int i = getSelected ? getSelected() : 0;
    return juce::jlimit (0, juce::jmax (0, items.size() - 1), i);
}

void CompactChoice::setResting (bool resting)
{
    // A tile that follows another clock keeps its timer stopped even when waking; otherwise
    // leaving rest would start a second poll beside the owner's.
    if (resting || followsClock)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (66);
}

void CompactChoice::followClock()
{
    followsClock = true;
    stopTimer();
}

void CompactChoice::pollSelection()
{
    const int i = getSelected ? getSelected() : 0;
    // The raw index is compared, not the clamped one. shownIndex starts at -1, so a first poll
    // that reads 0 or more repaints.
    if (i != shownIndex)
    {
        shownIndex = i;
        repaint();
    }
}

void CompactChoice::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    if (isShowing())
        grabKeyboardFocus();
    showMenu();
}

bool CompactChoice::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Tab is handled before the modifier test and moves focus by child order within the parent.
    // Past either end getChildComponent gives null and focus stays, yet the key still counts as
    // used.
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        if (auto* parent = getParentComponent())
        {
            const int index = parent->getIndexOfChildComponent (this);
            const int next = mods.isShiftDown() ? index - 1 : index + 1;
            if (auto* target = parent->getChildComponent (next))
                target->grabKeyboardFocus();
        }
        return true;
    }
    // Combinations with Command, Ctrl or Alt are passed on, so shortcuts handled further up still
    // work while the tile has focus.
    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        showMenu();
        return true;
    }
    int step = 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        step = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        step = -1;
    if (step == 0)
        return false;
    if (!getSelected || !onSelect)
        return false;
    // Up and Right go to a later item, Down and Left to an earlier one. At the end of the list the
    // clamp repeats the index: with six items, Up on 5 calls onSelect (5) again.
    onSelect (juce::jlimit (0, juce::jmax (0, items.size() - 1), getSelected() + step));
    repaint();
    return true;
}

void CompactChoice::showMenu()
{
    const int current = getSelected ? getSelected() : 0;
    // The context is read when the menu opens and travels with the callback, since the menu is
    // asynchronous and the owner may have moved on by the time an item is picked.
    const int context = getContext ? getContext() : 0;
    juce::PopupMenu menu;
    for (int i = 0; i < items.size(); ++i)
        menu.addItem (i + 1, items[i], true, i == current);

    // The tile can be deleted while its menu is open; the safe pointer then turns null and the
    // result is ignored.
    juce::Component::SafePointer<CompactChoice> safe (this);
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withParentComponent (getTopLevelComponent()),
        [safe, context] (int result)
        {
            if (safe != nullptr)
                safe->handleMenuResult (result, context);
        });
}

void CompactChoice::handleMenuResult (int result, int context)
{
    if (result <= 0)
        return;
    if (getContext && getContext() != context)
        return;
    if (onSelect)
        onSelect (result - 1);
}

void CompactChoice::paint (juce::Graphics& g)
{
    const float s = scale;
    const float w = (float)getWidth(), h = (float)getHeight();
    const auto accentColour = getAccent ? getAccent() : palette::accent;
    const int index = shownSelection();

    if (isMouseOver (true) || hasKeyboardFocus (true))
    {
        g.setColour (accentColour.withAlpha ((juce::uint8)18));
        g.fillRect (getLocalBounds());
    }
    if (w - 3.0f * s > 3.0f * s)
    {
        g.setColour (palette::textDim.withAlpha ((juce::uint8)76));
        g.fillRect (3.0f * s, h - 1.0f, w - 6.0f * s, 1.0f);
    }

    const float left = 15.0f * s, top = 3.0f * s, width = juce::jmax (0.0f, w - 30.0f * s), height = 20.0f * s;
    const float cx = left + width * 0.5f, cy = top + height * 0.5f;
    // The component's name picks the drawing, so the name the owner passes to the constructor must
    // stay exactly this for the curve to appear. Any other name gets the two circles.
    if (getName() == "Filter shape")
    {
        juce::Path glyph;
        // 33 points span the glyph box from u = 0 to 1. Each case gives a height gu between -1 and
        // 1, so the case numbers must keep the order of the shape items.
        for (int i = 0; i <= 32; ++i)
        {
            const float u = (float)i / 32.0f;
            float gu = 0.0f;
            switch (index)
            {
            case 0:
                // Peaks at gu = 1 in the middle and is close to 0 at both ends, where exp (-6.25)
                // is about 0.002.
                gu = std::exp (-std::pow (5.0f * (u - 0.5f), 2.0f));
                break;
            case 1:
                // Close to 1 at the left, 0.5 in the middle and close to 0 at the right; the next
                // case is its mirror image.
                gu = 1.0f / (1.0f + std::exp (13.0f * (u - 0.5f)));
                break;
            case 2:
                gu = 1.0f / (1.0f + std::exp (13.0f * (0.5f - u)));
                break;
            case 3:
                gu = -std::exp (-std::pow (5.0f * (u - 0.5f), 2.0f));
                break;
            case 4:
                gu = -std::pow (1.0f - u, 3.0f);
                break;
            default:
                gu = -std::pow (u, 3.0f);
                break;
            }
            // Screen y grows downwards, so a positive gu is subtracted. At scale 1 the centre is y
            // = 13 and the reach 12: gu = 1 lands at y = 1 and gu = -1 at y = 25, just above the
            // text at 27.
            const juce::Point<float> p (left + u * width, cy - height * gu * 0.6f);
            if (i == 0)
                glyph.startNewSubPath (p);
            else
                glyph.lineTo (p);
        }
        g.setColour (accentColour.withAlpha ((juce::uint8)217));
        g.strokePath (glyph,
                      juce::PathStrokeType (1.2f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else
    {
        g.setColour (palette::textSoft.withAlpha ((juce::uint8)166));
        g.drawEllipse (cx - 10.0f * s, cy - 6.0f * s, 12.0f * s, 12.0f * s, s);
        g.drawEllipse (cx - 2.0f * s, cy - 6.0f * s, 12.0f * s, 12.0f * s, s);
    }

    g.setColour (palette::textSoft);
    g.setFont (makeFont (10.5f * s, true));
    g.drawText (
        items[index],
        juce::Rectangle<float> (0.0f, 27.0f * s, juce::jmax (0.0f, w - 7.0f * s), juce::jmax (0.0f, h - 27.0f * s)),
        juce::Justification::centred, true);

    juce::Path chevron;
    chevron.startNewSubPath (w - 6.0f * s, h - 10.0f * s);
    chevron.lineTo (w - 4.0f * s, h - 8.0f * s);
    chevron.lineTo (w - 2.0f * s, h - 10.0f * s);
    g.setColour (palette::textDim);
    g.strokePath (chevron, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace corla::ui
