/*
 * Computes the window's rectangles by cutting strips off a shrinking area, so the order of the
 * cuts decides both position and who loses space first. The header comes off the top, the footer
 * and then the drive strip off the bottom, and the display gets what remains. The meters and band
 * bar are then placed over the display. computeBandBarLayout divides the bar in the same way,
 * using the scale it is given.
 */
#include "products/brisund/ui/EditorLayout.h"

#include <cmath>

namespace mbcui
{
namespace
{
using Rect = juce::Rectangle<int>;

// Takes up to n pixels off the right (or left) of an area.
Rect takeRight (Rect& area, int n)
{
    // Limited to the width left, so a crowded row yields narrower and finally empty rectangles
    // instead of negative ones.
    return area.removeFromRight (juce::jmin (area.getWidth(), juce::jmax (0, n)));
}

Rect takeLeft (Rect& area, int n)
{
    return area.removeFromLeft (juce::jmin (area.getWidth(), juce::jmax (0, n)));
}

// The size is kept even when the slot is smaller, so the result can stick out of it.
Rect centredIn (Rect slot, int width, int height)
{
    return Rect (width, height).withCentre (slot.getCentre());
}
} // namespace

// The tighter direction decides: 1680 x 900 gives 1.125, not 1.5. The upper limit is reached at
// 1512 x 1080, beyond which lengths stop growing and the flexible areas take the extra room.
double editorScale (int width, int height)
{
    return juce::jlimit (0.72, 1.35, juce::jmin ((double)height / 800.0, (double)width / 1120.0));
}

EditorLayout computeEditorLayout (int w, int h)
{
    EditorLayout l;
    const double c = editorScale (w, h);
    const auto s = [c] (double length) { return (int)std::lround (length * c); };
    l.c = c;
    // 1000 x 800 gives c = 0.8929 and a knob scale of 0.89.
    l.knobScale = (float)std::lround (100.0 * c) / 100.0f;

    Rect window (0, 0, w, h);
    auto body = window;
    l.header = body.removeFromTop (juce::jmin (h, s (46)));
    l.headerInner = l.header.reduced (s (16), s (9));

    // Cut from the right edge inwards, which leaves the preset box the first to shrink when width
    // runs out.
    auto row = l.headerInner;
    const auto optionsSlot = takeRight (row, s (30));
    l.options = centredIn (optionsSlot, s (30), s (24)).withY (row.getY() + (row.getHeight() - s (24)) / 2);
    takeRight (row, s (8));
    l.linkAll = takeRight (row, s (86));
    takeRight (row, s (10));
    l.redo = takeRight (row, s (62));
    takeRight (row, s (6));
    l.undo = takeRight (row, s (62));
    takeRight (row, s (14));
    l.copy = takeRight (row, s (60));
    takeRight (row, s (6));
    l.slotB = takeRight (row, s (38));
    takeRight (row, s (4));
    l.slotA = takeRight (row, s (38));
    takeRight (row, s (14));
    l.presetBox = takeRight (row, s (165));

    l.footer = body.removeFromBottom (juce::jmin (body.getHeight(), s (48)));
    {
        auto inner = l.footer.reduced (s (16), s (5));
        l.output = takeRight (inner, s (180));
        takeRight (inner, s (10));
        l.mix = takeRight (inner, s (180));
        l.lookahead = takeLeft (inner, s (240));
        const int left = l.lookahead.getRight() + s (26);
        // Spans the gap between lookahead and mix, or collapses to zero width. At 1120 x 800 it
        // runs from 282 to 708.
        l.footerMiddle = { left, inner.getY(), juce::jmax (0, inner.getRight() - s (26) - left), inner.getHeight() };
    }

    l.driveStrip = body.removeFromBottom (juce::jmin (body.getHeight(), s (134)));
    {
        auto inner = l.driveStrip.reduced (s (16), s (7));
        inner.removeFromTop (juce::jmin (inner.getHeight(), s (19)));
        auto controls = inner;
        l.inDrive = takeLeft (controls, s (146));
        takeLeft (controls, s (16));
        l.driveMode = centredIn (takeLeft (controls, s (172)), s (172), s (48));
        takeLeft (controls, s (14));
        l.oversampling = centredIn (takeLeft (controls, s (128)), s (128), s (48));
        takeLeft (controls, s (14));
        const auto compSlot = takeLeft (controls, s (62));
        l.comp = centredIn (compSlot, s (62), s (28));
        l.outExciter = takeRight (controls, s (146));
        const int left = compSlot.getRight() + s (26);
        // Takes what the fixed controls leave: 594 to 932 at 1120 x 800.
        l.flow = { left, controls.getY(), juce::jmax (0, l.outExciter.getX() - s (26) - left), controls.getHeight() };
    }

    l.display = { 0, l.header.getBottom(), w, juce::jmax (0, l.driveStrip.getY() - l.header.getBottom()) };
    l.displayLeftMargin = s (52);
    l.displayRightMargin = s (52);
    // Rounded as two lengths to match the bar's own height. At c = 0.9 this is 13 + 137 = 150,
    // where one rounding of 166 would give 149.
    l.displayBottomMargin = s (14) + s (152);

    const int displayHeight = l.display.getHeight();
    const int meterHeight = juce::jmax (0, displayHeight - s (36) - s (152));
    l.inMeter = { s (8), l.header.getBottom() + s (8), s (36), meterHeight };
    l.outMeter = { w - s (36) - s (8), l.header.getBottom() + s (8), s (36), meterHeight };

    l.bandBar = { s (14), l.header.getHeight() + displayHeight - s (152) - s (8), juce::jmax (0, w - s (28)), s (152) };
    // These 26 pixels do not scale with c.
    l.floatingBar = l.bandBar.expanded (26);
    l.floatingBar.setSize (juce::jmax (0, l.floatingBar.getWidth()), juce::jmax (0, l.floatingBar.getHeight()));
    return l;
}

BandBarLayout computeBandBarLayout (juce::Rectangle<int> bandBar, double c)
{
    const auto s = [c] (double length) { return (int)std::lround (length * c); };
    BandBarLayout l;

    auto inner = bandBar.reduced (s (20), s (7));
    auto title = inner.removeFromTop (juce::jmin (inner.getHeight(), s (22)));
    // The buttons use 178 of the 205 units, so at scale 1 there are 27 free pixels between the
    // status line and ON.
    auto buttons = takeRight (title, s (205));
    l.status = title;

    const int inset = (int)std::lround (c);
    l.mute = takeRight (buttons, s (58)).reduced (0, inset);
    takeRight (buttons, s (6));
    l.solo = takeRight (buttons, s (58)).reduced (0, inset);
    takeRight (buttons, s (6));
    l.on = takeRight (buttons, s (50)).reduced (0, inset);

    inner.removeFromTop (juce::jmin (inner.getHeight(), s (2)));
    auto controls = inner;
    auto column = takeRight (controls, s (150));
    // What is left of the column after this half goes to MODE, including the odd pixel.
    auto detect = takeLeft (column, s (150) / 2);
    l.detect = detect.reduced (s (5), s (2));
    l.mode = column.reduced (s (5), s (2));

    // Eight equal whole-pixel columns, with the remainder split by centring. For the default
    // window 902 pixels give k = 112 and 6 spare, so the first knob starts 3 pixels in.
    const int k = juce::jmin (controls.getWidth() / 8, s (116));
    const int x = controls.getX() + (controls.getWidth() - 8 * k) / 2;
    for (int i = 0; i < 8; ++i)
        l.knobs[(size_t)i] = { x + i * k, controls.getY(), k, controls.getHeight() };
    return l;
}

void setUpWindow (juce::AudioProcessorEditor& editor)
{
    // The size first: limits set on an empty window would lay it out (and draw
    // its backdrop) once at the smallest size on the way.
    editor.setResizable (true, true);
    editor.setSize (EditorSize::defaultWidth, EditorSize::defaultHeight);
    editor.setResizeLimits (EditorSize::minWidth, EditorSize::minHeight, EditorSize::maxWidth, EditorSize::maxHeight);
}
} // namespace mbcui
