/*
 * Computes the rectangles of the panel from its size and two flags without touching a component,
 * so button placement, painting and hit testing share one geometry. Rows start at fixed offsets
 * from the card's top or bottom, and their sizes are clamped at zero as the card shrinks.
 */
#include "products/vesk/ui/AnnealPanelLayout.h"

namespace vesk::ui
{
AnnealLayout layoutAnnealPanel (int width, int height, bool searching, bool hasResults)
{
    AnnealLayout l;
    // The card grows with its content. An idle 800 by 600 panel gets a 620 by 292 card at (90,
    // 154).
    const int limit = hasResults ? 452 : (searching ? 316 : 292);
    const int cw = juce::jlimit (1, 620, width - 60);
    const int ch = juce::jlimit (1, limit, height - 60);
    const int x = (width - cw) / 2, y = (height - ch) / 2;
    l.card = { x, y, cw, ch };

    const int left = x + 18;
    const int iw = std::max (cw - 36, 0);
    const auto row = [&] (int top, int rowHeight)
    { return juce::Rectangle<int> (left, y + top, iw, std::max (rowHeight, 0)); };
    const int th = std::min (ch - 36, 23);
    l.title = row (18, th);
    l.subtitle = row (18 + th, std::min (ch - 36 - th, 20));
    l.buttons = row (70, ch < 89 ? 0 : std::min (ch - 88, 28));
    l.waveform = row (106, std::min (ch - 124, 76));
    l.status = row (187, std::min (ch - 205, 25));
    l.progress = row (220, std::min (ch - 238, 10));
    l.list = row (231, ch - 280);
    l.footer = row (ch - 18 - th, th);

    // Buttons: CLOSE at the right end, then OPEN AUDIO, ANNEAL and CANCEL from the left.
    const int by = l.buttons.getY(), bh = l.buttons.getHeight();
    // The width still free. With iw 584, CLOSE and its gap leave 504, and the other three buttons
    // and gaps use 314 of it.
    int r = iw;
    const int c = std::min (r, 74);
    l.closeButton = { left + r - c, by, c, bh };
    r -= c;
    r -= std::min (r, 6);
    const int o = std::min (r, 118);
    l.openButton = { left, by, o, bh };
    const int g1 = std::min (r - o, 8);
    const int a = std::min (r - o - g1, 92);
    l.annealButton = { left + o + g1, by, a, bh };
    const int g2 = std::min (r - o - g1 - a, 8);
    l.cancelButton = { left + o + g1 + a + g2, by, std::min (r - o - g1 - a - g2, 88), bh };

    int top = l.list.getY(), remaining = l.list.getHeight();
    for (size_t i = 0; i < l.resultRows.size(); ++i)
    {
        // Rows take 42 pixels until the list runs out: a height of 100 gives 42, 42, 16 and 0.
        const int rowHeight = std::min (remaining, 42);
        l.resultRows[i] = { left, top, iw, rowHeight };
        const int bw = std::min (iw, 82);
        l.applyButtons[i] = { left + iw - bw, top + 4, bw, std::max (rowHeight - 8, 0) };
        top += rowHeight;
        remaining -= rowHeight;
    }
    return l;
}
} // namespace vesk::ui
