#include "products/cavorn/ui/SpacePalette.h"

#include <gtest/gtest.h>

using namespace cavorn::ui;

TEST (SpacePalette, RowsAndIndexWrap)
{
    EXPECT_EQ (spacePalette (0).primary, juce::Colour (0xff6fa8ff));
    EXPECT_EQ (spacePalette (6).secondary, juce::Colour (0xffff93c6));
    EXPECT_EQ (spacePalette (7).primary, juce::Colour (0xffffd37a));
    EXPECT_EQ (spacePalette (7).tertiary, juce::Colour (0xffb78cff));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (spacePalette (i).tertiary, spacePalette (i).secondary) << i;
    EXPECT_EQ (spacePalette (8), spacePalette (0));
    EXPECT_EQ (spacePalette (-1), spacePalette (7));
}
