/*
 * Checks that the fixture's view has an 808 by 500 plot area.
 */
#include "ContourTestFixture.h"

#include <gtest/gtest.h>

TEST (ContourGeometry, Compiles)
{
    contourtest::Field f;
    EXPECT_EQ (f.view->plotArea, juce::Rectangle<float> (0, 0, 808, 500));
}
