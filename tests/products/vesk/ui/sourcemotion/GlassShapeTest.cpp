/*
 * Compares the paths the shape glass builds with points computed independently from the same
 * parameters. Parameters are set on the fixture's processor, setShape picks the envelope or LFO,
 * and shapePath returns the curve, which is flattened into its end points. The expected
 * coordinates come from the plot that plotFor gives for the same size, so both sides must use one
 * size.
 */
#include "products/vesk/ui/glass/GlassShape.h"
#include "tests/products/vesk/ui/sourcemotion/PageFixture.h"

#include <cmath>

// The shape glass: what it listens to, and the envelope and LFO paths it
// draws from the parameters.

namespace vesk::ui::glass
{
using pages_test::PageFixture;

namespace glass_shape_test
{
// The end points of a path's segments, in order.
std::vector<juce::Point<float>> ends (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        // A quadratic segment keeps its control point in x1, y1 and its end in x2, y2. Closing a
        // path adds no point.
        if (it.elementType == juce::Path::Iterator::quadraticTo)
            points.push_back ({ it.x2, it.y2 });
        else if (it.elementType != juce::Path::Iterator::closePath)
            points.push_back ({ it.x1, it.y1 });
    }
    return points;
}

struct GlassShapeTest : PageFixture
{
    GlassShape glass{ *processor };
    static constexpr float size = 528.0f;
    GlassShape::Plot plot = GlassShape::plotFor (size, size);
};
} // namespace glass_shape_test
using glass_shape_test::GlassShapeTest;

TEST_F (GlassShapeTest, SetShapeClampsAndListensToWhatItShows)
{
    EXPECT_EQ (glass.attachmentCount(), 9);
    // Numbers start at 1, so 0 becomes 1, and envelope 9 below becomes 4. Changing kind replaces
    // the attachments rather than adding to them: 9, then 3, then 9 again.
    glass.setShape (GlassShape::Kind::lfo, 0);
    EXPECT_EQ (glass.getNumber(), 1);
    EXPECT_EQ (glass.attachmentCount(), 3);
    glass.setShape (GlassShape::Kind::envelope, 9);
    EXPECT_EQ (glass.getNumber(), 4);
    EXPECT_EQ (glass.attachmentCount(), 9);
}

TEST_F (GlassShapeTest, EnvelopeWithAllTimesZero)
{
    for (const char* id : { "env2Delay", "env2Attack", "env2Hold", "env2Decay", "env2Release" })
        set (id, 0.0f);
    set ("env2Sustain", 1.0f);
    glass.setShape (GlassShape::Kind::envelope, 2);
    const auto p = glass_shape_test::ends (glass.shapePath (size, size));
    // The seven points are the start and the ends of delay, attack, hold, decay, plateau and
    // release. The widths add up to 3 x 0.05 + 0.3 = 0.45, so dividing by 0.45 stretches the curve
    // over the whole span.
    ASSERT_EQ (p.size(), 7u);
    const auto top = plot.top, base = plot.base();
    // Delay and hold take no width; attack, decay and release 0.05 each; the plateau 0.3 of 0.45.
    EXPECT_NEAR (p[1].x - p[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR (p[2].x - p[1].x, plot.span * 0.05f / 0.45f, 1e-3f);
    EXPECT_NEAR (p[3].x - p[2].x, 0.0f, 1e-3f);
    EXPECT_NEAR (p[5].x - p[4].x, plot.span * 0.3f / 0.45f, 1e-3f);
    EXPECT_NEAR (p[6].x, plot.left + plot.span, 1e-3f);
    EXPECT_NEAR (p[4].y, top, 1e-3f);
    EXPECT_NEAR (p[5].y, top, 1e-3f);
    EXPECT_NEAR (p[6].y, base, 1e-3f);
}

TEST_F (GlassShapeTest, SampleAndHoldStepsAndSmoothing)
{
    set ("lfo2Shape", 4.0f);
    set ("lfo2Phase", 0.0f);
    glass.setShape (GlassShape::Kind::lfo, 2);
    const auto mid = plot.top + plot.band / 2.0f;
    const auto step = [] (int i)
    {
        // k runs from 0 to 8 over the 240 points: i = 29 gives 0, i = 30 gives 1 and only i = 239
        // reaches 8. For k = 1, m % 1000 is 761, so the level is 761 / 500 - 1 = 0.522.
        const auto k = (std::uint64_t)std::floor (4.0 * 2.0 * i / 239.0);
        const auto m = (std::uint32_t) (k * 2654435761ull % 4294967296ull);
        return (float)(m % 1000u) / 500.0f - 1.0f;
    };
    for (const float smooth : { 0.0f, 1.0f })
    {
        // Changed after setShape, so shapePath has to read the current value.
        set ("lfo2Smooth", smooth);
        const auto p = glass_shape_test::ends (glass.shapePath (size, size));
        ASSERT_EQ (p.size(), 240u);
        float c = step (0);
        int changes = 0;
        for (int i = 0; i < 240; ++i)
        {
            // Full smoothing moves 8 % of the remaining distance per point: from -1 towards 0.522
            // the first move reaches about -0.878. Starting from step (0) keeps the first point
            // free of any glide.
            if (i > 0)
                c += (smooth > 0.5f ? 0.08f : 1.0f) * (step (i) - c);
            EXPECT_NEAR (p[(size_t)i].y, mid - plot.band * c / 2.0f, 1e-2f) << i << " " << smooth;
            changes += i > 0 && std::abs (p[(size_t)i].y - p[(size_t)i - 1].y) > 1e-4f ? 1 : 0;
        }
        if (smooth == 0.0f)
            EXPECT_EQ (changes, 8); // eight flat steps (the last point starts a ninth)
    }
}

TEST_F (GlassShapeTest, SawPhaseStartsIntoTheRamp)
{
    set ("lfo1Shape", 2.0f);
    set ("lfo1Phase", 0.25f);
    set ("lfo1Smooth", 0.0f);
    glass.setShape (GlassShape::Kind::lfo, 1);
    const auto p = glass_shape_test::ends (glass.shapePath (size, size));
    const auto mid = plot.top + plot.band / 2.0f;
    // The level 0.5 lies a quarter of the band above the middle.
    EXPECT_NEAR (p[0].y, mid - plot.band * 0.5f / 2.0f, 1e-3f); // 1 - 2 x 0.25
    EXPECT_NEAR (p[0].x, plot.left, 1e-3f);
}
} // namespace vesk::ui::glass
