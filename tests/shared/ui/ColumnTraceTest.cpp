/*
 * Checks ColumnTrace's fills against JUCE's path filling within tolerances, against clips and a
 * given area, against a series of single fills, and against stored digests. Seeded traces are
 * drawn by columnTestRender onto one opaque grey, so a pixel that is no longer that grey has been
 * drawn on. columnTestShapes pairs a path-drawn reference with the ColumnTrace drawing of the same
 * shape. Within a test a single ColumnTrace serves all the drawings, so whatever it keeps between
 * calls has to survive the change of shape, scale or clip. Except for the area test, the tests
 * also demand enough visible change, so blank pictures cannot pass.
 */
#include "shared/ui/ColumnTrace.h"
#include "tests/support/PictureDigest.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using vantor4::glass::ColumnTrace;
using Points = std::vector<juce::Point<float>>;

// A spectrum-like trace: noise, a narrow peak, a cliff and a flat stretch.
Points columnTestTrace (float width, float height, int n, unsigned seed)
{
    Points points;
    // A fixed seed gives the same trace on each call, which the stored digests depend on.
    juce::Random random ((juce::int64)seed);
    for (int i = 0; i < n; ++i)
    {
        // Spreads x from 2 to width - 2, both ends included; n must be at least 2 or the divisor
        // is zero.
        const float x = 2.0f + (width - 4.0f) * (float)i / (float)(n - 1);
        float y = height * (0.45f + 0.2f * std::sin ((float)i * 0.05f)) + 30.0f * (random.nextFloat() - 0.5f);
        // A single point makes the peak; the 12 points at one height below make the flat stretch,
        // with a cliff where it meets the noise.
        if (i == n / 3)
            y = 10.0f;
        if (i >= n / 2 && i < n / 2 + 12)
            y = height - 25.0f;
        points.push_back ({ x, y });
    }
    return points;
}

ColumnTrace::Line lineOf (const Points& p)
{
    return { p.data(), (int)p.size() };
}

// Leaves the path open so that callers can add the lower edge before closing it. p must hold a
// point, as front() is read.
juce::Path polylinePath (const Points& p)
{
    juce::Path path;
    path.startNewSubPath (p.front());
    for (size_t i = 1; i < p.size(); ++i)
        path.lineTo (p[i]);
    return path;
}

