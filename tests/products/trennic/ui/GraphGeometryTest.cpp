#include "products/trennic/ui/GraphGeometry.h"

#include <gtest/gtest.h>

using namespace corla::ui::graph;

TEST (TrennicGraphGeometry, AxesMapBothWays)
{
    const float w = 1200.0f;
    EXPECT_FLOAT_EQ (xForFrequency (10.0, w), 0.0f);
    EXPECT_NEAR (xForFrequency (30000.0, w), w, 1e-3);
    for (const double hz : { 20.0, 440.0, 1000.0, 15200.0 })
        EXPECT_NEAR (frequencyAtX (xForFrequency (hz, w), w), hz, hz * 1e-5) << hz;

    // 0 dB in the middle, ±range at the edges of an area that starts at y = 44.
    EXPECT_FLOAT_EQ (yForGain (0.0f, 44.0f, 600.0f, 18.0f), 344.0f);
    EXPECT_FLOAT_EQ (yForGain (18.0f, 44.0f, 600.0f, 18.0f), 44.0f);
    EXPECT_FLOAT_EQ (yForGain (-18.0f, 44.0f, 600.0f, 18.0f), 644.0f);
    EXPECT_FLOAT_EQ (gainAtY (194.0f, 44.0f, 600.0f, 18.0f), 9.0f);

    EXPECT_FLOAT_EQ (scaleForWidth (800.0f), 1.0f);
    EXPECT_FLOAT_EQ (scaleForWidth (1200.0f), 1.25f);
    EXPECT_FLOAT_EQ (scaleForWidth (2400.0f), 1.75f);
}

TEST (TrennicGraphGeometry, FrequenciesStopJustBelowNyquist)
{
    EXPECT_DOUBLE_EQ (displayFrequency (20000.0, 32000.0), 15200.0);
    EXPECT_DOUBLE_EQ (displayFrequency (3.0, 48000.0), 10.0);
    EXPECT_DOUBLE_EQ (displayFrequency (1000.0, 48000.0), 1000.0);
}

TEST (TrennicGraphGeometry, ScaleLabelsPerRange)
{
    struct Case
    {
        float range;
        std::vector<const char*> labels;
    };
    const Case cases[] = {
        { 3.0f, { "+2.0", "+1.0", "0.0", "-1.0", "-2.0" } }, { 6.0f, { "+4.0", "+2.0", "0.0", "-2.0", "-4.0" } },
        { 12.0f, { "+12", "+6", "0", "-6", "-12" } },        { 18.0f, { "+12", "+6", "0", "-6", "-12" } },
        { 30.0f, { "+20", "+10", "0", "-10", "-20" } },
    };
    for (const auto& c : cases)
    {
        const auto values = gainLabelValues (c.range);
        ASSERT_EQ ((size_t)values.size(), c.labels.size()) << c.range;
        for (size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ (gainLabelText (values[(int)i], c.range), juce::String (c.labels[i])) << c.range;
    }
}

TEST (TrennicGraphGeometry, NodesTagsAndCaptionsStayInside)
{
    const float s = 1.0f, w = 960.0f, h = 600.0f;
    EXPECT_FLOAT_EQ (nodeRadius (true, 1.25f), 9.375f);
    EXPECT_FLOAT_EQ (nodeRadius (false, 1.0f), 5.5f);

    // Kept r + 3 s inside: 8.5 for an unselected node, 10.5 for the selected one.
    EXPECT_EQ (clampNode ({ -5.0f, 900.0f }, 5.5f, s, w, h), juce::Point<float> (8.5f, 591.5f));
    EXPECT_EQ (clampNode ({ 2000.0f, 0.0f }, 7.5f, s, w, h), juce::Point<float> (949.5f, 10.5f));

    EXPECT_EQ (nodeTag (0, false, 0), "");
    EXPECT_EQ (nodeTag (3, false, 0), "M");
    EXPECT_EQ (nodeTag (4, true, 2), "SD");
    EXPECT_EQ (nodeTag (0, true, 4), "d");

    // The tag sits below the node, above it near the bottom edge, and within 2 px of the sides.
    const juce::Point<float> mid{ 400.0f, 300.0f };
    EXPECT_TRUE (tagArea (mid, 5.5f, s, w, h, false).isEmpty());
    EXPECT_EQ (tagArea (mid, 5.5f, s, w, h, true), juce::Rectangle<float> (388.0f, 309.0f, 24.0f, 9.0f));
    EXPECT_EQ (tagArea ({ 400.0f, 585.0f }, 5.5f, s, w, h, true).getY(), 585.0f - 5.5f - 12.5f);
    EXPECT_EQ (tagArea ({ 3.0f, 300.0f }, 5.5f, s, w, h, true).getX(), 2.0f);

    // The caption rises above a tag that sits above the node and drops below the node at the top edge.
    EXPECT_EQ (bandCaptionArea (mid, s, w, {}), juce::Rectangle<float> (352.0f, 276.5f, 96.0f, 12.0f));
    const auto tagAbove = juce::Rectangle<float> (388.0f, 280.0f, 24.0f, 9.0f);
    EXPECT_FLOAT_EQ (bandCaptionArea (mid, s, w, tagAbove).getY(), 300.0f - 34.5f);
    EXPECT_FLOAT_EQ (bandCaptionArea ({ 400.0f, 20.0f }, s, w, {}).getY(), 20.0f + 11.5f);
    EXPECT_FLOAT_EQ (bandCaptionArea ({ 400.0f, 20.0f }, s, w, tagAbove).getY(), 20.0f + 22.5f);
    EXPECT_FLOAT_EQ (bandCaptionArea ({ 950.0f, 300.0f }, s, w, {}).getX(), w - 96.0f - 2.0f);
}

TEST (TrennicGraphGeometry, ReadoutBoxFollowsThePointerInsideTheArea)
{
    const juce::Rectangle<float> area{ 0.0f, 0.0f, 800.0f, 400.0f };
    EXPECT_EQ (readoutBox ({ 100.0f, 200.0f }, 80.0f, 30.0f, area),
               juce::Rectangle<float> (114.0f, 170.0f, 126.0f, 18.0f));
    // Flips to the pointer's left near the right edge; stays 4 px inside at the top.
    EXPECT_EQ (readoutBox ({ 750.0f, 10.0f }, 80.0f, 0.0f, area), juce::Rectangle<float> (640.0f, 4.0f, 96.0f, 18.0f));
    // The left bound wins when the box is wider than the room.
    EXPECT_FLOAT_EQ (readoutBox ({ 10.0f, 399.0f }, 900.0f, 0.0f, area).getX(), 4.0f);
    EXPECT_FLOAT_EQ (readoutBox ({ 10.0f, 399.0f }, 900.0f, 0.0f, area).getY(), 369.0f);
}
