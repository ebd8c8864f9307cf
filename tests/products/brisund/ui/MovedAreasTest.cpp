/*
 * Hands small sets of rectangles to MovedAreas, joins them, and holds the result against a
 * juce::RectangleList of the same request. The list serves as the exact record of the pixels asked
 * for, against which the joined areas are checked for gaps. Pixels covered beyond the request
 * pass, since a join may take in the space between.
 */
#include "products/brisund/ui/MovedAreas.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using R = juce::Rectangle<int>;

struct Case
{
    const char* what;
    std::vector<R> asked;
    int expected; // rectangles left
};
} // namespace

// Whatever is asked for, the rectangles left share no pixel, cover every
// pixel asked for, and are as few as the price of a rectangle makes them.
TEST (MovedAreas, LeavesFewRectanglesSharingNoPixelOverWhatWasAsked)
{
    // Joining the first pair would take in 100 x 180 = 18000 pixels nobody asked for, and it stays
    // two; the 10 pixel gap of the third adds only 10 x 20 = 200, and it becomes one.
    const Case cases[] = {
        { "apart and dear to join", { { 0, 0, 100, 20 }, { 0, 200, 100, 20 } }, 2 },
        { "neighbours of one height", { { 0, 0, 100, 20 }, { 100, 0, 60, 20 } }, 1 },
        { "a small gap is cheaper joined", { { 0, 0, 100, 20 }, { 110, 0, 100, 20 } }, 1 },
        { "bars overlapping at a crossover", { { 0, 0, 108, 30 }, { 100, 0, 108, 90 } }, 2 },
        { "a label plate inside a long bar", { { 0, 0, 200, 80 }, { 57, 42, 86, 16 } }, 1 },
        { "a plate cut to below a short bar, then joined", { { 0, 0, 200, 50 }, { 57, 42, 86, 16 } }, 1 },
        { "a cross", { { 0, 40, 300, 20 }, { 140, 0, 20, 300 } }, 1 },
        { "a narrow bar cut to above a wider plate, then joined", { { 0, 0, 40, 50 }, { -23, 42, 86, 16 } }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        mbcui::MovedAreas areas;
        juce::RectangleList<int> asked;
        for (const auto& r : c.asked)
        {
            areas.add (r);
            asked.add (r);
        }
        areas.join();

        juce::RectangleList<int> covered;
        for (const auto* a = areas.begin(); a != areas.end(); ++a)
        {
            // Starting after a meets each pair once and never compares a rectangle with itself.
            for (const auto* b = a + 1; b != areas.end(); ++b)
                EXPECT_FALSE (a->intersects (*b)) << a->toString() << " and " << b->toString();
            covered.add (*a);
        }
        auto missed = asked;
        missed.subtract (covered);
        EXPECT_TRUE (missed.isEmpty()) << missed.getBounds().toString();
        EXPECT_EQ (areas.size(), c.expected);
    }
}
