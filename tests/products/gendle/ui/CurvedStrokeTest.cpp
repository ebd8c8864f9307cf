/*
 * Checks that compui::CurvedStroke builds, bit for bit, the outline juce::PathStrokeType builds
 * for a curved stroke. Each case gives its line once, with a transform and an accuracy, to one
 * CurvedStroke and then asks that object for several widths, so state left by one width would
 * spoil the next. JUCE strokes the same line afresh for each width, and sameBits() compares the
 * two paths element by element.
 */
#include "products/gendle/ui/CurvedStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace
{
// Every element of both paths, its kind and points, to the bit.
::testing::AssertionResult sameBits (const juce::Path& expected, const juce::Path& actual)
{
    if (expected.isUsingNonZeroWinding() != actual.isUsingNonZeroWinding())
        return ::testing::AssertionFailure() << "winding differs";
    juce::Path::Iterator a (expected), b (actual);
    for (int n = 0;; ++n)
    {
        const bool more = a.next();
        // Both iterators step once per round, so they stay on the same element and one ending
        // early is caught here.
        if (more != b.next())
            return ::testing::AssertionFailure() << "lengths differ at element " << n;
        if (!more)
            return ::testing::AssertionSuccess();
        const float pa[] = { a.x1, a.y1, a.x2, a.y2, a.x3, a.y3 }, pb[] = { b.x1, b.y1, b.x2, b.y2, b.x3, b.y3 };
        // Comparing bytes is stricter than ==: 0.0 against -0.0 counts as a difference.
        if (a.elementType != b.elementType || std::memcmp (pa, pb, sizeof (pa)) != 0)
            return ::testing::AssertionFailure() << "element " << n << " differs: (" << a.x1 << ", " << a.y1
                                                 << ") against (" << b.x1 << ", " << b.y1 << ")";
    }
}

juce::Path wave (float scale)
{
    juce::Path p;
    p.startNewSubPath (0.0f, 100.0f);
    // Each control point lies midway in x between the curve's ends (0, 2.1, 4.2 for i = 1) but
    // swings at another rate than they do, so the direction can jump at the joins.
    for (int i = 1; i < 240; ++i)
        p.quadraticTo (4.2f * (float)i - 2.1f, 100.0f + scale * std::sin (0.37f * (float)i), 4.2f * (float)i,
                       100.0f + scale * std::sin (0.21f * (float)i));
    return p;
}

juce::Path noise (unsigned seed, float step, float swing)
{
    // The exact points do not matter, as both outlines are built from the same path; the seed only
    // makes a run repeatable.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> jitter (-swing, swing);
    juce::Path p;
    p.startNewSubPath (0.0f, 50.0f);
    // x is jittered too: with a step of 2.1 and a swing of 30 it moves up to 9 either way, so the
    // line can double back.
    for (int i = 1; i < 400; ++i)
        p.lineTo (step * (float)i + 0.3f * jitter (random), 50.0f + jitter (random));
    return p;
}

// Turns through every direction both ways (the arc tangents' wrap at +-pi).
juce::Path spirals()
{
    juce::Path p;
    p.startNewSubPath (50.0f, 50.0f);
    for (int i = 1; i < 200; ++i)
    {
        // 199 steps of 0.23 rad make about 7.3 turns while the radius grows from 5.2 to 44.8.
        const float a = 0.23f * (float)i, r = 5.0f + 0.2f * (float)i;
        p.lineTo (50.0f + r * std::sin (a), 50.0f + r * std::cos (a));
    }
    p.startNewSubPath (150.0f, 50.0f);
    for (int i = 1; i < 200; ++i)
    {
        // The other way round, about 1.6 turns at a fixed radius; the first line is a spoke out
        // from the centre.
        const float a = -0.05f * (float)i, r = 30.0f;
        p.lineTo (150.0f + r * std::sin (a), 50.0f + r * std::cos (a));
    }
    return p;
}

// Repeated points, reversals, steps along the axes and a last segment too short to keep elsewhere.
juce::Path awkward()
{
    juce::Path p;
    p.startNewSubPath (10.0f, 10.0f);
    for (const auto [x, y] : { std::pair{ 10.0f, 10.0f },
                               { 20.0f, 10.0f },
                               { 20.0f, 10.0f },
                               { 20.0f, 30.0f },
                               { 10.0f, 30.0f },
                               { 30.0f, 30.0f },
                               { 30.0f, 30.005f },
                               { 30.0f, 10.0f },
                               { 30.0f, 50.0f },
                               { 40.0f, 50.001f },
                               { 60.0f, 50.0f },
                               { 60.0f, 50.0f },
                               { 60.004f, 50.0f } })
        p.lineTo (x, y);
    p.startNewSubPath (5.0f, 5.0f);
    p.lineTo (5.0f, 5.0f);
    return p;
}

// The one closed line among the cases: it has a join where an open line has two ends.
juce::Path closedRing()
{
    juce::Path p;
    p.addEllipse (10.0f, 10.0f, 40.0f, 30.0f);
    return p;
}

TEST (CurvedStrokeTest, BuildsTheOutlineJuceBuilds)
{
    struct Case
    {
        const char* name;
        std::function<juce::Path()> line;
        juce::AffineTransform transform;
        float accuracy;
    };
    const Case cases[] = {
        { "smooth wave", [] { return wave (40.0f); }, {}, 1.0f },
        { "smooth wave, two pixels a point", [] { return wave (40.0f); }, {}, 2.0f },
        { "smooth wave moved", [] { return wave (80.0f); }, juce::AffineTransform::translation (0.0f, 2.4f), 1.0f },
        { "noise", [] { return noise (7, 2.1f, 30.0f); }, {}, 1.0f },
        { "noise in fine steps", [] { return noise (11, 0.3f, 1.5f); }, {}, 1.0f },
        { "spirals", spirals, {}, 1.0f },
        { "spirals turned", spirals, juce::AffineTransform::rotation (0.7f), 1.5f },
        { "awkward points", awkward, {}, 1.0f },
        { "closed ring", closedRing, {}, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto line = c.line();
        compui::CurvedStroke stroke;
        stroke.setLine (line, c.transform, c.accuracy);
        for (const float width : { 0.0f, 1.2f, 1.3f, 2.0f, 4.0f, 5.0f, 14.0f })
        {
            juce::Path expected, actual;
            juce::PathStrokeType (width, juce::PathStrokeType::curved)
                .createStrokedPath (expected, line, c.transform, c.accuracy);
            // If outline() appended instead of replacing, this rectangle's elements would make
            // sameBits() fail.
            actual.addRectangle (0.0f, 0.0f, 3.0f, 3.0f); // replaced
            stroke.outline (width, actual);
            EXPECT_TRUE (sameBits (expected, actual)) << c.name << ", width " << width;
        }
    }
}
} // namespace