// An image of a mid grey, drawn into at `scale` pixels per unit.
juce::Image columnTestRender (int w, int h, float scale, const std::function<void (juce::Graphics&)>& draw,
                              juce::Image::PixelFormat format = juce::Image::RGB)
{
    // The size is cut down to whole pixels: 420 x 150 units at scale 1.5 give 630 x 225.
    juce::Image image (format, (int)((float)w * scale), (int)((float)h * scale), false, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The grey goes on before the scale and before draw can set a clip, so it covers the whole
    // image.
    g.fillAll (juce::Colour (0xff303438));
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// Totals from columnCompare. apart is judged relative to changed, so the tolerance grows with how
// much was drawn.
struct ColumnDifference
{
    int worst = 0;
    int stray = 0;        // pixels a channel more than 24 apart
    double changed = 0.0; // summed change of the reference from the grey
    double apart = 0.0;   // summed difference between the two
};

// a is the reference, and both images must be of one size. Red, green and blue are compared, alpha
// is not. A pixel whose channels differ by 30, 10 and 0 adds 40 to apart but 1 to stray, since
// only its worst channel counts there.
ColumnDifference columnCompare (const juce::Image& a, const juce::Image& b)
{
    ColumnDifference d;
    const auto grey = juce::Colour (0xff303438);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
            int worst = 0;
            for (const auto [ca, cb, cg] : { std::array<int, 3>{ pa.getRed(), pb.getRed(), grey.getRed() },
                                             std::array<int, 3>{ pa.getGreen(), pb.getGreen(), grey.getGreen() },
                                             std::array<int, 3>{ pa.getBlue(), pb.getBlue(), grey.getBlue() } })
            {
                worst = std::max (worst, std::abs (ca - cb));
                d.changed += std::abs (ca - cg);
                d.apart += std::abs (ca - cb);
            }
            d.worst = std::max (d.worst, worst);
            d.stray += worst > 24 ? 1 : 0;
        }
    return d;
}

// y grows downwards, so adding lowers the trace. limit keeps it inside the picture: lowered by 22
// with a limit of height - 2, the flat stretch at height - 25 ends at height - 3, just short of
// it.
Points loweredBy (Points p, float by, float limit)
{
    for (auto& q : p)
        q.y = std::min (limit, q.y + by);
    return p;
}

// Alpha 0xe0 is not quite opaque, so a pixel blended twice comes out different from one blended
// once.
const juce::Colour lineColour{ 0xe0f0d890 };

// Two ways to draw one shape: reference through juce::Path, drawn through ColumnTrace.
struct Shape
{
    const char* name;
    std::function<void (juce::Graphics&)> reference, drawn;
};

// The lambdas outlive this call, so they hold copies of the traces, area and fill. trace is held
// by reference and must outlive the returned shapes.
std::vector<Shape> columnTestShapes (int w, int h, ColumnTrace& trace)
{
    const auto curve = columnTestTrace ((float)w, (float)h, 240, 3);
    const auto lower = loweredBy (curve, 22.0f, (float)h - 2.0f);
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float)w, (float)h);
    const ColumnTrace::VerticalFill fill{ juce::Colour (0x99d0a060), juce::Colour (0x3340a0d0), 0.3f * (float)h,
                                          (float)h };

    std::vector<Shape> shapes;
    shapes.push_back ({ "fill below",
                        [=] (juce::Graphics& g)
                        {
                            // Closes the curve along a level edge at h - 3, the same bottom that
                            // fillBelow is given.
                            auto path = polylinePath (curve);
                            path.lineTo (curve.back().x, (float)h - 3.0f);
                            path.lineTo (curve.front().x, (float)h - 3.0f);
                            path.closeSubPath();
                            // Takes the colours and heights from fill; equal x values make the
                            // gradient vertical.
                            g.setGradientFill (juce::ColourGradient (fill.top, 0.0f, fill.topY, fill.bottom, 0.0f,
                                                                     fill.bottomY, false));
                            g.fillPath (path);
                        },
                        [=, &trace] (juce::Graphics& g)
                        { trace.fillBelow (g, area, lineOf (curve), (float)h - 3.0f, fill); } });
    shapes.push_back ({ "fill between",
                        [=] (juce::Graphics& g)
                        {
                            // Runs out along the curve and back along the lower trace in reverse,
                            // so the outline encloses the band between them without crossing
                            // itself.
                            auto path = polylinePath (curve);
                            for (auto i = lower.rbegin(); i != lower.rend(); ++i)
                                path.lineTo (*i);
                            path.closeSubPath();
                            g.setColour (lineColour);
                            g.fillPath (path);
                        },
                        [=, &trace] (juce::Graphics& g)
                        { trace.fillBetween (g, area, lineOf (curve), lineOf (lower), lineColour); } });
    return shapes;
}
} // namespace

// Every shape looks as JUCE's path filling draws it, at one and
// at two pixels per unit, on pixels of three and of four bytes: antialiasing
// apart, the same pixels.
TEST (ColumnTrace, LooksAsPathsFilled)
{
    constexpr int w = 700, h = 200;
    ColumnTrace trace;
    for (const auto [scale, format] :
         { std::make_pair (1.0f, juce::Image::RGB), std::make_pair (2.0f, juce::Image::RGB),
           std::make_pair (1.0f, juce::Image::ARGB) })
        for (const auto& shape : columnTestShapes (w, h, trace))
        {
            SCOPED_TRACE (testing::Message()
                          << shape.name << " at scale " << scale << (format == juce::Image::ARGB ? " on ARGB" : ""));
            const auto reference = columnTestRender (w, h, scale, shape.reference, format);
            const auto drawn = columnTestRender (w, h, scale, shape.drawn, format);
            const auto d = columnCompare (reference, drawn);
            EXPECT_GT (d.changed, 1000.0);
            EXPECT_LT (d.apart, 0.02 * d.changed);
            EXPECT_LE (d.worst, 48);
            // The limit grows with the pixel count: 0.002 * 700 * 200 + 4 = 284 at scale 1, and
            // 1124 at scale 2.
            EXPECT_LT (d.stray, (int)(0.002 * (double)(w * h) * scale * scale) + 4);
        }
}

