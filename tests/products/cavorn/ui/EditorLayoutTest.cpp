/*
 * Pins the editor's layout arithmetic to exact pixels, without opening a window. A window size
 * gives one clamped scale, rounding turns scaled lengths into whole pixels, and the layout
 * function returns the rectangles for that size. The 1100 x 740 case has scale 1, so its numbers
 * are the unscaled design sizes; a narrow window then shows what gives way when the header runs
 * out of room.
 */
#include "products/cavorn/ui/EditorLayout.h"
#include "products/cavorn/ui/EditorTexts.h"

#include <gtest/gtest.h>

using namespace cavorn::ui;

TEST (EditorLayout, ScaleFollowsTheNarrowerSideAndStaysInItsLimits)
{
    struct Case
    {
        int w, h;
        double k;
    };
    // The scale is the smaller of w / 1100 and h / 740, held within 0.72 to 1.35. For 922 x 620
    // the ratios are 0.8382 and 0.8378, so height decides; for 1100 x 1110 width does.
    const Case cases[] = {
        { 1100, 740, 1.0 }, { 922, 620, 620.0 / 740.0 }, { 1650, 1110, 1.5 > 1.35 ? 1.35 : 1.5 },
        { 400, 300, 0.72 }, { 3000, 2000, 1.35 },        { 1100, 1110, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (editorScale (c.w, c.h), c.k) << c.w << "x" << c.h;

    EXPECT_NEAR (editorScale (922, 620), 0.8378, 0.0001);
}

TEST (EditorLayout, KnobScaleFloorsAt0_8)
{
    EXPECT_FLOAT_EQ (knobScaleFor (0.72), 0.8f);
    EXPECT_FLOAT_EQ (knobScaleFor (1.0), 1.0f);
    EXPECT_FLOAT_EQ (knobScaleFor (1.35), 1.35f);
}

TEST (EditorLayout, RoundsHalvesToEven)
{
    // The pair is needed to tell the rules apart: rounding halves up would give 3 and 4,
    // truncating 2 and 3.
    EXPECT_EQ (scaled (2.5, 1.0), 2);
    EXPECT_EQ (scaled (3.5, 1.0), 4);
    EXPECT_EQ (scaled (46, 0.75), 34); // 34.5 -> 34
}

TEST (EditorLayout, DefaultSizeGivesTheUnscaledLayout)
{
    // The four bands fill the height exactly: 46 + 562 + 68 + 64 = 740.
    const auto l = computeEditorLayout (1100, 740);
    EXPECT_EQ (l.header, juce::Rectangle<int> (0, 0, 1100, 46));
    EXPECT_EQ (l.footer, juce::Rectangle<int> (0, 676, 1100, 64));
    EXPECT_EQ (l.knobBand, juce::Rectangle<int> (0, 608, 1100, 68));
    EXPECT_EQ (l.middle, juce::Rectangle<int> (0, 46, 1100, 562));
    EXPECT_EQ (l.display, juce::Rectangle<int> (0, 46, 1100, 562 - 198));

    // Header row from x = 14, y = 8, height 30.
    EXPECT_EQ (l.brand, juce::Rectangle<int> (14, 8, 224, 30));
    EXPECT_EQ (l.spaceTabs, juce::Rectangle<int> (238, 8, 444, 30));
    EXPECT_EQ (l.presetBox, juce::Rectangle<int> (690, 9, 132, 28));
    EXPECT_EQ (l.slotA, juce::Rectangle<int> (830, 8, 28, 30));
    EXPECT_EQ (l.slotB, juce::Rectangle<int> (861, 8, 28, 30));
    EXPECT_EQ (l.copy, juce::Rectangle<int> (892, 8, 46, 30));
    EXPECT_EQ (l.bypass, juce::Rectangle<int> (1020, 8, 66, 30));
    EXPECT_EQ (l.freeze, juce::Rectangle<int> (948, 8, 66, 30));

    EXPECT_EQ (l.lightField, l.middle);
    // Equal to the meter strip's width, while the bottom reserve is the 198 by which the display
    // is shorter than the middle.
    EXPECT_EQ (l.lightSideReserve, 92);
    EXPECT_EQ (l.lightBottomReserve, 198);

    EXPECT_EQ (l.barPanel, juce::Rectangle<int> (14, 46 + 562 - 8 - 180, 1072, 180));
    EXPECT_EQ (l.meterStrip, juce::Rectangle<int> (1008, 46, 92, 562));
    // inner width 80, halves of 40: IN at 1008 + 6 + 2, OUT at 1008 + 6 + 40 + 2.
    EXPECT_EQ (l.inMeter, juce::Rectangle<int> (1016, 58, 36, 562 - 16 - 180 - 24));
    EXPECT_EQ (l.outMeter, juce::Rectangle<int> (1056, 58, 36, 562 - 16 - 180 - 24));

    // Bar panel: inner width 1048, card 524 wide at 12 + 524.
    EXPECT_EQ (l.spaceCard, juce::Rectangle<int> (536, 8, 524, 164));
    EXPECT_EQ (l.labelRow, juce::Rectangle<int> (12, 8, 514, 25));
    EXPECT_EQ (l.syncBox, juce::Rectangle<int> (120, 8, 120, 25));
    // Column 514 wide from y = 38, height 134: 128, 128, 129, 129 before the insets.
    EXPECT_EQ (l.largeKnobs[0], juce::Rectangle<int> (15, 38, 122, 134));
    EXPECT_EQ (l.largeKnobs[1], juce::Rectangle<int> (143, 38, 122, 134));
    EXPECT_EQ (l.largeKnobs[2], juce::Rectangle<int> (271, 38, 123, 134));
    EXPECT_EQ (l.largeKnobs[3], juce::Rectangle<int> (400, 38, 123, 134));

    // Knob band: 1072 wide from x = 14, u = 153, HI TONE takes the rest.
    EXPECT_EQ (l.bandKnobs[0], juce::Rectangle<int> (14, 613, 153, 60));
    // Seven times 153 is 1071, so the last knob is 154 wide and the row ends at 1086 with no gap.
    EXPECT_EQ (l.bandKnobs[6], juce::Rectangle<int> (14 + 6 * 153, 613, 1072 - 6 * 153, 60));

    // Footer content from y = 682, height 52.
    EXPECT_EQ (l.eraTabs, juce::Rectangle<int> (14, 691, 232, 34));
    // The right-hand group runs leftwards from 1086: the slot starts at 996, where the options
    // button ends, and so on down to the width knob at 458.
    EXPECT_EQ (l.brandMarkSlot, juce::Rectangle<int> (996, 682, 90, 52));
    EXPECT_EQ (l.options, juce::Rectangle<int> (966, 693, 30, 30));
    EXPECT_EQ (l.output, juce::Rectangle<int> (810, 682, 150, 52));
    EXPECT_EQ (l.lock, juce::Rectangle<int> (760, 693, 48, 30));
    EXPECT_EQ (l.mix, juce::Rectangle<int> (608, 682, 150, 52));
    EXPECT_EQ (l.width, juce::Rectangle<int> (458, 682, 150, 52));
}

TEST (EditorLayout, NarrowHeaderGivesLaterControlsZeroWidthInsteadOfOverlap)
{
    // 600 / 1100 is about 0.55, but the scale stops at 0.72, where the full row would need 792 px.
    const auto l = computeEditorLayout (600, 740); // scale 0.72
    const auto right = [] (juce::Rectangle<int> r) { return r.getRight(); };
    EXPECT_LE (right (l.spaceTabs), l.presetBox.getX());
    EXPECT_EQ (l.copy.getWidth(), 0);
    EXPECT_EQ (l.bypass.getWidth(), 0);
    EXPECT_EQ (l.freeze.getWidth(), 0);
    EXPECT_LE (right (l.freeze), l.header.getRight());
}

TEST (EditorTexts, SpaceTabLabels)
{
    EXPECT_EQ (texts::spaceTabLabels,
               juce::StringArray ({ "HALL", "CHMB", "PLATE", "ROOM", "AMB", "CATH", "NONLIN", "CAVORN" }));
    // Each label needs a tip, so adding one without the other fails here.
    EXPECT_EQ (texts::spaceTabTips.size(), texts::spaceTabLabels.size());
}
