/*
 * Runs rows of words in which one is selected and one may be hovered. Mouse, wheel and arrow keys
 * all end in WordRow::select(), which clamps the index, repaints and calls onSelect. The derived
 * rows supply the geometry: indexAt() turns a pointer position into a word, and cell() gives the
 * area that paint() fills. Both start from row(), which uses the scale stored by resized(), so a
 * resize must come before positions are right.
 */
#include "products/vesk/ui/obj/WordControls.h"
#include "products/vesk/ui/Palette.h"

#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"

#include <cmath>

namespace vesk::ui::obj
{
WordRow::WordRow (juce::StringArray w, juce::Rectangle<int> r, const juce::String& tooltip)
    : words (std::move (w)), rowRect (r)
{
    setTooltip (tooltip);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Leaves 1 unit above the row and 10 below for the marks drawn there. A row from 110 to 124
    // gets bounds from 109 to 134, and its focus line at 133 just fits.
    layoutBounds = rowRect.withTop (rowRect.getY() - 1).withBottom (rowRect.getBottom() + 10);
}

juce::Rectangle<int> WordRow::row() const
{
    return localRect (rowRect, layoutBounds, scale);
}

void WordRow::select (int i)
{
    // Steps past either end stop there instead of wrapping: with three words, 3 becomes 2. The
    // inner jmax keeps the range valid for an empty list.
    i = juce::jlimit (0, juce::jmax (words.size() - 1, 0), i);
    if (i == selected)
        return;
    selected = i;
    repaint();
    // Calls a copy, so the handler may replace onSelect or delete this row while it runs. Nothing
    // after the call touches a member.
    if (auto hook = onSelect)
        hook (i);
}

void WordRow::mouseMove (const juce::MouseEvent& e)
{
    const int i = indexAt (e.position.x);
    if (i != hovered)
    {
        hovered = i;
        repaint();
    }
}

void WordRow::mouseExit (const juce::MouseEvent&)
{
    if (hovered != -1)
    {
        hovered = -1;
        repaint();
    }
}

void WordRow::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isPopupMenu() || !interactionAllowed (*this))
        return;
    // claimInteraction() can lead to this row being deleted, so the pointer is checked before
    // select() uses it.
    juce::Component::SafePointer<WordRow> safe (this);
    if (claimInteraction (*this) && safe != nullptr)
        select (indexAt (e.position.x));
}

void WordRow::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // The accumulator gets the event before permission is asked. However many steps it returns,
    // the selection moves by one word, in the direction of the sign.
    const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    if (steps != 0 && interactionAllowed (*this))
        select (selected + (steps > 0 ? 1 : -1));
}

bool WordRow::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey)
        select (selected - 1);
    else if (code == juce::KeyPress::rightKey)
        select (selected + 1);
    else
        return false;
    // Left and Right are consumed even at the ends of the row, where select() changes nothing.
    return true;
}

void WordRow::resized()
{
    scale = frame::chassis::scaleFor (*this);
}

void WordRow::paintFocus (juce::Graphics& g)
{
    if (!hasKeyboardFocus (false))
        return;
    const auto r = row().toFloat();
    g.setColour (juce::Colour (palette::mist).withAlpha ((juce::uint8)128));
    // The distance below the row scales, but the line stays 1 px thick.
    g.fillRect (juce::Rectangle<float> (r.getX(), r.getBottom() + 9.0f * scale, r.getWidth(), 1.0f));
}

//==============================================================================
WordTabs::WordTabs (juce::StringArray w, juce::Rectangle<int> r, const juce::String& tooltip)
    : WordRow (std::move (w), r, tooltip)
{
    setTitle ("View");
}

juce::Rectangle<float> WordTabs::cell (int i) const
{
    const auto r = row().toFloat();
    const float c = r.getWidth() / (float)juce::jmax (words.size(), 1);
    // The cell is 16 scaled units high whatever the row's height, centred on it. In a row 192
    // wide, three words get 64 each, and cell 1 starts at 64.
    return { r.getX() + (float)i * c, r.getY() + r.getHeight() / 2.0f - 8.0f * scale, c, 16.0f * scale };
}

