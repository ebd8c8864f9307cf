/*
 * Draws a strip of page tabs and turns pointer events into hover state and page choices. tabBounds
 * is the one source of geometry: paint draws from it and tabAt hit-tests with it, so the picture
 * and the clicks agree. A click only calls onPageChosen; the underline moves once the owner writes
 * `selected` and the rail repaints. The stored summaries are a snapshot taken by refresh, while
 * the tooltip computes its summary afresh.
 */
#include "products/vesk/ui/frame/PageRail.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace page_rail
{
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundEven (float v)
{
    return (int)std::nearbyint (v);
}
} // namespace page_rail

PageRail::PageRail (VeskAudioProcessor& p) : processor (p)
{
    setName ("Pages");
    setWantsKeyboardFocus (false);
    refresh();
}

const juce::String& PageRail::tabWord (int page)
{
    static const juce::String words[] = { "Play", "Voice", "Source", "Filter", "Drive", "Effects", "Output", "Motion" };
    static const juce::String none;
    return page >= 0 && page < pageCount ? words[page] : none;
}

void PageRail::refresh()
{
    for (int i = 0; i < pageCount; ++i)
        summaries[(size_t)i] = summaryFor (i, processor);
}

juce::Rectangle<int> PageRail::tabBounds (int i, int railWidth)
{
    const float s = (float)railWidth / 1280.0f;
    const auto R = [s] (int v) { return page_rail::roundEven ((float)v * s); };
    // Each edge is rounded on its own and the width is their difference. On a rail 640 wide, tab 1
    // runs from R (180) = 90 to R (320) = 160, so it is 70 pixels wide. The floor of 1 keeps a tab
    // from vanishing on a very narrow rail.
    const int left = R (24 + 156 * i);
    return { left - R (0), R (52) - R (48), juce::jmax (1, R (164 + 156 * i) - left), juce::jmax (1, R (92) - R (52)) };
}

int PageRail::tabAt (juce::Point<int> point) const
{
    for (int i = 0; i < pageCount; ++i)
        if (tabBounds (i, getWidth()).contains (point))
            return i;
    return -1;
}

juce::String PageRail::getTooltip()
{
    if (hovered < 0 || hovered >= pageCount)
        return {};
    // With tab 3 hovered and both filters off, the text is "Filter", a line break, then "Off. Key
    // 4."
    const auto summary = summaryFor (hovered, processor);
    return tabWord (hovered) + "\n" + (summary.isNotEmpty() ? summary + ". " : juce::String()) + "Key " +
           juce::String (hovered + 1) + ".";
}

void PageRail::paint (juce::Graphics& g)
{
    using page_rail::roundEven;
    const float s = (float)getWidth() / 1280.0f;
    const auto font = type::regularFont (13.0f * s);
    const float f = font.getHeight();
    g.setFont (font);
    for (int i = 0; i < pageCount; ++i)
    {
        const auto tab = tabBounds (i, getWidth());
        g.setColour (juce::Colour (i == selected ? palette::snow : i == hovered ? palette::fog : palette::mist));
        const int cx = roundEven ((float)tab.getX() + (float)tab.getWidth() / 2.0f);
        // 0.6305147 of the font height is the capitals' height: they centre on the tab.
        const int baseline = roundEven ((float)tab.getY() + (float)tab.getHeight() / 2.0f + f * 0.6305147f / 2.0f);
        const auto& word = tabWord (i);
        const float w = font.getStringWidthFloat (word);
        g.drawSingleLineText (word, roundEven ((float)cx - w / 2.0f), baseline);
        if (i == selected)
        {
            const int barWidth = roundEven (20.0f * s);
            g.setColour (juce::Colour (palette::accent));
            g.fillRect (roundEven ((float)cx - (float)barWidth / 2.0f), baseline + roundEven (7.0f * s), barWidth,
                        juce::jmax (1, roundEven (2.0f * s)));
        }
    }
}

void PageRail::mouseMove (const juce::MouseEvent& e)
{
    const int i = tabAt (e.getPosition());
    // Moves within one tab stop here, so the rail repaints only when the hovered tab changes.
    if (i == hovered)
        return;
    hovered = i;
    setMouseCursor (i >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void PageRail::mouseExit (const juce::MouseEvent&)
{
    if (hovered == -1)
        return;
    hovered = -1;
    repaint();
}

void PageRail::mouseDown (const juce::MouseEvent& e)
{
    const int i = tabAt (e.getPosition());
    if (i >= 0 && onPageChosen)
        onPageChosen ((PageId)i);
}
} // namespace vesk::ui::frame
