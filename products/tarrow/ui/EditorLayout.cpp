/*
 * Computes the editor's rectangles from its width and height alone, without touching any
 * component. Header and strip are filled by handing out width from a running remainder, so the
 * order of the calls sets both position and priority: whatever is asked for last gets what is
 * left. The engine area takes the height between header and strip, with a floating bar over its
 * lower part.
 */
#include "products/tarrow/ui/EditorLayout.h"

namespace skerrowui
{
// Takes 9.5% of the height within 98 to 112, but no more than the header leaves: 800 gives 98,
// 1100 gives 104, 1200 gives 112.
int EditorLayout::stripHeight (int H, int hh)
{
    return juce::jmin (H - hh, juce::jlimit (98, 112, H * 95 / 1000));
}

// A third of the engine area, roughly, within limits: 600 gives 214 and 700 gives 231.
int EditorLayout::barHeight (int ea)
{
    return juce::jlimit (214, 292, ea * 33 / 100);
}

EditorLayout EditorLayout::compute (int W, int H, bool brandMark, const std::function<float (float, float)>& titleWidth)
{
    EditorLayout l;
    const int hh = juce::jmin (H, 46);
    l.header = { 0, 0, W, hh };
    const int ch = juce::jmax (hh - 18, 0);
    l.controlHeight = ch;

    // Header: title zone and routing from the left, buttons from the right, presets between.
    int x = 10;
    int r = juce::jmax (W - 20, 0);
    // Never hands out more than is left, so in a narrow window later items shrink to zero width
    // instead of going negative.
    const auto take = [&r] (int n)
    {
        const int t = juce::jmin (r, n);
        r -= t;
        return t;
    };
    x += take (210);
    const int routingWidth = take (juce::jmin (r / 3, 300));
    l.routing = { x, 9, routingWidth, ch };
    x += routingWidth;

    int right = x + r;
    const auto fromRight = [&] (int w)
    {
        const int t = take (w);
        right -= t;
        return juce::Rectangle<int> (right, 9, t, ch);
    };
    // Gaps come out of the same remainder, which keeps right equal to x + r while the buttons are
    // placed.
    const auto gap = [&] (int w) { right -= take (w); };
    l.options = fromRight (30);
    gap (6);
    l.bypass = fromRight (76);
    gap (8);
    l.redo = fromRight (54);
    gap (4);
    l.undo = fromRight (54);
    gap (12);
    l.copy = fromRight (54);
    gap (4);
    l.slotB = fromRight (34);
    gap (4);
    l.slotA = fromRight (34);
    gap (12);

    x += take (12);
    // At a width of 1200, 272 remain: the arrows take 24 at either end and the box 218 between
    // them, with gaps of 3.
    const int p = juce::jmin (r, 308);
    l.stepButtonsVisible = p >= 210;
    if (l.stepButtonsVisible)
    {
        l.previous = { x, 9, 24, ch };
        l.next = { x + p - 24, 9, 24, ch };
        l.presetBox = { x + 27, 9, p - 54, ch };
    }
    else
    {
        l.presetBox = { x, 9, p, ch };
    }

    const float markHeight = (float)juce::jmin (ch, 22);
    const float left = 14.0f + (brandMark ? markHeight * 3.4375f + 14.0f : 0.0f);
    const float titleRight = juce::jmin ((float)l.routing.getX() - 8.0f, 14.0f + (float)juce::jmax (W - 28, 0));
    // Limits the start to the right edge, so the title's width cannot be negative.
    const float start = juce::jmin (left, titleRight);
    l.title = { start, 9.0f, titleRight - start, (float)ch };
    l.titleFontHeight = 11.0f;
    l.titleKerning = 0.24f;
    // Tightens the letter spacing first, then shrinks the font in half steps down to 8.5, where
    // the title may still be too wide. Without a measuring function the defaults stay.
    if (titleWidth)
    {
        if (titleWidth (l.titleFontHeight, l.titleKerning) > l.title.getWidth())
            l.titleKerning = 0.12f;
        while (l.titleFontHeight > 8.5f && titleWidth (l.titleFontHeight, l.titleKerning) > l.title.getWidth())
            l.titleFontHeight -= 0.5f;
    }

    // Strip.
    const int sh = stripHeight (H, hh);
    l.strip = { 0, H - sh, W, sh };
    const int ea = H - hh - sh;
    l.engineArea = { 0, hh, W, ea };

    const int iw = juce::jmax (W - 28, 0);
    const int titleY = l.strip.getY() + 4;
    const int knobY = l.strip.getY() + 18;
    const int kh = juce::jmax (sh - 24, 0);
    const int buttonY = knobY + (kh - 28) / 2;
    int sx = 14;
    int rest = iw;
    const auto takeStrip = [&] (int n)
    {
        const int t = juce::jmin (rest, n);
        const int at = sx;
        sx += t;
        rest -= t;
        return juce::Rectangle<int> (at, knobY, t, kh);
    };
    // Centres the button in its slot at full width w, even if the slot was cut short.
    const auto button = [&] (juce::Rectangle<int> slot, int w)
    { return juce::Rectangle<int> (slot.getCentreX() - w / 2, buttonY, w, 28); };

    l.freeze = button (takeStrip (70), 70);
    takeStrip (8);

    const int F = (rest - 160) / 8;
    // Below 114 a knob, widths are fixed. Together with gaps of 16 they need 802, and anything
    // beyond is split over the three gaps: 894 left gives 92 / 3 + 16 = 46.
    const bool narrow = F < 114;
    const int knobW = narrow ? 77 : F;
    const int duckW = narrow ? 77 : F - 18;
    const int g = narrow ? juce::jmax (rest - 802, 0) / 3 + 16 : 16;

    const auto section = [&] (int from, int to) { return juce::Rectangle<int> (from, titleY, to - from, 14); };

    l.knobs[swing] = takeStrip (knobW);
    takeStrip (2);
    l.knobs[nudge] = takeStrip (knobW);
    l.sections[0] = section (l.knobs[swing].getX(), l.knobs[nudge].getRight());
    l.separators[0] = l.knobs[nudge].getRight() + g / 2;
    takeStrip (g);

    l.knobs[amount] = takeStrip (knobW);
    takeStrip (2);
    l.knobs[attack] = takeStrip (duckW);
    takeStrip (2);
    l.knobs[release] = takeStrip (duckW);
    l.sections[1] = section (l.knobs[amount].getX(), l.knobs[release].getRight());
    l.separators[1] = l.knobs[release].getRight() + g / 2;
    takeStrip (g);

    const auto killSlot = takeStrip (78);
    l.killDry = button (killSlot, 78);
    takeStrip (4);
    l.knobs[mix] = takeStrip (knobW);
    takeStrip (2);
    const auto lockSlot = takeStrip (46);
    l.lock = button (lockSlot, 46);
    l.sections[2] = section (killSlot.getX(), lockSlot.getRight());
    l.separators[2] = lockSlot.getRight() + g / 2;
    takeStrip (g);

    l.knobs[width] = takeStrip (knobW);
    takeStrip (2);
    // In the wide layout the last knob takes the whole remainder, including what the division by 8
    // dropped.
    l.knobs[output] = takeStrip (narrow ? 77 : rest);
    l.sections[3] = section (l.knobs[width].getX(), narrow ? l.knobs[output].getRight() : W - 14);

    // Engine area.
    l.stage = { 0, hh, W, ea };
    const int bh = barHeight (ea);
    l.stageBottomInset = bh + 18;
    const int barH = juce::jmin (juce::jmax (ea, 0), bh);
    const int barW = juce::jmax (W - 28, 0);
    l.floatingBar = { 14, hh + ea - barH - 12, barW, barH };
    const int cw = juce::jmax (barW - 28, 0);
    const int colH = juce::jmax (barH - 20, 0);
    const int aw = juce::jmin (cw, (cw - 16) / 2);
    const int gapAB = juce::jmin (cw - aw, 16);
    // Columns are measured from the floating bar's own corner, not the editor's. The second takes
    // what the first and the gap leave, so an odd pixel goes to it.
    l.columns[0] = { 14, 10, aw, colH };
    l.columns[1] = { 14 + aw + gapAB, 10, cw - aw - gapAB, colH };
    return l;
}
} // namespace skerrowui