int WordTabs::indexAt (float x) const
{
    const auto r = row().toFloat();
    const float c = r.getWidth() / (float)juce::jmax (words.size(), 1);
    // The zero test avoids dividing by an empty width. With cells of 64, x 130 gives 2; positions
    // beyond the row clamp to the nearest end.
    const float i = c > 0.0f ? std::floor ((x - r.getX()) / c) : 0.0f;
    return juce::jlimit (0, juce::jmax (words.size() - 1, 0), i < 0.0f ? 0 : (int)i);
}

bool WordTabs::hitTest (int x, int y)
{
    // Widens the clickable band above and below only. The focus line further down stays outside
    // it.
    const int grow = juce::roundToInt (4.0f * scale);
    return row().expanded (0, grow).contains (x, y);
}

void WordTabs::paint (juce::Graphics& g)
{
    // An empty list still makes one pass, and StringArray then returns an empty string.
    for (int i = 0; i < juce::jmax (words.size(), 1); ++i)
        type::drawWord (g, words[i], cell (i), i == selected, i == hovered, scale);
    paintFocus (g);
}

//==============================================================================
EffectWords::EffectWords (juce::StringArray w, juce::Rectangle<int> r, const juce::String& tooltip)
    : WordRow (std::move (w), r, tooltip)
{
    setTitle ("Effects");
}

juce::Rectangle<float> EffectWords::cell (int i) const
{
    const auto r = row().toFloat();
    const auto font = type::regularFont (13.0f * scale);
    const int n = words.size();
    float total = 0.0f;
    for (const auto& w : words)
        total += font.getStringWidthFloat (w);
    // Shares the leftover width between the words. Words of 40, 60 and 50 in a row of 300 leave
    // 150, so the gap is 75; a single word has none.
    const float gap = n >= 2 ? (r.getWidth() - total) / (float)(n - 1) : 0.0f;
    float x = r.getX();
    for (int j = 0; j < i && j < n; ++j)
        x += font.getStringWidthFloat (words[j]) + gap;
    const float w = font.getStringWidthFloat (words[i]);
    // Half a gap on each side makes neighbouring cells meet. With those widths cell 1 runs from
    // 77.5 to 212.5, and cell 0 ends where it starts.
    return { x - gap / 2.0f, r.getY() + r.getHeight() / 2.0f - 8.0f * scale, w + gap, 16.0f * scale };
}

int EffectWords::indexAt (float x) const
{
    const int n = words.size();
    if (n == 0)
        return 0;
    // Positions left of the first cell give the first word, and whatever the loop doesn't match
    // gives the last.
    if (x < cell (0).getX())
        return 0;
    for (int i = 0; i < n; ++i)
    {
        const auto c = cell (i);
        if (x >= c.getX() && x < c.getRight())
            return i;
    }
    return n - 1;
}

bool EffectWords::hitTest (int x, int y)
{
    const int grow = juce::roundToInt (5.0f * scale);
    return row().expanded (0, grow).contains (x, y);
}

void EffectWords::paint (juce::Graphics& g)
{
    const float s = scale;
    g.setFont (type::regularFont (13.0f * s));
    for (int i = 0; i < juce::jmax (words.size(), 1); ++i)
    {
        const bool on = activeAt (i);
        const bool over = i == hovered;
        // Brightest when selected, or on and hovered; middle when exactly one of on and hovered
        // holds; dimmest when off and not hovered.
        const auto colour = (i == selected || (on && over)) ? palette::snow
                            : (on != over)                  ? palette::fog
                                                            : palette::mist;
        const auto c = cell (i);
        g.setColour (juce::Colour (colour));
        g.drawText (words[i], c.toNearestInt(), juce::Justification::centred, false);
        if (i == selected)
        {
            // The marker of a selected word whose effect is off drops to 89 of 255, about 35 %.
            g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) (on ? 255 : 89)));
            // Centre and bottom are rounded before the fixed offsets are applied, so at scale 1
            // the 20 by 2 bar has sharp edges.
            g.fillRect (juce::Rectangle<float> ((float)juce::roundToInt (c.getCentreX()) - 10.0f * s,
                                                (float)juce::roundToInt (c.getBottom() + 5.0f * s) - s, 20.0f * s,
                                                2.0f * s));
        }
    }
    paintFocus (g);
}
} // namespace vesk::ui::obj
