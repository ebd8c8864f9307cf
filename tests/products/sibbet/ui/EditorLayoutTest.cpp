/*
 * Checks the editor's geometry as plain integer rectangles, without opening a window. Literal
 * positions are pinned at the 1100 by 680 design size; a smaller window, one past the scale limit
 * and tiny ones then show how the same function rounds, clamps and shares out width. The drawer,
 * knob and band entry layouts come from separate functions that take their own sizes, so they are
 * tested by themselves.
 */
#include "products/sibbet/ui/EditorLayout.h"
#include "products/sibbet/ui/AnalyzerRules.h"

#include <gtest/gtest.h>

using namespace sibbet::ui;
using R = juce::Rectangle<int>;

TEST (SibbetEditorLayout, DesignSizeRectangles)
{
    // The bands stack without gaps: 44 + 424 + 68 + 128 = 664, which leaves 16 rows free at the
    // bottom of the 680.
    const auto l = computeEditorLayout (1100, 680);
    EXPECT_DOUBLE_EQ (l.s, 1.0);
    EXPECT_EQ (l.header, R (0, 0, 1100, 44));
    EXPECT_EQ (l.analyzer, R (0, 44, 1100, 424));
    EXPECT_EQ (l.strip, R (0, 468, 1100, 68));
    EXPECT_EQ (l.controls, R (0, 536, 1100, 128));
    EXPECT_EQ (l.presetChip, R (430, 11, 240, 22));
    EXPECT_EQ (l.slotA, R (874, 12, 30, 20));
    EXPECT_EQ (l.slotB, R (908, 12, 30, 20));
    EXPECT_EQ (l.copySlot, R (942, 12, 44, 20));
    EXPECT_EQ (l.learn, R (996, 540, 86, 24));
    EXPECT_EQ (l.drawerChip, R (996, 572, 86, 24));
    EXPECT_EQ (l.bypass, R (996, 604, 86, 24));
    EXPECT_EQ (l.options, R (996, 636, 86, 24));
    EXPECT_EQ (l.amount, R (18, 546, 150, 108));
    EXPECT_EQ (l.drawer, R (584, 284, 500, 172));
    EXPECT_EQ (l.card, R (16, 252, 330, 200));

    // Q = 814 after the amount knob: style and audition slices 195, knobs 141.
    EXPECT_EQ (l.range, R (168 + 4, 546, 141 - 8, 108));
    EXPECT_EQ (l.style, R (309 + 4, 546 + 14, 195 - 8, 108 - 28));
    EXPECT_EQ (l.speed, R (504 + 4, 546, 141 - 8, 108));
    EXPECT_EQ (l.listen, R (645 + 2, 546 + 26, 195 - 4, 108 - 52));
    // The slices before this one end at 840, so it gets 982 - 840 = 142, one more than the other
    // knobs; the rounding remainder of Q lands here.
    EXPECT_EQ (l.output, R (840 + 4, 546, 982 - 840 - 8, 108));
}

TEST (SibbetEditorLayout, MinimumSizeKeepsTheDesignScale)
{
    // 880 / 1100 would be 0.8, but the scale is held at 1, so the fixed bands keep their heights
    // and the analyzer gives way: 540 - 44 - 68 - 128 - 16 = 284.
    const auto l = computeEditorLayout (880, 540);
    EXPECT_DOUBLE_EQ (l.s, 1.0);
    EXPECT_EQ (l.analyzer.getHeight(), 284);
    EXPECT_EQ (l.amount.getWidth(), 126);
    // Slices before their insets: knobs 94, style 156, audition 180.
    EXPECT_EQ (l.range.getWidth() + 8, 94);
    EXPECT_EQ (l.style.getWidth() + 8, 156);
    EXPECT_EQ (l.speed.getWidth() + 8, 94);
    EXPECT_EQ (l.listen.getWidth() + 4, 180);
    EXPECT_EQ (l.output.getWidth() + 8, 94);
}

