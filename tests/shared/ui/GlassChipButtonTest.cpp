#include "shared/ui/GlassChipButton.h"

#include <gtest/gtest.h>

using vantor4::glass::GlassChipButton;

TEST (GlassChipButton, LabelTooltipAndLitState)
{
    GlassChipButton chip ("LEARN", "LEARN does things");
    EXPECT_EQ (chip.getLabel(), "LEARN");
    EXPECT_EQ (chip.getButtonText(), "LEARN");
    EXPECT_EQ (chip.getTitle(), "LEARN");
    EXPECT_EQ (chip.getTooltip(), "LEARN does things");
    EXPECT_EQ (chip.getDescription(), "LEARN does things");
    EXPECT_TRUE (chip.getWantsKeyboardFocus());

    chip.setLabel ("LEARN?");
    EXPECT_EQ (chip.getButtonText(), "LEARN?");
    EXPECT_EQ (chip.getTitle(), "LEARN?");

    // Lit follows the owner, without a click notification.
    int clicks = 0;
    chip.onClick = [&clicks] { ++clicks; };
    chip.setLit (true);
    EXPECT_TRUE (chip.lit);
    EXPECT_TRUE (chip.getToggleState());
    chip.setLit (false);
    EXPECT_FALSE (chip.getToggleState());
    EXPECT_EQ (clicks, 0);

    // Lit or unlit, it paints its label on a body.
    chip.setSize (86, 24);
    for (bool lit : { false, true })
    {
        chip.setLit (lit);
        const auto image = chip.createComponentSnapshot (chip.getLocalBounds(), true, 1.0f);
        EXPECT_GT (image.getPixelAt (43, 12).getAlpha(), 0) << lit;
    }
}
