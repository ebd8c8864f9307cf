/*
 * Pins the rectangles and limits that EditorLayout gives for the editor. The first test asks
 * forWidth for a layout and compares it with worked numbers: 1160 is scale 1, 1740 is 1.5 and 1000
 * is 0.862.
 */
#include "products/marrish/ui/EditorLayout.h"

#include <gtest/gtest.h>

using marrish::ui::EditorLayout;

TEST (MarrishEditorLayout, DesignRectanglesScaleAndRound)
{
    const auto design = EditorLayout::forWidth (1160);
    EXPECT_EQ (design.screen, juce::Rectangle<int> (90, 30, 980, 200));
    EXPECT_EQ (design.knobs[0], juce::Rectangle<int> (82, 312, 236, 236)); // 82.2, 312.2, 235.6
    EXPECT_EQ (design.valueBoxes[5], juce::Rectangle<int> (816, 4, 158, 44));
    EXPECT_EQ (design.jewel, juce::Rectangle<int> (1063, 413, 54, 54));

    const auto large = EditorLayout::forWidth (1740); // s = 1.5
    // Scaling starts from the unrounded design values: 235.6 * 1.5 = 353.4 gives 353, while
    // scaling the rounded 236 would give 354.
    EXPECT_EQ (large.knobs[0], juce::Rectangle<int> (123, 468, 353, 353));
    EXPECT_EQ (large.power, juce::Rectangle<int> (1605, 732, 60, 96));
    EXPECT_FLOAT_EQ (large.valueBoxScale, 1.5f);
    // The jewel truncates: n = 81, centred on (1635, 660) in whole halves.
    EXPECT_EQ (large.jewel, juce::Rectangle<int> (1595, 620, 81, 81));

    const auto small = EditorLayout::forWidth (1000);
    EXPECT_NEAR (small.scale, 0.862f, 0.001f);
    EXPECT_FLOAT_EQ (small.valueBoxScale, 0.95f) << "value boxes keep 0.95";
}

TEST (MarrishEditorLayout, LimitsKeepTheAspect)
{
    EXPECT_DOUBLE_EQ (EditorLayout::aspect, 1.8125);
    EXPECT_EQ (EditorLayout::minWidth, 1000);
    EXPECT_EQ (EditorLayout::minHeight, 552);
    EXPECT_EQ (EditorLayout::maxWidth, 1740);
    EXPECT_EQ (EditorLayout::maxHeight, 960);
    // 1740 / 1.8125 is exactly 960, and 1000 / 1.8125 is 551.7, hence the minimum of 552.
    EXPECT_NEAR (EditorLayout::maxWidth / EditorLayout::aspect, EditorLayout::maxHeight, 0.5);
}