// Only what the clip lets through changes: a clip of rectangles (drawn into
// the image directly) and one cut by a path (drawn through a scratch image),
// and within the clip the same pixels as drawn unclipped.
TEST (ColumnTrace, KeepsToTheClip)
{
    constexpr int w = 500, h = 160;
    ColumnTrace trace;
    juce::RectangleList<int> rectangles;
    rectangles.add ({ 30, 20, 120, 100 });
    rectangles.add ({ 260, 0, 37, 160 });
    rectangles.add ({ 400, 90, 80, 50 });
    juce::Path round;
    round.addEllipse (150.0f, 10.0f, 200.0f, 140.0f);

    for (const bool byPath : { false, true })
        for (const float scale : { 1.0f, 2.0f })
            for (const auto& shape : columnTestShapes (w, h, trace))
            {
                SCOPED_TRACE (testing::Message()
                              << shape.name << (byPath ? " in a path" : " in rectangles") << " at scale " << scale);
                // Called after the scale is set, so rectangles and ellipse are in units and cover
                // twice the pixels each way at scale 2.
                const auto clip = [&] (juce::Graphics& g)
                {
                    if (byPath)
                        g.reduceClipRegion (round);
                    else
                        g.reduceClipRegion (rectangles);
                };
                const auto whole = columnTestRender (w, h, scale, shape.drawn);
                const auto clipped = columnTestRender (w, h, scale,
                                                       [&] (juce::Graphics& g)
                                                       {
                                                           clip (g);
                                                           shape.drawn (g);
                                                       });
                // White through the same clip shows how much of a pixel it lets through: red 0xff
                // is wholly inside, and 0x30, the grey's own red, is outside. Values between
                // belong to the path's soft edge and are left out of both counts.
                const auto mask = columnTestRender (w, h, scale,
                                                    [&] (juce::Graphics& g)
                                                    {
                                                        clip (g);
                                                        g.fillAll (juce::Colours::white);
                                                    });
                int outside = 0, inside = 0, changedInside = 0;
                for (int y = 0; y < clipped.getHeight(); ++y)
                    for (int x = 0; x < clipped.getWidth(); ++x)
                    {
                        const auto m = mask.getPixelAt (x, y).getRed();
                        const auto c = clipped.getPixelAt (x, y), wh = whole.getPixelAt (x, y);
                        if (m == 0x30 && c != juce::Colour (0xff303438))
                            ++outside;
                        if (m == 0xff)
                        {
                            inside += c != wh ? 1 : 0;
                            changedInside += c != juce::Colour (0xff303438) ? 1 : 0;
                        }
                    }
                EXPECT_EQ (outside, 0);
                EXPECT_EQ (inside, 0);
                EXPECT_GT (changedInside, 100);
            }
}

// Nothing lands outside the area given, though the trace runs past it.
TEST (ColumnTrace, WritesNothingOutsideItsArea)
{
    constexpr int w = 400, h = 150;
    ColumnTrace trace;
    // Made for 600 x 220 units, so it passes the area to the left and right, above with the peak
    // at y 10 and below with the flat stretch at y 195.
    const auto curve = columnTestTrace (600.0f, 220.0f, 200, 5);
    const juce::Rectangle<float> area (40.5f, 30.25f, 250.0f, 80.5f);
    const auto lower = loweredBy (curve, 30.0f, 400.0f);
    // Doubled for the scale, the area spans 81..581 by 60.5..221.5. Rounding outwards allows rows
    // 60 to 221, as edge rows may be partly covered.
    const auto allowed = (area * 2.0f).getSmallestIntegerContainer();
    // Equal colours at both ends make the fill flat, wherever a row falls in the gradient.
    const ColumnTrace::VerticalFill fill{ lineColour, lineColour, 0.0f, 1.0f };
    const std::function<void (juce::Graphics&)> draws[] = {
        [&] (juce::Graphics& g) { trace.fillBelow (g, area, lineOf (curve), 300.0f, fill); },
        [&] (juce::Graphics& g) { trace.fillBetween (g, area, lineOf (curve), lineOf (lower), lineColour); },
    };
    for (const auto& draw : draws)
    {
        const auto image = columnTestRender (w, h, 2.0f, draw);
        int outside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (!allowed.contains (x, y) && image.getPixelAt (x, y) != juce::Colour (0xff303438))
                    ++outside;
        EXPECT_EQ (outside, 0);
    }
}

