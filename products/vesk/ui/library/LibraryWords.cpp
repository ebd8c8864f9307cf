/*
 * Draws and handles two text controls: a row of words spread over the component's width with one
 * selected, and a single clickable word. In the row, painting and pointer lookup both go through
 * cellBounds, so what is drawn and what is hit stay aligned. Pointer events change the hovered or
 * selected state, request a repaint and, on a click, call the owner's callback; the setters change
 * state without calling it.
 */
#include "products/vesk/ui/library/LibraryWords.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"

#include <cmath>

namespace vesk::ui::library
{
namespace library_words
{
float wordWidth (const juce::String& word, float s)
{
    return type::regularFont (13.0f * s).getStringWidthFloat (word);
}

bool leftOnly (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown() && !e.mods.isPopupMenu();
}
} // namespace library_words

LibraryView::WordRow::WordRow (juce::StringArray w) : words (std::move (w))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The width left over by the words is shared equally between them. With s = 1, width 300 and words
// 40, 60 and 50 wide, the gap is 75, so word 1 starts at 115 and its cell runs from 109 to 181.
juce::Rectangle<float> LibraryView::WordRow::cellBounds (int index, float s) const
{
    if (index < 0 || index >= words.size())
        return {};
    std::vector<float> widths;
    float total = 0.0f;
    for (const auto& word : words)
    {
        widths.push_back (library_words::wordWidth (word, s));
        total += widths.back();
    }
    const float gap = words.size() < 2 ? 0.0f : ((float)getWidth() - total) / (float)(words.size() - 1);
    float x = 0.0f;
    for (int i = 0; i < index; ++i)
        x += widths[(size_t)i] + gap;
    // Capping the extra at the gap makes close neighbours meet mid-gap instead of overlapping. A
    // lone word has no gap and so gets no extra.
    const float extra = juce::jmin (12.0f * s, gap);
    return { x - extra / 2.0f, 0.0f, widths[(size_t)index] + extra, (float)getHeight() };
}

int LibraryView::WordRow::wordAt (float x) const
{
    const float s = frame::chassis::scaleFor (*this);
    for (int i = 0; i < words.size(); ++i)
    {
        const auto c = cellBounds (i, s);
        // The right edge is exclusive, so a point on an edge shared by two cells goes to the later
        // word.
        if (x >= c.getX() && x < c.getRight())
            return i;
    }
    return -1;
}

void LibraryView::WordRow::setSelected (int index)
{
    if (index != selected)
    {
        selected = index;
        repaint();
    }
}

void LibraryView::WordRow::paint (juce::Graphics& g)
{
    const float s = frame::chassis::scaleFor (*this);
    for (int i = 0; i < words.size(); ++i)
    {
        const auto c = cellBounds (i, s);
        type::drawWord (g, words[i],
                        { c.getX(), c.getY() + (c.getHeight() - 16.0f * s) / 2.0f - 3.0f * s, c.getWidth(), 16.0f * s },
                        i == selected, i == hovered, s);
    }
}

void LibraryView::WordRow::mouseMove (const juce::MouseEvent& e)
{
    const int i = wordAt (e.position.x);
    if (i != hovered)
    {
        hovered = i;
        repaint();
    }
}

void LibraryView::WordRow::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void LibraryView::WordRow::mouseDown (const juce::MouseEvent& e)
{
    if (!library_words::leftOnly (e))
        return;
    const int i = wordAt (e.position.x);
    if (i < 0)
        return;
    selected = i;
    repaint();
    // The copy keeps the callable alive if the callback replaces onChange or deletes the row, and
    // no member is touched afterwards. It also runs when the word was already selected.
    if (auto hook = onChange)
        hook (i);
}

LibraryView::ActionWord::ActionWord (juce::String text) : label (std::move (text))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LibraryView::ActionWord::setLabel (const juce::String& text)
{
    if (text != label)
    {
        label = text;
        repaint();
    }
}

void LibraryView::ActionWord::setLit (bool shouldBeLit)
{
    if (shouldBeLit != lit)
    {
        lit = shouldBeLit;
        repaint();
    }
}

void LibraryView::ActionWord::paint (juce::Graphics& g)
{
    const float s = frame::chassis::scaleFor (*this);
    const auto font = type::regularFont (13.0f * s);
    g.setFont (font);
    g.setColour (juce::Colour (lit || hovered ? palette::snow : palette::fog));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, false);
    const float w = (float)getWidth(), h = (float)getHeight();
    // The lit bar takes the place of the hover line, so the two are never drawn together. At s = 1
    // in an 80 x 40 component it starts at (30, 32) and measures 20 x 2.
    if (lit)
    {
        g.setColour (juce::Colour (palette::accent));
        g.fillRect (juce::Rectangle<float> ((float)juce::roundToInt (w / 2.0f) - 10.0f * s,
                                            (float)juce::roundToInt (h / 2.0f + 13.0f * s) - s, 20.0f * s, 2.0f * s));
    }
    else if (hovered)
    {
        const float tw = font.getStringWidthFloat (label);
        g.setColour (juce::Colour (0xb2828a96));
        g.fillRect (juce::Rectangle<float> (w / 2.0f - tw / 2.0f, (float)juce::roundToInt (h / 2.0f + 10.0f * s) - 0.5f,
                                            tw, 1.0f));
    }
}

void LibraryView::ActionWord::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void LibraryView::ActionWord::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void LibraryView::ActionWord::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        return;
    // JUCE sends the release to the component that was pressed, so this test lets the user cancel
    // by dragging off the word before letting go.
    if (!getLocalBounds().toFloat().contains (e.position))
        return;
    if (auto hook = onClick)
        hook();
}
} // namespace vesk::ui::library
