/*
 * Checks two drawing rules of the look-and-feel through plain static calls, so no component or
 * window is needed.
 */
#include "products/cavorn/ui/CavornLookAndFeel.h"

#include <gtest/gtest.h>

using namespace cavorn::ui;

TEST (CavornLookAndFeelRules, UtilityGeometryAndValueArcThreshold)
{
    // A 2 px inset on each side leaves no width from 4, yet the body size still comes out as 16.
    const auto g = CavornLookAndFeel::utilityGeometry (0, 0, 4, 40);
    EXPECT_FLOAT_EQ (g.diameter, 0.0f);
    EXPECT_FLOAT_EQ (g.radius, -1.0f);
    EXPECT_EQ (g.bodySize, 16);

    const auto h = CavornLookAndFeel::utilityGeometry (10, 20, 54, 50);
    EXPECT_FLOAT_EQ (h.diameter, 46.0f);
    EXPECT_FLOAT_EQ (h.cx, 10.0f + 2.0f + 25.0f);
    EXPECT_FLOAT_EQ (h.cy, 20.0f + 2.0f + 23.0f);
    EXPECT_EQ (h.bodySize, 33); // 46 × 0.72 = 33.12

    EXPECT_FALSE (CavornLookAndFeel::drawsValueArc (0.004f));
    EXPECT_TRUE (CavornLookAndFeel::drawsValueArc (0.0041f));
}
