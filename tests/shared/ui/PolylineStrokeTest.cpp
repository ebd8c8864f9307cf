/*
 * Compares PolylineStroke's strokes and downward fills with JUCE's drawing of the same geometry.
 * The helpers make a repeatable trace, render white on a clear image and compare alpha, which then
 * stands for coverage. A line is loaded with setCatmullRom or setPolyline before it is drawn; the
 * last argument of stroke and fillDownTo sets the strip size, with 0 drawing it whole. One test
 * also records the clip of each fill, to bound the rows that a piece may touch.
 */
#include "shared/ui/PolylineStroke.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vantor4::glass::PolylineStroke;

// A spectrum-like trace across a wide image: noise, a narrow peak, a cliff
// and a flat stretch.
std::vector<juce::Point<float>> polylineTestTrace (int width, int height)
{
    std::vector<juce::Point<float>> points;
    // The fixed seed gives the same noise on every run, so the tolerances below meet the same
    // trace each time.
    juce::Random random (7);
    constexpr int n = 279;
    for (int i = 0; i < n; ++i)
    {
        // Runs from -4 to width + 4, so both ends lie outside the image and the line crosses its
        // left and right edges.
        const float x = -4.0f + (float)(width + 8) * (float)i / (float)(n - 1);
        float y = (float)height * (0.45f + 0.2f * std::sin ((float)i * 0.05f)) + 40.0f * (random.nextFloat() - 0.5f);
        // A single point pulled up to 12 makes a spike with steep sides, where the joins are
        // sharpest.
        if (i == 90)
            y = 12.0f;
        if (i >= 150 && i < 170)
            y = (float)height - 30.0f;
        if (i >= 200 && i < 230)
            y = (float)height * 0.3f;
        points.push_back ({ x, y });
    }
    return points;
}

// Builds the reference curve as cubic segments through the points. Each control point lies a sixth
// of the way along the chord between the neighbours on either side. Indices are clamped, so at the
// first point the missing neighbour is the point itself and the control point is p0 + (p1 - p0) /
// 6.
juce::Path polylineTestCurve (const std::vector<juce::Point<float>>& p)
{
    const int n = (int)p.size();
    const auto at = [&] (int i) { return p[(size_t)juce::jlimit (0, n - 1, i)]; };
    juce::Path path;
    path.startNewSubPath (at (0));
    for (int i = 0; i < n - 1; ++i)
        path.cubicTo (at (i) + (at (i + 1) - at (i - 1)) / 6.0f, at (i + 1) - (at (i + 2) - at (i)) / 6.0f, at (i + 1));
    return path;
}

// A software image is used so that the pixels come from JUCE's own renderer and not from the
// platform's.
template <typename Draw> juce::Image polylineTestRender (int w, int h, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    draw (g);
    return image;
}

struct PolylineDifference
{
    int worst = 0;
    // Sums of alpha: divided by 255 they give the covered area in pixels.
    double inkA = 0.0, inkB = 0.0;
    int strayPixels = 0; // pixels more than a quarter of full coverage apart
};

// Walks the size of the first image, so both must have the same dimensions.
PolylineDifference polylineCompare (const juce::Image& a, const juce::Image& b)
{
    PolylineDifference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const int pa = a.getPixelAt (x, y).getAlpha(), pb = b.getPixelAt (x, y).getAlpha();
            d.inkA += pa;
            d.inkB += pb;
            d.worst = std::max (d.worst, std::abs (pa - pb));
            d.strayPixels += std::abs (pa - pb) > 64 ? 1 : 0;
        }
    return d;
}
using talvane::test::ClipRecordingRenderer;
} // namespace

