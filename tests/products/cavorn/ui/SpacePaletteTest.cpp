/*
 * Checks palette colours by space and the mapping from index to space, which wraps at both ends.
 */
#include "products/cavorn/ui/SpacePalette.h"

#include <gtest/gtest.h>

using namespace cavorn::ui;
using cavorn::Space;

TEST (SpacePalette, RowsAndIndexWrap)
{
    EXPECT_EQ (spacePalette (Space::hall).primary, juce::Colour (0xff6fa8ff));
    EXPECT_EQ (spacePalette (Space::nonlin).secondary, juce::Colour (0xffff93c6));
    EXPECT_EQ (spacePalette (Space::cavorn).primary, juce::Colour (0xffffd37a));
    EXPECT_EQ (spacePalette (Space::cavorn).tertiary, juce::Colour (0xffb78cff));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (spacePalette (spaceOf (i)).tertiary, spacePalette (spaceOf (i)).secondary) << i;
    // There are eight spaces, so 8 wraps to 0 and -1 to 7.
    EXPECT_EQ (spaceOf (8), Space::hall);
    EXPECT_EQ (spaceOf (-1), Space::cavorn);
}
