#include "products/trennic/ui/EditorLayout.h"

#include <gtest/gtest.h>

using namespace corla::ui::layout;

TEST (TrennicEditorLayout, ScaleToolbarAndContent)
{
    struct Case
    {
        int w, h;
        float scale;
        int toolbar;
    };
    const Case cases[] = { { 1200, 720, 1.0f, 44 },
                           { 1800, 900, 1.25f, 55 },
                           { 2400, 1400, 1.75f, 77 },
                           { 760, 420, 1.0f, 44 },
                           { 3000, 720, 1.0f, 44 } };
    for (const auto& c : cases)
    {
        const auto l = computeLayout (c.w, c.h);
        EXPECT_FLOAT_EQ (l.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ (l.toolbar, juce::Rectangle<int> (0, 0, c.w, c.toolbar));
        EXPECT_EQ (l.content, juce::Rectangle<int> (0, c.toolbar, c.w, c.h - c.toolbar));
    }
}

TEST (TrennicEditorLayout, SavedSizesMigrateOnceAndStayInLimits)
{
    struct Case
    {
        int w, h, revision, openW, openH;
    };
    const Case cases[] = {
        { 1200, 720, 0, 1200, 720 }, { 900, 500, 0, 1200, 720 },  { 900, 500, 1, 900, 500 },
        { 1000, 500, 0, 1000, 500 }, { 3000, 300, 1, 2400, 420 }, { 700, 300, 1, 760, 420 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (restoredSize (c.w, c.h, c.revision), juce::Point<int> (c.openW, c.openH))
            << c.w << "x" << c.h << " revision " << c.revision;
}

TEST (TrennicEditorLayout, PlateFollowsTheNodeOnTheBottomOfTheFreeRoom)
{
    const auto l = computeLayout (1200, 720);
    EXPECT_EQ (placePlate (l, { 600.0f }), juce::Rectangle<int> (392, 562, 416, 128));

    // Never closer than 12 s to the content's sides.
    EXPECT_EQ (placePlate (l, { 20.0f }).getX(), 12);
    EXPECT_EQ (placePlate (l, { 1190.0f }).getRight(), 1200 - 12);

    // Staying put keeps the current x, limited the same way.
    PlateRequest stay{ 100.0f, true, 500 };
    EXPECT_EQ (placePlate (l, stay).getX(), 500);
    stay.currentX = 2000;
    EXPECT_EQ (placePlate (l, stay).getRight(), 1188);

    // At scale 1.25 everything grows: 520 × 160, 15 px margins, 22 px kept for the labels (22.5 rounds to even).
    const auto big = computeLayout (1800, 900);
    EXPECT_EQ (placePlate (big, { 900.0f }), juce::Rectangle<int> (640, 55 + 15 + (845 - 30 - 22) - 160, 520, 160));
}

TEST (TrennicEditorLayout, PinnedPlateKeepsItsFractionsAcrossSizes)
{
    const auto l = computeLayout (1200, 720);
    const juce::Point<int> plate{ 416, 128 };

    // Dragged far to the bottom right: fractions (1, 1), the plate in the corner of the free room.
    const auto pin = pinPlate (l, { 5000, 5000 }, plate);
    EXPECT_FLOAT_EQ (pin.x, 1.0f);
    EXPECT_FLOAT_EQ (pin.y, 1.0f);
    EXPECT_EQ (pin.position, juce::Point<int> (1200 - 12 - 416, 562));

    const auto topLeft = pinPlate (l, { -50, 0 }, plate);
    EXPECT_EQ (topLeft.position, juce::Point<int> (12, 56));
    EXPECT_FLOAT_EQ (topLeft.x, 0.0f);
    EXPECT_FLOAT_EQ (topLeft.y, 0.0f);

    // The same fractions in a larger window still put it in the bottom right corner.
    const auto big = computeLayout (1800, 900);
    const auto placed = placePlate (big, { 0.0f, false, 0, true, pin.x, pin.y });
    EXPECT_EQ (placed.getRight(), 1800 - 15);
    EXPECT_EQ (placed.getBottom(), 900 - 15 - 22);

    // Default fractions centre it on the bottom of the free room.
    const auto centred = placePlate (l, { 0.0f, false, 0, true, 0.5f, 1.0f });
    EXPECT_EQ (centred, juce::Rectangle<int> (392, 562, 416, 128));
}

TEST (TrennicEditorLayout, StoredFractionsAreRepaired)
{
    EXPECT_FLOAT_EQ (readFraction (std::numeric_limits<double>::quiet_NaN(), 0.5f), 0.5f);
    EXPECT_FLOAT_EQ (readFraction (std::numeric_limits<double>::infinity(), 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (readFraction (1.7, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ (readFraction (-0.2, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (readFraction (0.25, 0.5f), 0.25f);
}