// JUCE sizes a path's edge table by the clip, and a nearly level line puts
// hundreds of edges on every row it crosses: each piece is filled clipped to
// the rows it reaches (a fill down from the line, to the rows the line
// crosses and, apart, to those below it), with the pixels of one whole fill.
TEST (PolylineStroke, NearlyLevelLinesFillOnlyTheRowsTheyReach)
{
    constexpr int w = 2400, h = 600;
    std::vector<juce::Point<float>> level;
    // The line stays between 199.6 and 200.4 over 2400 pixels, which crowds nearly all its edges
    // onto the same few rows.
    for (int i = 0; i < 279; ++i)
        level.push_back ({ (float)w * (float)i / 278.0f, 200.0f + 0.4f * std::sin ((float)i * 0.3f) });
    PolylineStroke trace;
    trace.setCatmullRom (level.data(), (int)level.size());

    // Draws through the recording renderer and returns the image with the list of fills. The
    // Graphics object is gone before the list is read.
    const auto recorded = [&] (auto&& draw)
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        ClipRecordingRenderer renderer (image);
        {
            juce::Graphics g (renderer);
            g.setColour (juce::Colours::white);
            draw (g);
        }
        return std::make_pair (image, renderer.fills);
    };

    {
        const auto [image, fills] =
            recorded ([&] (juce::Graphics& g) { trace.stroke (g, 3.6f, PolylineStroke::Ends::rounded, 256); });
        ASSERT_FALSE (fills.empty());
        // A 3.6 wide stroke on this line is about 4.4 rows high, so a piece may be clipped to at
        // most 5 + 3 = 8 rows, not the image's 600.
        for (const auto& f : fills)
            EXPECT_LE (f.clip.getHeight(), (int)std::ceil (f.bounds.getHeight()) + 3);
        juce::Path outline;
        trace.outline (3.6f, PolylineStroke::Ends::rounded, outline);
        const auto whole = polylineTestRender (w, h, [&] (juce::Graphics& g) { g.fillPath (outline); });
        EXPECT_LE (polylineCompare (whole, image).worst, 2);
    }
    {
        const auto [image, fills] = recorded ([&] (juce::Graphics& g) { trace.fillDownTo (g, (float)h, 256); });
        ASSERT_FALSE (fills.empty());
        // Only pieces whose clip contains row 200, where the line runs, have to be shallow. Those
        // below cover the plain area down to the bottom and may be tall.
        for (const auto& f : fills)
            if (f.clip.getY() <= 200 && f.clip.getBottom() > 200)
                EXPECT_LE (f.clip.getHeight(), 8);
        juce::Path area;
        // The reference area is made from trace.line(), so it follows the same points as the
        // object under test and not a separate flattening of the curve.
        area.startNewSubPath (trace.line().front());
        for (const auto& p : trace.line())
            area.lineTo (p);
        area.lineTo (trace.line().back().x, (float)h);
        area.lineTo (trace.line().front().x, (float)h);
        area.closeSubPath();
        const auto whole = polylineTestRender (w, h, [&] (juce::Graphics& g) { g.fillPath (area); });
        EXPECT_LE (polylineCompare (whole, image).worst, 2);
    }
}

// The outline looks as JUCE's own stroker draws the same curve, at the widths
// the traces use, with rounded and with butt ends; drawn in strips it is the
// same picture as drawn whole.
TEST (PolylineStroke, LooksAsTheGeneralStrokerAndStripsChangeNothing)
{
    constexpr int w = 1200, h = 300;
    const auto trace = polylineTestTrace (w, h);
    const auto curve = polylineTestCurve (trace);
    PolylineStroke stroke;
    stroke.setCatmullRom (trace.data(), (int)trace.size());

    for (const float width : { 1.0f, 1.3f, 3.6f, 7.0f })
        for (const auto ends : { PolylineStroke::Ends::rounded, PolylineStroke::Ends::butt })
        {
            SCOPED_TRACE (testing::Message()
                          << "width " << width << (ends == PolylineStroke::Ends::butt ? " butt" : ""));
            const auto reference = polylineTestRender (
                w, h,
                [&] (juce::Graphics& g)
                {
                    g.strokePath (curve, juce::PathStrokeType (width, juce::PathStrokeType::curved,
                                                               ends == PolylineStroke::Ends::butt
                                                                   ? juce::PathStrokeType::butt
                                                                   : juce::PathStrokeType::rounded));
                });
            const auto whole =
                polylineTestRender (w, h, [&] (juce::Graphics& g) { stroke.stroke (g, width, ends, 0); });
            const auto strips =
                polylineTestRender (w, h, [&] (juce::Graphics& g) { stroke.stroke (g, width, ends, 100); });

            // Strips against whole compares the class with itself, so only a difference of 2 in
            // 255 is allowed, and a visible seam between strips would fail.
            const auto same = polylineCompare (whole, strips);
            EXPECT_LE (same.worst, 2);

            // JUCE's stroker builds its own outline, so this comparison is looser: total ink
            // within 3 percent, and few pixels far apart. For ink worth 5000 full pixels the limit
            // is 0.004 x 5000 + 4, so fewer than 24 strays.
            const auto d = polylineCompare (reference, whole);
            EXPECT_NEAR (d.inkB / d.inkA, 1.0, 0.03);
            EXPECT_LT (d.strayPixels, (int)(0.004 * d.inkA / 255.0) + 4);
        }
}

