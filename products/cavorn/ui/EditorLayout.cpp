/*
 * Works out the editor's rectangles from the window's width and height alone. One scale factor
 * comes from editorScale(), each design measure is multiplied by it through scaled(), and strips
 * are then cut off a shrinking rectangle. The order of the cuts is the order of priority: what is
 * cut later gets only what is left. The bar panel's children are measured from the panel's own
 * corner, the rest from the window's.
 */
#include "EditorLayout.h"

#include <cmath>

namespace cavorn::ui
{
// The tighter side decides: 1100 x 620 gives 620 / 740, about 0.838, while 1650 x 1110 would give
// 1.5 and is held at 1.35.
double editorScale (int width, int height) noexcept
{
    const double k = std::min ((double)height / 740.0, (double)width / 1100.0);
    return juce::jlimit (0.72, 1.35, k);
}

// Each measure is rounded by itself, so sums must be built from the same rounded terms: at k =
// 0.75, 180 and 18 give 135 + 14 = 149, but 198 gives 148.
int scaled (double n, double k) noexcept
{
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return (int)std::nearbyint (n * k);
}

// The lower limit is above editorScale()'s, so at k = 0.72 knobs are drawn at 0.8 while the layout
// around them goes on shrinking.
float knobScaleFor (double k) noexcept
{
    return (float)juce::jlimit (0.8, 1.5, k);
}

EditorLayout computeEditorLayout (int width, int height)
{
    EditorLayout l;
    const double k = editorScale (width, height);
    const auto s = [k] (double n) { return scaled (n, k); };
    l.k = k;
    l.knobScale = knobScaleFor (k);

    juce::Rectangle<int> all (0, 0, std::max (width, 0), std::max (height, 0));
    // At 1100 x 740 the strips take 46, 64 and 68, leaving a middle of 562 and a display of 562 -
    // 180 - 18 = 364.
    l.header = all.removeFromTop (s (46));
    l.footer = all.removeFromBottom (s (64));
    l.knobBand = all.removeFromBottom (s (68));
    l.middle = all;
    l.display = { 0, l.header.getBottom(), std::max (width, 0), std::max (0, l.middle.getHeight() - s (180) - s (18)) };

    // Header: every take is limited to what is left, so a narrow header gives
    // later controls zero width rather than overlap.
    {
        auto row = juce::Rectangle<int> (l.header.getX() + s (14), l.header.getY() + s (8),
                                         std::max (0, l.header.getWidth() - 2 * s (14)),
                                         std::max (0, l.header.getHeight() - 2 * s (8)));
        // At k = 1 the row is 1072 wide; the left group takes 924 and the right group 138, so 10
        // pixels are spare.
        l.brand = row.removeFromLeft (s (224));
        l.spaceTabs = row.removeFromLeft (s (444));
        row.removeFromLeft (s (8));
        l.presetBox = row.removeFromLeft (s (132));
        l.presetBox = l.presetBox.withTrimmedTop (std::min (s (1), l.presetBox.getHeight()));
        l.presetBox = l.presetBox.withTrimmedBottom (std::min (s (1), l.presetBox.getHeight()));
        row.removeFromLeft (s (8));
        l.slotA = row.removeFromLeft (s (28));
        row.removeFromLeft (s (3));
        l.slotB = row.removeFromLeft (s (28));
        row.removeFromLeft (s (3));
        l.copy = row.removeFromLeft (s (46));
        // Cut from the right edge inwards, so bypass ends up outermost and freeze to its left.
        l.bypass = row.removeFromRight (s (66));
        row.removeFromRight (s (6));
        l.freeze = row.removeFromRight (s (66));
    }

    // Decay contour view over the whole middle area.
    l.lightField = l.middle;
    l.lightSideReserve = s (92);
    // The same two rounded terms as in the display's height, so the reserve and the display's
    // lower edge agree.
    l.lightBottomReserve = s (180) + s (18);

    const int panelHeight = std::min (l.middle.getHeight(), s (180));
    l.barPanel = { l.middle.getX() + s (14), l.middle.getBottom() - s (8) - panelHeight,
                   std::max (0, l.middle.getWidth() - 2 * s (14)), panelHeight };

    // As wide as lightSideReserve, except where the middle itself is narrower.
    l.meterStrip = l.middle.withLeft (std::max (l.middle.getX(), l.middle.getRight() - s (92)));
    {
        const int top = l.meterStrip.getY() + s (12);
        // At k = 1 the meters run from 58 to 400, ending 20 pixels above the bar panel's top at
        // 420.
        const int h = std::max (0, l.middle.getHeight() - s (16) - s (180) - 2 * s (12));
        const int inner = l.meterStrip.getWidth() - 2 * s (6);
        const int half = inner / 2;
        l.inMeter = { l.meterStrip.getX() + s (6) + s (2), top, std::max (0, half - 2 * s (2)), h };
        // The odd pixel of an uneven width goes to this meter, as half is rounded down.
        l.outMeter = { l.meterStrip.getX() + s (6) + half + s (2), top, std::max (0, inner - half - 2 * s (2)), h };
    }

    // Bar panel contents, in panel coordinates.
    {
        const int i = std::max (0, l.barPanel.getWidth() - 2 * s (12));
        const int innerHeight = std::max (0, l.barPanel.getHeight() - 2 * s (8));
        const int half = i / 2;
        l.spaceCard = { s (12) + (i - half), s (8), half, innerHeight };

        // The knob column is the left half less a gap of 10 before the space card.
        const int c = std::max (0, (i - half) - s (10));
        auto column = juce::Rectangle<int> (s (12), s (8), c, innerHeight);
        l.labelRow = column.removeFromTop (s (25));
        l.syncBox = { s (12) + s (108), s (8), s (120), l.labelRow.getHeight() };
        column.removeFromTop (s (5));

        const int inset = s (3);
        const auto insetKnob = [inset] (juce::Rectangle<int> r)
        {
            r = r.withTrimmedLeft (std::min (inset, r.getWidth()));
            return r.withTrimmedRight (std::min (inset, r.getWidth()));
        };
        // Dividing what is left by 4, 3 and 2 in turn spreads the remainder: a column of 514 gives
        // 128, 128, 129 and 129.
        auto predelay = column.removeFromLeft (c / 4);
        auto size = column.removeFromLeft (column.getWidth() / 3);
        auto decay = column.removeFromLeft (column.getWidth() / 2);
        l.largeKnobs[0] = insetKnob (predelay);
        l.largeKnobs[1] = insetKnob (size);
        l.largeKnobs[2] = insetKnob (decay);
        l.largeKnobs[3] = insetKnob (column);
    }

    // Knob band.
    {
        auto row = juce::Rectangle<int> (l.knobBand.getX() + s (14), l.knobBand.getY() + s (3) + s (2),
                                         std::max (0, l.knobBand.getWidth() - 2 * s (14)),
                                         std::max (0, l.knobBand.getHeight() - 2 * s (3) - s (2)));
        const int u = row.getWidth() / 7;
        for (int n = 0; n < 6; ++n)
            l.bandKnobs[n] = row.removeFromLeft (u);
        // The last knob takes the remainder: 1072 / 7 is 153, so it is 154 wide.
        l.bandKnobs[6] = row;
    }

    // Footer.
    {
        auto row = juce::Rectangle<int> (l.footer.getX() + s (14), l.footer.getY() + s (6),
                                         std::max (0, l.footer.getWidth() - 2 * s (14)),
                                         std::max (0, l.footer.getHeight() - 2 * s (6)));
        const int f = row.getHeight();
        const int top = row.getY();

        auto eraSlot = row.removeFromLeft (s (232));
        // The size asked for is kept even where the slot is smaller; the rectangle then overhangs
        // the slot evenly rather than being cut.
        const auto centredIn = [] (juce::Rectangle<int> slot, int w, int h, int contentTop, int contentHeight) {
            return juce::Rectangle<int> (slot.getX() + (slot.getWidth() - w) / 2, contentTop + (contentHeight - h) / 2,
                                         w, h);
        };
        l.eraTabs = centredIn (eraSlot, s (232), s (34), top, f);

        l.brandMarkSlot = row.removeFromRight (s (90));
        auto optionsSlot = row.removeFromRight (s (30));
        l.options = centredIn (optionsSlot, s (30), s (30), top, f);
        row.removeFromRight (s (6));
        l.output = row.removeFromRight (s (150));
        auto lockSlot = row.removeFromRight (s (52));
        // Takes its y from the options button, of the same height, so the two line up.
        l.lock = { lockSlot.getX() + (lockSlot.getWidth() - s (48)) / 2, l.options.getY(), s (48), s (30) };
        l.mix = row.removeFromRight (s (150));
        l.width = row.removeFromRight (s (150));
    }

    return l;
}
} // namespace cavorn::ui
