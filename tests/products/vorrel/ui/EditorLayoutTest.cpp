/*
 * Pins the editor's geometry at three widths: a table of rectangles at the 720-pixel design width,
 * then scaled ones at 900 and 1152 where coordinates turn fractional, and finally which stored
 * window sizes are accepted. Knobs and buttons grow to the whole pixels that contain them; the
 * preset row and text boxes round each value.
 */
#include "products/vorrel/ui/EditorLayout.h"

#include <gtest/gtest.h>

using vorrel::ui::EditorLayout;

TEST (VorrelEditorLayout, DesignSizeIsTheTable)
{
    const auto l = EditorLayout::forWidth (720);
    struct Case
    {
        juce::Rectangle<int> actual, expected;
        const char* what;
    };
    // The preset row leaves gaps of 6: 380 + 30 = 410 against 416, and 416 + 239 = 655 against
    // 661.
    const Case cases[] = {
        { l.coal, { 76, 121, 258, 258 }, "coal" },
        { l.drive, { 76, 121, 258, 258 }, "drive" },
        { l.tone, { 366, 118, 120, 120 }, "tone" },
        { l.mix, { 476, 118, 120, 120 }, "mix" },
        { l.output, { 586, 118, 120, 120 }, "output" },
        { l.autoButton, { 473, 358, 34, 34 }, "auto" },
        { l.powerButton, { 545, 358, 34, 34 }, "power" },
        { l.options, { 624, 358, 28, 28 }, "options" },
        { l.previous, { 380, 76, 30, 30 }, "<" },
        { l.preset, { 416, 76, 239, 30 }, "preset" },
        { l.next, { 661, 76, 30, 30 }, ">" },
        { l.driveEntry, { 152, 375, 106, 45 }, "drive entry" },
        { l.toneEntry, { 382, 263, 97, 47 }, "tone entry" },
        { l.mixEntry, { 487, 263, 97, 47 }, "mix entry" },
        { l.outputEntry, { 592, 263, 97, 47 }, "output entry" },
        { l.readout, { 388, 320, 294, 22 }, "readout" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;
    EXPECT_EQ (l.scale, 1.0f);
}

TEST (VorrelEditorLayout, ScaledSizesContainOrRound)
{
    // 900 wide: 76 x 1.25 = 95, 151.25 floors to 151, 417.5 and 473.75 ceil.
    EXPECT_EQ (EditorLayout::forWidth (900).drive, juce::Rectangle<int> (95, 151, 323, 323));

    const auto l = EditorLayout::forWidth (1152);                      // a = 1.6
    // Left and top floor, right and bottom ceil: 121.6 becomes 121 and 534.4 becomes 535, hence
    // the width 414.
    EXPECT_EQ (l.drive, juce::Rectangle<int> (121, 193, 414, 414));    // 121.6 .. 534.4, 193.6 .. 606.4
    EXPECT_EQ (l.tone, juce::Rectangle<int> (585, 188, 193, 193));     // 585.6 .. 777.6, 188.8 .. 380.8
    EXPECT_EQ (l.autoButton, juce::Rectangle<int> (756, 572, 56, 56)); // 756.8 .. 811.2, 572.8 .. 627.2
    EXPECT_EQ (l.options, juce::Rectangle<int> (998, 572, 46, 46));    // 998.4 .. 1043.2
    // From here x, y, width and height each round to the nearest integer; containing rounding
    // would make this one 383 wide.
    EXPECT_EQ (l.preset, juce::Rectangle<int> (666, 122, 382, 48));    // 665.6, 121.6, 382.4, 48
    EXPECT_EQ (l.previous, juce::Rectangle<int> (608, 122, 48, 48));
    EXPECT_EQ (l.driveEntry, juce::Rectangle<int> (243, 600, 170, 72)); // 243.2, 600, 169.6, 72
    EXPECT_EQ (l.readout, juce::Rectangle<int> (621, 512, 470, 35));    // 620.8, 512, 470.4, 35.2
    EXPECT_FLOAT_EQ (l.scale, 1.6f);
}

TEST (VorrelEditorLayout, StoredSizesOutsideTheLimitsAreIgnored)
{
    // 600 passes and 599 fails, so the lower width limit is inclusive; above 1152 the exact limit
    // is left open by these cases.
    EXPECT_TRUE (EditorLayout::isStoredSizeUsable (600, 367));
    EXPECT_TRUE (EditorLayout::isStoredSizeUsable (1152, 704));
    EXPECT_FALSE (EditorLayout::isStoredSizeUsable (1200, 733));
    EXPECT_FALSE (EditorLayout::isStoredSizeUsable (599, 400));
    EXPECT_FALSE (EditorLayout::isStoredSizeUsable (0, 0));
}