// Stacked fills draw the same bytes as one fillBelow per stretch, from the
// bottom one up: on whole rows (one pass), on rows the stretches share (a
// scale of 1.5) and through a path clip (a scratch image), within a clip of
// rectangles with a hole, in both formats.
TEST (ColumnTrace, StackedFillsDrawAsEachStretchInTurn)
{
    constexpr int w = 420, h = 150;
    ColumnTrace trace;
    const auto curve = columnTestTrace ((float)w, (float)h, 160, 11);
    // Listed from the bottom up. The top colour of one stretch is the bottom colour of the next,
    // so the gradients join at 91 and 40.
    const ColumnTrace::VerticalFill fills[] = {
        { juce::Colour (0x40357098), juce::Colour (0x101b2a44), 91.0f, 148.0f },
        { juce::Colour (0x605989aa), juce::Colour (0x40357098), 40.0f, 91.0f },
        { juce::Colour (0x9086d4f2), juce::Colour (0x605989aa), 2.0f, 40.0f },
    };
    // Upper edges of the stretches, which cover 92..150, 41..92 and 0..41. At scale 1.5 the edge
    // at 41 falls on 61.5, inside a row that two stretches share, while 92 falls on 138, between
    // rows.
    const float tops[] = { 92.0f, 41.0f, 0.0f };
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, w, h));
    holed.subtract (juce::Rectangle<int> (100, 30, 90, 80));
    juce::Path round;
    round.addEllipse (60.0f, 5.0f, 300.0f, 140.0f);
    struct Case
    {
        const char* name;
        float scale;
        int clip; // 0 none, 1 rectangles with a hole, 2 a path
        juce::Image::PixelFormat format;
    };
    const Case cases[] = {
        { "whole rows", 1.0f, 0, juce::Image::RGB },          { "whole rows, ARGB", 1.0f, 1, juce::Image::ARGB },
        { "scale 2 with a hole", 2.0f, 1, juce::Image::RGB }, { "shared rows", 1.5f, 0, juce::Image::ARGB },
        { "a path clip", 1.0f, 2, juce::Image::RGB },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto clipTo = [&] (juce::Graphics& g)
        {
            if (c.clip == 1)
                g.reduceClipRegion (holed);
            else if (c.clip == 2)
                g.reduceClipRegion (round);
        };
        const auto stacked = columnTestRender (
            w, h, c.scale,
            [&] (juce::Graphics& g)
            {
                clipTo (g);
                trace.fillBelow (g, (float)w, lineOf (curve), (float)h, fills, tops, 3);
            },
            c.format);
        const auto inTurn = columnTestRender (
            w, h, c.scale,
            [&] (juce::Graphics& g)
            {
                clipTo (g);
                for (int i = 0; i < 3; ++i)
                {
                    // The first stretch ends at the picture's bottom, the others where the one
                    // beneath begins: 150, 92, 41. Trace and bottom stay the same between calls;
                    // only area and fill change.
                    const float end = i == 0 ? (float)h : tops[i - 1];
                    trace.fillBelow (g, { 0.0f, tops[i], (float)w, end - tops[i] }, lineOf (curve), (float)h, fills[i]);
                }
            },
            c.format);
        int differing = 0, filled = 0;
        for (int y = 0; y < stacked.getHeight(); ++y)
            for (int x = 0; x < stacked.getWidth(); ++x)
            {
                differing += stacked.getPixelAt (x, y) != inTurn.getPixelAt (x, y) ? 1 : 0;
                filled += inTurn.getPixelAt (x, y) != juce::Colour (0xff303438) ? 1 : 0;
            }
        EXPECT_EQ (differing, 0);
        EXPECT_GT (filled, 1000);
    }
}

