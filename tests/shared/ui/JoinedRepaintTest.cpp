#include "shared/ui/JoinedRepaint.h"

#include <gtest/gtest.h>

#include <vector>

using vantor4::glass::JoinedRepaint;
using vantor4::glass::RepaintStrip;

// A rectangle costs as much as 3000 pixels: neighbouring strips are joined
// where the pixels the join adds cost less than the rectangles it saves, and
// every strip lies within what is asked for, in whole pixels.
TEST (JoinedRepaint, JoinsStripsWhereThatCostsLessThanTheRectanglesSaved)
{
    struct Case
    {
        const char* name;
        std::vector<RepaintStrip> strips;
        std::vector<juce::Rectangle<int>> expected; // right to left
    };
    const Case cases[] = {
        { "near rows join", { { 0, 32, 100, 140 }, { 32, 64, 110, 150 } }, { { 0, 100, 64, 50 } } },
        // Joined: 3000 + 64 * 210 pixels; apart: 2 * (3000 + 320).
        { "far rows stay apart",
          { { 0, 32, 0, 10 }, { 32, 64, 200, 210 } },
          { { 32, 200, 32, 10 }, { 0, 0, 32, 10 } } },
        // Joining adds 80 * 40 pixels against the 3000 a rectangle costs; 80 * 30 joins.
        { "just too far", { { 0, 40, 0, 10 }, { 40, 80, 40, 50 } }, { { 40, 40, 40, 10 }, { 0, 0, 40, 10 } } },
        { "just near enough", { { 0, 40, 0, 10 }, { 40, 80, 30, 40 } }, { { 0, 0, 80, 40 } } },
        { "whole pixels", { { 0.5f, 31.5f, 10.25f, 20.75f } }, { { 0, 10, 32, 11 } } },
        { "empty left out", { { 10, 10, 0, 50 } }, {} },
        { "none", {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<juce::Rectangle<int>> out (c.strips.size());
        const int n = JoinedRepaint::join (c.strips.data(), (int)c.strips.size(), out.data());
        out.resize ((size_t)n);
        EXPECT_EQ (out, c.expected);
    }
}

// Many strips of a jagged outline: every strip is covered, and joining costs
// no more than asking for each strip alone.
TEST (JoinedRepaint, CoversEveryStripAtNoMoreThanTheCostOfEachAlone)
{
    juce::Random random (3);
    for (const int count : { 1, 7, 40, JoinedRepaint::most, JoinedRepaint::most + 5 })
    {
        SCOPED_TRACE (count);
        std::vector<RepaintStrip> strips;
        for (int i = 0; i < count; ++i)
        {
            const float top = random.nextFloat() * 300.0f;
            strips.push_back (
                { 16.0f * (float)i, 16.0f * (float)(i + 1), top, top + 4.0f + random.nextFloat() * 60.0f });
        }
        std::vector<juce::Rectangle<int>> out (strips.size());
        const int n = JoinedRepaint::join (strips.data(), count, out.data());
        ASSERT_GE (n, 1);
        ASSERT_LE (n, count);
        double cost = 0.0, alone = 0.0;
        juce::RectangleList<int> asked;
        for (int i = 0; i < n; ++i)
        {
            cost += JoinedRepaint::pixelsPerRectangle + (double)out[(size_t)i].getWidth() * out[(size_t)i].getHeight();
            asked.add (out[(size_t)i]);
        }
        for (const auto& s : strips)
        {
            const auto r = juce::Rectangle<float>::leftTopRightBottom (s.left, s.top, s.right, s.bottom)
                               .getSmallestIntegerContainer();
            alone += JoinedRepaint::pixelsPerRectangle + (double)r.getWidth() * r.getHeight();
            EXPECT_TRUE (asked.containsRectangle (r)) << r.toString();
        }
        EXPECT_LE (cost, alone + 1.0);
    }
}
