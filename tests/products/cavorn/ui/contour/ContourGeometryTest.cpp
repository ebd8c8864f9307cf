/*
 * Checks the static maths and the hit testing behind LightField. Frequencies and ratios map to
 * pixels through logarithmic axes, node positions follow from those axes and the band parameters,
 * and nodeAt, bandAt and contourPath are tested against those positions. The static mappings get a
 * plot rectangle passed in, while tests on a Field use the view's plotArea, which resized()
 * recomputes from the reserves. The rest covers ratio stepping, parsing of typed ratios, readout
 * texts, the band table and tooltips.
 */
#include "ContourTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using contourtest::Field;

namespace
{
// An origin away from zero shows up a mapping that forgets to add the plot's left or top.
const juce::Rectangle<float> plot{ 10.0f, 20.0f, 600.0f, 400.0f };
} // namespace

TEST (ContourGeometry, FrequencyAxisIsLogarithmicFrom30HzTo18kHz)
{
    struct Case
    {
        float frequency, expectedX;
    };
    // x = left + width * ln(f / 30) / ln(600), as 18000 / 30 = 600. At 30 * sqrt(600), about 735
    // Hz, the fraction is one half: 10 + 300 = 310.
    const Case cases[] = {
        { 30.0f, 10.0f },
        { 18000.0f, 610.0f },
        { 30.0f * std::sqrt (600.0f), 310.0f }, // geometric middle
        { 10.0f, 10.0f },                       // clamped below
        { 40000.0f, 610.0f },                   // clamped above
        { 1000.0f, 10.0f + 600.0f * std::log (1000.0f / 30.0f) / std::log (600.0f) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (LightField::xForFrequencyIn (plot, c.frequency), c.expectedX, 1e-3f) << c.frequency;
}

TEST (ContourGeometry, RatioAxisPutsOneAt52PercentAndAnOctaveAt18Percent)
{
    struct Case
    {
        float ratio, expectedY;
    };
    // y = top + height * (0.52 - 0.18 * log2(ratio)), so larger ratios lie higher. Ratio 2 gives
    // 20 + 0.34 * 400 = 156; the limits 4 and 0.25 fall at 16% and 88%.
    const Case cases[] = {
        { 1.0f, 20.0f + 0.52f * 400.0f },  { 2.0f, 20.0f + 0.34f * 400.0f }, { 4.0f, 20.0f + 0.16f * 400.0f },
        { 0.25f, 20.0f + 0.88f * 400.0f }, { 9.0f, 20.0f + 0.16f * 400.0f }, // beyond the axis: drawn at its end
        { 0.1f, 20.0f + 0.88f * 400.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (LightField::yForRatioIn (plot, c.ratio), c.expectedY, 1e-3f) << c.ratio;

    // The inverse is exponential in y, so a rounding error in y grows with the ratio, and the
    // tolerance does too.
    for (float r : { 0.25f, 0.5f, 1.0f, 1.37f, 3.0f, 4.0f })
        EXPECT_NEAR (LightField::ratioForYIn (plot, LightField::yForRatioIn (plot, r)), r, 1e-4f * r);

    EXPECT_FLOAT_EQ (LightField::ratioForYIn (plot, -500.0f), 4.0f);
    EXPECT_FLOAT_EQ (LightField::ratioForYIn (plot, 5000.0f), 0.25f);
    EXPECT_FLOAT_EQ (LightField::ratioForYIn ({}, 3.0f), 1.0f); // empty plot: no division by zero
}

TEST (ContourGeometry, PlotLeavesTheReservesFree)
{
    Field f;
    EXPECT_EQ (f.view->plotArea, juce::Rectangle<float> (0.0f, 0.0f, 808.0f, 500.0f));

    f.view->bottomReserve = 198;
    // Setting the reserve alone does not move the plot; this call recomputes it, to 500 - 198 =
    // 302 px high.
    f.view->resized();
    EXPECT_EQ (f.view->plotArea, juce::Rectangle<float> (0.0f, 0.0f, 808.0f, 302.0f));
}

TEST (ContourGeometry, NodeHitTestUsesAStrictRadiusOf18ScaledPixels)
{
    Field f;
    auto& v = *f.view;
    const auto node2 = v.nodePosition (2);

    EXPECT_NEAR (node2.x, v.xForFrequency (693.0f), 1e-4f);
    EXPECT_NEAR (node2.y, v.yForRatio (1.0f), 1e-4f);

    EXPECT_EQ (v.nodeAt (node2), 2);
    EXPECT_EQ (v.nodeAt (node2.translated (0.0f, 17.9f)), 2);
    EXPECT_EQ (v.nodeAt (node2.translated (0.0f, 18.0f)), -1); // not strictly inside

    v.scale = 0.5f; // the radius never shrinks below 18
    EXPECT_EQ (v.nodeAt (node2.translated (0.0f, 17.9f)), 2);

    // The radius is now 18 * 2 = 36, and again the limit itself misses.
    v.scale = 2.0f;
    EXPECT_EQ (v.nodeAt (node2.translated (0.0f, 35.0f)), 2);
    EXPECT_EQ (v.nodeAt (node2.translated (0.0f, 36.0f)), -1);
}

TEST (ContourGeometry, EqualDistancesGoToTheLowerBandAndPointsOutsideThePlotHitNothing)
{
    Field f;
    auto& v = *f.view;
    v.scale = 5.0f; // radius 90: wide enough to reach between nodes 0 and 1

    // Both nodes are at ratio 1 and thus level. They are about 164 px apart, so the midpoint is
    // about 82 px from either and inside both radii.
    const auto a = v.nodePosition (0), b = v.nodePosition (1);
    ASSERT_LT (a.getDistanceFrom (b) / 2.0f, 90.0f);
    EXPECT_EQ (v.nodeAt ((a + b) * 0.5f), 0);

    // Node 5 is about 51 px from this edge, well within the radius of 90, so it is the plot bounds
    // that reject the point: a JUCE rectangle excludes its right edge.
    EXPECT_EQ (v.nodeAt ({ v.plotArea.getRight(), v.nodePosition (5).y }), -1); // right edge is outside
    EXPECT_EQ (v.nodeAt ({ -1.0f, a.y }), -1);
    EXPECT_EQ (v.bandAt ({ 850.0f, 100.0f }), -1); // over the side reserve
}

TEST (ContourGeometry, BandHitTestFallsBackToTheFrequencyRangeUnderThePointer)
{
    Field f;
    auto& v = *f.view;
    // Nodes at ratio 1 sit at 52% of 500 = 260 px, 240 px below this line, so no node is hit and
    // the frequency range decides.
    const float y = v.plotArea.getY() + 20.0f; // far above the nodes

    struct Case
    {
        float frequency;
        int band;
    };
    // The cases straddle the range edges at 150, 400, 1200, 3500 and 8000 Hz.
    const Case cases[] = { { 40.0f, 0 },   { 149.0f, 0 },  { 151.0f, 1 },  { 399.0f, 1 },
                           { 401.0f, 2 },  { 1199.0f, 2 }, { 1210.0f, 3 }, { 3400.0f, 3 },
                           { 3600.0f, 4 }, { 7900.0f, 4 }, { 8100.0f, 5 }, { 17000.0f, 5 } };

    for (const auto& c : cases)
        EXPECT_EQ (v.bandAt ({ v.xForFrequency (c.frequency), y }), c.band) << c.frequency;

    // A node wins over the range it sits in (node 1 is near the 150 Hz edge's right side).
    EXPECT_EQ (v.bandAt (v.nodePosition (1)), 1);
    EXPECT_EQ (v.bandAt (v.nodePosition (4)), 4);
}

TEST (ContourGeometry, AnEmptyPlotPutsEveryNodeOnItsLeftEdgeAndHitsNothing)
{
    Field f;
    auto& v = *f.view;
    v.sideReserve = 2000;
    v.bottomReserve = 2000;
    v.resized();

    EXPECT_TRUE (v.plotArea.isEmpty());
    for (int i = 0; i < LightField::numBands; ++i)
    {
        EXPECT_EQ (v.nodePosition (i).x, 0.0f);
        // The distance to the node is zero here, yet an empty rectangle contains no point, and
        // that rules out a hit.
        EXPECT_EQ (v.nodeAt (v.nodePosition (i)), -1);
        EXPECT_EQ (v.bandAt (v.nodePosition (i)), -1);
    }
}

TEST (ContourGeometry, ContourRunsFromTheLeftEdgeThroughEveryNodeToTheRightEdge)
{
    Field f;
    f.processor.set ("decayBand0", 2.0f);
    f.processor.set ("decayBand3", 0.5f);
    f.processor.set ("decayBand5", 0.25f);
    auto& v = *f.view;

    const auto path = v.contourPath();
    std::vector<juce::Point<float>> points;
    // For moves and straight lines the iterator puts the end point in x1, y1. In curve segments
    // these would be control points, so the test relies on a path made of lines.
    for (juce::Path::Iterator it (path); it.next();)
        points.push_back ({ it.x1, it.y1 });

    // Left edge, six nodes and right edge make eight control points and seven spans of twelve
    // points, plus the starting point: 85. The edges take the ratios of bands 0 and 5.
    ASSERT_EQ (points.size(), 1u + 7u * 12u);
    EXPECT_EQ (points.front(), juce::Point<float> (0.0f, v.yForRatio (2.0f)));
    EXPECT_NEAR (points.back().x, v.plotArea.getRight(), 1e-3f);
    EXPECT_NEAR (points.back().y, v.yForRatio (0.25f), 1e-3f);

    // Every twelfth point is a node (Catmull-Rom passes through its control points).
    for (int i = 0; i < LightField::numBands; ++i)
    {
        const auto p = points[(size_t)(12 * (i + 1))];
        EXPECT_NEAR (p.x, v.nodePosition (i).x, 1e-3f) << i;
        EXPECT_NEAR (p.y, v.nodePosition (i).y, 1e-3f) << i;
    }
}

TEST (ContourGeometry, StepRatioLandsOnTheGridOfTheStep)
{
    struct Case
    {
        double ratio;
        int direction;
        bool fine;
        double expected;
    };
    // Grid points are whole powers of 1.1, or of 1.02 when fine, clamped to 0.25..4. A step goes
    // to the next whole exponent: 4.0 is 1.1^14.55, so down gives 1.1^14 = 3.797, and up from
    // there 1.1^15 = 4.177 is cut to 4. A ratio of 0 ends at the lower limit.
    const Case cases[] = {
        { 1.0, 1, false, 1.1 },
        { 1.1, 1, false, 1.21 },
        { 1.0, -1, false, 1.0 / 1.1 },
        { 1.05, 1, false, 1.1 }, // off-grid: next grid point up, not 1.155
        { 1.05, -1, false, 1.0 },
        { 4.0, -1, false, std::pow (1.1, 14) },  // 3.797
        { std::pow (1.1, 14), 1, false, 4.0 },   // 4.177 clamps to 4
        { 0.25, 1, false, std::pow (1.1, -14) }, // 0.2633
        { 0.25, -1, false, 0.25 },
        { 1.0, 1, true, 1.02 },
        { 1.0, -1, true, 1.0 / 1.02 },
        { 1.0005, 1, false, 1.1 }, // within 0.001 of a grid exponent counts as on it
        { 0.0, 1, false, 0.25 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (LightField::stepRatio (c.ratio, c.direction, c.fine), c.expected, 1e-9)
            << c.ratio << " dir " << c.direction << " fine " << c.fine;

    EXPECT_NEAR (LightField::stepRatio (4.0, -1, false), 3.797, 0.0005);
    EXPECT_NEAR (LightField::stepRatio (0.25, 1, false), 0.2633, 0.00005);
}

TEST (ContourGeometry, RatioEntryTextAndParseTable)
{
    EXPECT_EQ (LightField::ratioToText (1.0f), "x1.000");
    EXPECT_EQ (LightField::ratioToText (0.25f), "x0.250");
    EXPECT_EQ (LightField::ratioToText (3.797f), "x3.797");

    struct Case
    {
        const char* text;
        std::optional<float> expected;
    };
    // One x in either case is accepted before or after the number, with spaces around it. Text
    // that gives no finite float is refused: 1e39 exceeds the float maximum of about 3.4e38.
    const Case cases[] = {
        { "1.5", 1.5f },  { "1.5x", 1.5f },  { "1.5 x", 1.5f }, { "x1.5", 1.5f }, { "X 1.5", 1.5f },
        { "1.5X", 1.5f }, { " 2 ", 2.0f },   { "x2", 2.0f },    { "2x", 2.0f },   { "2 x", 2.0f },
        { "2", 2.0f },    { "0.25", 0.25f }, { "9", 9.0f }, // out of range is the entry's to refuse
        { "1.5xx", {} },  { "2xx", {} },     { "x2x", {} },     { "", {} },       { "x", {} },
        { "abc", {} },    { "2 y", {} },     { "inf", {} },     { "nan", {} },    { "1e39", {} },
    };

    for (const auto& c : cases)
    {
        const auto got = LightField::textToRatio (c.text);
        // ASSERT leaves the test on a mismatch, so neither optional is dereferenced while empty.
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (got)
            EXPECT_FLOAT_EQ (*got, *c.expected) << "'" << c.text << "'";
    }
}

TEST (ContourGeometry, ReadoutTexts)
{
    // The number of decimals is chosen before rounding: 9.996 is below 10, keeps two and prints as
    // 10.00, while 12.34 gets one.
    EXPECT_EQ (LightField::secondsText (9.996f), "10.00");
    EXPECT_EQ (LightField::secondsText (12.34f), "12.3");
    EXPECT_EQ (LightField::secondsText (2.0f), "2.00");
    // Halves go to the even neighbour: 24.5 to 24, 25.5 to 26.
    EXPECT_EQ (LightField::mixText (24.5f), "24");
    EXPECT_EQ (LightField::mixText (25.5f), "26");
    EXPECT_EQ (LightField::mixText (25.4f), "25");
    // Seconds are ratio * decay: 1.25 * 2.0 = 2.50.
    EXPECT_EQ (LightField::nodeReadoutText (1.25f, 2.0f), "x1.25   2.50 s");
    EXPECT_EQ (LightField::nodeReadoutText (4.0f, 30.0f), "x4.00   120.0 s");
    EXPECT_EQ (LightField::targetText (2.0f, 1.0f), "2.000 s target");
}

TEST (ContourGeometry, BandTableAndTooltips)
{
    // Nodes stand at the geometric mean of their range, midway on the log axis: sqrt(150 * 400) =
    // 245. The outer bands use the axis ends: sqrt(30 * 150) = 67 and sqrt(8000 * 18000) = 12000.
    const float nodes[] = { 67.0f, 245.0f, 693.0f, 2049.0f, 5292.0f, 12000.0f };
    const char* labels[] = { u8"LOW / <150 Hz",        u8"LOW MID / 150–400 Hz", u8"MID / 400–1200 Hz",
                             u8"HI MID / 1.2–3.5 kHz", u8"HIGH / 3.5–8 kHz",     u8"AIR / >8 kHz" };
    const char* tips[] = {
        u8"DECAY LOW — tail ratio below 150 Hz; x0.25–x4 of DECAY. Shift = fine, wheel steps x1.10, double-click "
        u8"resets. Select then Return to type the exact ratio",
        u8"DECAY LOW MID — tail ratio 150–400 Hz; x0.25–x4 of DECAY. Shift = fine, wheel steps x1.10, double-click "
        u8"resets. Select then Return to type the exact ratio",
        u8"DECAY MID — tail ratio 400 Hz–1.2 kHz; x0.25–x4 of DECAY. Shift = fine, wheel steps x1.10, double-click "
        u8"resets. Select then Return to type the exact ratio",
        u8"DECAY HIGH MID — tail ratio 1.2–3.5 kHz; x0.25–x4 of DECAY. Shift = fine, wheel steps x1.10, double-click "
        u8"resets. Select then Return to type the exact ratio",
        u8"DECAY HIGH — tail ratio 3.5–8 kHz; x0.25–x4 of DECAY. Shift = fine, wheel steps x1.10, double-click resets. "
        u8"Select then Return to type the exact ratio",
        u8"DECAY AIR — tail ratio above 8 kHz; x0.25–x4 of DECAY. Shift = fine, wheel steps x1.10, double-click "
        u8"resets. Select then Return to type the exact ratio",
    };

    for (int i = 0; i < 6; ++i)
    {
        const auto& row = cavorn::ui::kDecayBands[i];
        // The table is indexed by band, so row i has to belong to the parameter with the same
        // number.
        EXPECT_EQ (cavorn::paramId (cavorn::decayBandParam (i)), "decayBand" + juce::String (i));
        EXPECT_EQ (row.nodeFrequency, nodes[i]);
        EXPECT_EQ (juce::String::fromUTF8 (row.label), juce::String::fromUTF8 (labels[i]));
        EXPECT_EQ (juce::String::fromUTF8 (row.tooltip), juce::String::fromUTF8 (tips[i]));
    }

    Field f;
    auto& v = *f.view;
    const auto viewTip =
        juce::String::fromUTF8 (u8"DECAY CONTOUR — the wet tail as light; drag a node to shape decay per band. Shift = "
                                u8"fine, wheel steps the band under the pointer, double-click resets");
    EXPECT_EQ (v.getTooltip(), viewTip);
    EXPECT_EQ (v.getName(), "Light field");
    EXPECT_TRUE (v.getWantsKeyboardFocus());
    EXPECT_FALSE (v.isOpaque());

    v.mouseMove (contourtest::mouseEvent (v, v.nodePosition (3), {}));
    EXPECT_EQ (v.hoverBand, 3);
    EXPECT_EQ (v.getTooltip(), juce::String::fromUTF8 (tips[3]));
    v.mouseExit (contourtest::mouseEvent (v, {}, {}));
    EXPECT_EQ (v.hoverBand, -1);

    // The view picks up the parameter in advanceFrame; index 6 is NONLIN, whose text replaces the
    // contour tooltip.
    f.processor.set ("space", 6.0f);
    v.advanceFrame();
    EXPECT_EQ (v.getTooltip(), juce::String::fromUTF8 (u8"CONTOUR STORED — NONLIN uses a time window without a "
                                                       u8"feedback contour. Ratios are retained for other spaces."));
}