// The fills' bytes are kept through speed work: each case's picture has the
// digest the code gave before it, for the single and the stacked fill below a
// trace and the fill between two, at several sizes and fractional scales, on
// three- and four-byte pixels, whole and within strips of a repaint. One
// ColumnTrace draws every case in turn, as an analyser's does frame by frame.
TEST (ColumnTrace, DrawsTheBytesItDrewBefore)
{
    struct Case
    {
        int w, h;
        float scale;
        juce::Image::PixelFormat format;
        bool strips;
        // Stands for the finished picture, so it also hangs on the trace's seed, the colours, the
        // strips and the draw order below. Changing one of those changes the digest even if
        // ColumnTrace is untouched.
        juce::uint64 digest;
    };
    const Case cases[] = {
        { 700, 200, 1.0f, juce::Image::ARGB, false, 8489183324414524164ull },
        { 700, 200, 1.5f, juce::Image::RGB, true, 9497729092281680920ull },
        { 1200, 676, 1.0f, juce::Image::ARGB, true, 8894478807806749771ull },
        { 1200, 676, 1.25f, juce::Image::ARGB, false, 8052926758487196054ull },
        { 420, 150, 2.0f, juce::Image::RGB, false, 7862780249172536679ull },
        { 2400, 1352, 1.0f, juce::Image::ARGB, true, 10153174095993896778ull },
    };
    ColumnTrace trace;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << " at scale " << c.scale
                                         << (c.strips ? " in strips" : ""));
        const float w = (float)c.w, h = (float)c.h;
        const auto curve = columnTestTrace (w, h, 279, 5);
        const auto lower = loweredBy (curve, 22.0f, h - 2.0f);
        const ColumnTrace::VerticalFill fills[] = {
            { juce::Colour (0x40357098), juce::Colour (0x101b2a44), 0.6f * h, h },
            { juce::Colour (0x605989aa), juce::Colour (0x40357098), 0.26f * h, 0.6f * h },
            { juce::Colour (0x9086d4f2), juce::Colour (0x605989aa), 2.0f, 0.26f * h },
        };
        // Whole units just below the gradient joins: with h 676, 405.6 gives 406 and 175.76 gives
        // 176.
        const float tops[] = { std::floor (0.6f * h) + 1.0f, std::floor (0.26f * h) + 1.0f, 0.0f };
        juce::RectangleList<int> strips;
        // Strips 32 wide with gaps of 16, each half the picture high, their tops stepping through
        // 0 to 4 eighths of the height: with h 200 at 0, 25, 50, 75 and 100, then over again.
        for (int x = 0; x < c.w; x += 48)
            strips.add ({ x, (x / 48 % 5) * c.h / 8, 32, c.h / 2 });
        const auto image = columnTestRender (
            c.w, c.h, c.scale,
            [&] (juce::Graphics& g)
            {
                if (c.strips)
                    g.reduceClipRegion (strips);
                // The three fills blend over one another, so their order is part of the digest.
                trace.fillBelow (g, w, lineOf (curve), h, fills, tops, 3);
                trace.fillBelow (g, { 0.0f, 0.0f, w, h }, lineOf (lower), h - 3.0f, fills[2]);
                trace.fillBetween (g, { 0.0f, 0.0f, w, h }, lineOf (curve), lineOf (lower), lineColour);
            },
            c.format);
        EXPECT_EQ (talvane::test::digestOf (image), c.digest);
        const auto grey = columnTestRender (
            c.w, c.h, c.scale, [] (juce::Graphics&) {}, c.format);
        // Image pixels are counted against a bar in units, so a larger scale clears it with a
        // smaller share: 420 x 150 at scale 2 needs more than 7875 of 252000 pixels.
        EXPECT_GT (talvane::test::differingPixels (image, grey), c.w * c.h / 8) << "the fills show";
    }
}