TEST (SibbetEditorLayout, ScaleStopsAt135)
{
    EXPECT_DOUBLE_EQ (editorScale (1400), 1400.0 / 1100.0);
    EXPECT_DOUBLE_EQ (editorScale (1485), 1.35);
    EXPECT_DOUBLE_EQ (editorScale (600), 1.0);

    const auto l = computeEditorLayout (1760, 1088);
    EXPECT_DOUBLE_EQ (l.s, 1.35);
    EXPECT_EQ (l.header.getHeight(), 59);
    EXPECT_EQ (l.controls.getHeight(), 173);
    EXPECT_EQ (l.strip.getHeight(), 92);
    // The margins of 16 and 12 and the card's height of 200 do not scale, while the widths do: 500
    // * 1.35 = 675, and 330 * 1.35 = 445.5 rounds to 446.
    EXPECT_EQ (l.drawer.getRight(), l.analyzer.getRight() - 16);
    EXPECT_EQ (l.drawer.getBottom(), l.analyzer.getBottom() - 12);
    EXPECT_EQ (l.drawer.getWidth(), 675);
    EXPECT_EQ (l.card, R (16, l.analyzer.getBottom() - 216, 446, 200));
}

TEST (SibbetEditorLayout, AnySizeGivesNoNegativeRectangle)
{
    // At scale 1 the fixed heights add up to 44 + 68 + 128 + 16 = 256, more than these windows
    // have, so a plain subtraction for the analyzer would go below zero.
    for (const auto size : { std::make_pair (0, 0), std::make_pair (100, 30), std::make_pair (300, 200) })
    {
        const auto l = computeEditorLayout (size.first, size.second);
        for (const auto& r : { l.header, l.presetChip, l.analyzer, l.strip, l.controls, l.learn, l.amount, l.range,
                               l.style, l.speed, l.listen, l.output })
        {
            EXPECT_GE (r.getWidth(), 0);
            EXPECT_GE (r.getHeight(), 0);
        }
    }
}

TEST (SibbetEditorLayout, DrawerRowsAndKnobParts)
{
    const auto d = computeDrawerLayout (500, 172);
    for (int row = 0; row < 3; ++row)
    {
        const int y = 26 + 44 * row;
        EXPECT_EQ (d.selectors[row], R (12, y, 150, 44));
        EXPECT_EQ (d.firstKnobs[row], R (186, y, 140, 44));
        EXPECT_EQ (d.secondKnobs[row], R (348, y, 140, 44));
    }

    const auto compact = computeKnobLayout (140, 44, 1.0f, true);
    EXPECT_EQ (compact.dial, R (0, 0, 42, 44));
    EXPECT_EQ (compact.caption, R (42, 0, 98, 15));
    EXPECT_EQ (compact.entry, R (42, 17, 98, 24));

    // Narrower than the dial: the dial takes it all.
    const auto narrow = computeKnobLayout (30, 44, 1.0f, true);
    EXPECT_EQ (narrow.dial, R (0, 0, 30, 44));
    EXPECT_EQ (narrow.caption.getWidth(), 0);
    EXPECT_EQ (narrow.entry.getWidth(), 0);

    const auto full = computeKnobLayout (150, 108, 1.0f, false);
    EXPECT_EQ (full.caption, R (0, 0, 150, 15));
    EXPECT_EQ (full.entry, R (25, 84, 100, 24));
    // The dial gets what caption and entry leave: 108 - 15 - 24 = 69.
    EXPECT_EQ (full.dial, R (0, 15, 150, 69));
}

TEST (SibbetEditorLayout, BandEntriesSitUnderTheBandInsideThePlot)
{
    // At design scale: 202 wide in all, 6 apart, 42 high, at y 26.
    auto e = analyzer::entryBounds (1100, 1066.0f, 500.0f, 700.0f);
    // The band's centre is 600 and half the pair is 101, so the first box starts at 499 and the
    // second at 499 + 98 + 6 = 603.
    EXPECT_EQ (e[0], R (499, 26, 98, 42));
    EXPECT_EQ (e[1], R (603, 26, 98, 42));

    // Pushed in from both sides of the plot.
    e = analyzer::entryBounds (1100, 1066.0f, 0.0f, 20.0f);
    EXPECT_EQ (e[0].getX(), 6);
    e = analyzer::entryBounds (1100, 1066.0f, 1050.0f, 1066.0f);
    EXPECT_EQ (e[0].getX(), 1066 - 202 - 6);

    // Scaled with the window.
    e = analyzer::entryBounds (1485, 1451.0f, 600.0f, 800.0f);
    EXPECT_EQ (e[0].getHeight(), 57);
    EXPECT_EQ (e[1].getRight() - e[0].getX(), 272); // two boxes of (273 - 8) / 2 and the gap
}