TEST (PolylineStroke, FillDownToCoversTheAreaUnderTheLine)
{
    constexpr int w = 900, h = 240;
    const auto trace = polylineTestTrace (w, h);
    PolylineStroke stroke;
    // Loaded as straight segments, so the area built from the same points is an exact reference.
    stroke.setPolyline (trace.data(), (int)trace.size());
    juce::Path area;
    area.startNewSubPath (trace.front());
    for (const auto& p : trace)
        area.lineTo (p);
    area.lineTo (trace.back().x, (float)h);
    area.lineTo (trace.front().x, (float)h);
    area.closeSubPath();

    const auto reference = polylineTestRender (w, h, [&] (juce::Graphics& g) { g.fillPath (area); });
    // Neither 64 nor 256 divides the 900 pixel width evenly, so an uneven remainder is covered
    // too.
    for (const int strip : { 0, 64, 256 })
    {
        const auto drawn =
            polylineTestRender (w, h, [&] (juce::Graphics& g) { stroke.fillDownTo (g, (float)h, strip); });
        EXPECT_LE (polylineCompare (reference, drawn).worst, 2) << "strip " << strip;
    }
}

TEST (PolylineStroke, DegenerateLinesDrawNothingAndRepeatedPointsAreSkipped)
{
    PolylineStroke stroke;
    juce::Path out;
    // No line has been set yet, and asking for an outline must leave the path empty.
    stroke.outline (2.0f, PolylineStroke::Ends::rounded, out);
    EXPECT_TRUE (out.isEmpty());

    // Three equal points have no length and so no direction to offset from; once the repeats are
    // skipped there is no segment left.
    const juce::Point<float> same[] = { { 5.0f, 5.0f }, { 5.0f, 5.0f }, { 5.0f, 5.0f } };
    stroke.setPolyline (same, 3);
    stroke.outline (2.0f, PolylineStroke::Ends::rounded, out);
    EXPECT_TRUE (out.isEmpty());

    // A line with a repeated point strokes as the line without it.
    const juce::Point<float> withRepeat[] = { { 2.0f, 10.0f }, { 20.0f, 10.0f }, { 20.0f, 10.0f }, { 38.0f, 30.0f } };
    const juce::Point<float> plain[] = { { 2.0f, 10.0f }, { 20.0f, 10.0f }, { 38.0f, 30.0f } };
    const auto draw = [] (const juce::Point<float>* p, int n)
    {
        PolylineStroke s;
        s.setPolyline (p, n);
        return polylineTestRender (40, 40,
                                   [&] (juce::Graphics& g) { s.stroke (g, 3.0f, PolylineStroke::Ends::rounded); });
    };
    // An exact match is required: without the repeat, both calls stroke the same three points.
    EXPECT_EQ (polylineCompare (draw (withRepeat, 4), draw (plain, 3)).worst, 0);
}
