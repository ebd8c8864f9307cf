/*
 * Draws polylines with strokeTrace into software images and compares the pixels with a reference
 * made another way: a finely sampled cover, another pixel format, the unclipped line, single
 * passes, the narrower row mode or PolylineStroke's own stroke. Each test builds its points, wraps
 * them with traceOf, and draws both sides through one lambda, so that only the thing under test
 * differs. Random generators have fixed seeds, so a failing round can be repeated. Where two
 * drawings are expected to match, most tests also count changed pixels, since two empty images
 * would match too. The row mode set by setTraceStrokeWideRows outlives a drawing, so the lambdas
 * that change it put it back to true.
 */
#include "shared/ui/TraceStroke.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using vantor4::glass::PolylineStroke;
using vantor4::glass::strokeTrace;
using Ends = PolylineStroke::Ends;

// A spectrum-like line across `width`: noise, a narrow peak, a cliff, a
// flat stretch and a run of points closer than a pixel.
std::vector<juce::Point<float>> traceTestLine (float width, float height)
{
    std::vector<juce::Point<float>> points;
    // The fixed seed gives the same noise on every call, so a line made twice from the same size
    // is the same line.
    juce::Random random (11);
    constexpr int n = 90;
    for (int i = 0; i < n; ++i)
    {
        // Spreads the points evenly from 6 to width - 6. At width 150 the step is 138 / 89, about
        // 1.55.
        float x = 6.0f + (width - 12.0f) * (float)i / (float)(n - 1);
        // The random number is drawn for every point, even where y is replaced below, so moving
        // the peak or the flat stretch leaves the noise of the other points as it is.
        float y = height * (0.5f + 0.2f * std::sin ((float)i * 0.13f)) + 30.0f * (random.nextFloat() - 0.5f);
        if (i == 20)
            y = 4.0f;
        if (i >= 40 && i < 48)
            y = height - 12.0f;
        if (i >= 60 && i < 75)
        {
            // Restarts from the even x of point 60 and advances by 0.3, so the run spans 4.2 in
            // all. At width 150 it goes from about 99.0 to 103.2 and point 75 follows at about
            // 122.3, so x still never falls.
            x = 6.0f + (width - 12.0f) * 60.0f / (float)(n - 1) + 0.3f * (float)(i - 60);
            y = height * 0.4f + 3.0f * std::sin ((float)i);
        }
        points.push_back ({ x, y });
    }
    return points;
}

// Whether p lies within r of the line (round joints; butt ends cut square).
bool onLine (const std::vector<juce::Point<float>>& line, const std::vector<size_t>& near, juce::Point<float> p,
             float r, Ends ends)
{
    // The indices in near name segments by their first point, so each must be below line.size() -
    // 1.
    for (const size_t i : near)
    {
        const auto a = line[i], d = line[i + 1] - a;
        const float length2 = d.x * d.x + d.y * d.y;
        // How far along the segment p projects, unclamped: 0 at its start and 1 at its end. A
        // segment of no length would divide by zero, so it takes 0 and counts as its first point.
        const float t = length2 > 0.0f ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2 : 0.0f;
        // Only the line's two outer ends are cut square; inner joints stay round. With a last
        // segment from (0, 0) to (10, 0), r = 2 and p = (11, 1), t is 1.1: a butt end skips the
        // segment, while a rounded end measures 1.41 to the tip and counts p as inside.
        if (ends == Ends::butt && ((i == 0 && t < 0.0f) || (i + 2 == line.size() && t > 1.0f)))
            continue;
        // Clamping t measures to the nearest point of the segment itself, which is what makes the
        // joints and rounded ends round.
        if (p.getDistanceFrom (a + d * std::clamp (t, 0.0f, 1.0f)) <= r)
            return true;
    }
    return false;
}

// The share of each pixel of a w x h image that the line drawn `width` wide
// covers, from 16 x 16 samples a pixel.
std::vector<float> supersampledCover (const std::vector<juce::Point<float>>& line, float width, Ends ends, int w, int h)
{
    constexpr int n = 16;
    const float r = 0.5f * width;
    // Pixels that no segment comes near are not sampled below and keep this zero.
    std::vector<float> cover ((size_t)(w * h), 0.0f);
    // Declared outside the loop so that its storage is reused from column to column.
    std::vector<size_t> near;
    for (int x = 0; x < w; ++x)
    {
        near.clear();
        // With no segment near the column these stay crossed over and the row loop does not run.
        // The values are huge but still fit an int, which the casts below need.
        float lo = 1.0e9f, hi = -1.0e9f;
        // Picks the segments whose x range, widened by r on both sides, meets this pixel column.
        // It takes point i as the left end and i + 1 as the right, so it holds only for lines
        // whose x never falls.
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (line[i].x - r <= (float)x + 1.0f && line[i + 1].x + r >= (float)x)
            {
                near.push_back (i);
                lo = std::min ({ lo, line[i].y - r, line[i + 1].y - r });
                hi = std::max ({ hi, line[i].y + r, line[i + 1].y + r });
            }
        // Samples just the rows the near segments can reach, kept within the image. The extra row
        // at the bottom is only margin: a row without cover gets 0 anyway.
        for (int y = std::max (0, (int)std::floor (lo)); y < std::min (h, (int)std::ceil (hi) + 1); ++y)
        {
            int inside = 0;
            // Samples sit at the centres of a 16 x 16 grid, at offsets from 0.03125 to 0.96875, so
            // none falls on a pixel's edge and neighbouring pixels share none.
            for (int sx = 0; sx < n; ++sx)
                for (int sy = 0; sy < n; ++sy)
                    inside +=
                        onLine (line, near,
                                { (float)x + ((float)sx + 0.5f) / (float)n, (float)y + ((float)sy + 0.5f) / (float)n },
                                r, ends)
                            ? 1
                            : 0;
            // Stored row by row, as the test reads it back. The share moves in steps of 1/256.
            cover[(size_t)(y * w + x)] = (float)inside / (float)(n * n);
        }
    }
    return cover;
}

// Starts from a new PolylineStroke each time, so nothing kept from an earlier line can affect the
// next. Callers hold the result in a variable because it is passed on by non-const reference.
PolylineStroke traceOf (const std::vector<juce::Point<float>>& points)
{
    PolylineStroke trace;
    trace.setPolyline (points.data(), (int)points.size());
    return trace;
}

// A white line stroked over black: each pixel's red is its share of the line.
juce::Image strokedOverBlack (juce::Image::PixelFormat format, int w, int h, float scale, PolylineStroke& trace,
                              float width, Ends ends)
{
    // The false leaves the pixels unset, so the clear that follows is needed before anything is
    // blended over them.
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::black);
    juce::Graphics g (image);
    // Maps y to y * scale + 0.5 and x to x * scale. The half pixel moves level stretches off the
    // pixel grid; the cover test repeats the same sum for its reference points.
    g.addTransform (juce::AffineTransform::scale (scale).translated (0.0f, 0.5f));
    g.setColour (juce::Colours::white);
    strokeTrace (g, trace, width, ends);
    return image;
}

// One way of drawing the test line. Width is in the line's own units and grows with scale: width
// 1.6 at scale 2 covers 3.2 pixels.
struct CoverCase
{
    juce::Image::PixelFormat format;
    float scale, width;
    Ends ends;
};

// Each pixel's level is the share of it the line covers, worked out finely,
// within a small tolerance (the distance from the centre stands in for the
// covered area at the line's edges): same width, place and colour.
TEST (TraceStroke, EachPixelTakesTheShareOfItTheLineCovers)
{
    // In pixels the widths run from 1.0 to 4.5, with both end kinds and both formats, scaled and
    // unscaled.
    const CoverCase cases[] = {
        { juce::Image::ARGB, 1.0f, 1.0f, Ends::rounded }, { juce::Image::ARGB, 1.0f, 1.3f, Ends::rounded },
        { juce::Image::ARGB, 1.0f, 3.6f, Ends::rounded }, { juce::Image::RGB, 1.0f, 1.2f, Ends::butt },
        { juce::Image::ARGB, 1.0f, 4.5f, Ends::butt },    { juce::Image::RGB, 2.0f, 1.6f, Ends::butt },
        { juce::Image::ARGB, 2.0f, 1.0f, Ends::rounded }
    };
    constexpr int w = 150, h = 90;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "format " << (int)c.format << " scale " << c.scale << " width " << c.width
                                         << (c.ends == Ends::butt ? " butt" : " rounded"));
        // Dividing by the scale makes the line fill the image once it is scaled up: at scale 2 it
        // is made for 75 x 45 and lands on 150 x 90.
        const auto points = traceTestLine ((float)w / c.scale, (float)h / c.scale);
        auto trace = traceOf (points);
        const auto image = strokedOverBlack (c.format, w, h, c.scale, trace, c.width, c.ends);
        // The reference is sampled in pixels, so the points go through the same transform as
        // strokedOverBlack applies. A change to that transform must be made here too.
        std::vector<juce::Point<float>> device;
        for (const auto p : points)
            device.push_back ({ p.x * c.scale, p.y * c.scale + 0.5f });
        const auto reference = supersampledCover (device, c.width * c.scale, c.ends, w, h);
        float worst = 0.0f;
        int off = 0, touched = 0;
        double ink = 0.0, referenceInk = 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // White over black makes the red level, divided by 255, the share directly.
                const float level = (float)image.getPixelAt (x, y).getRed() / 255.0f,
                            expected = reference[(size_t)(y * w + x)];
                worst = std::max (worst, std::abs (level - expected));
                off += std::abs (level - expected) > 0.15f ? 1 : 0;
                // Counts pixels that either image marks, so the empty background does not loosen
                // the one percent limit below.
                touched += level > 0.0f || expected > 0.0f ? 1 : 0;
                ink += level;
                referenceInk += expected;
            }
        // Off by more than 0.15 only at the tips of the sharpest peaks.
        EXPECT_LT (worst, 0.3f);
        // Whole-number division, so the limit rounds down: 1250 touched pixels allow 12.
        EXPECT_LE (off, touched / 100);
        // The total catches a line that is slightly too wide or too faint everywhere, which could
        // pass the limits on single pixels.
        EXPECT_NEAR (ink, referenceInk, 0.005 * referenceInk);
    }
}

// Over the same opaque picture, an ARGB image takes the line as an RGB one
// does through the pixel's own blend, whatever the colour and its alpha.
TEST (TraceStroke, BlendsIntoArgbPixelsAsIntoRgbOnes)
{
    constexpr int w = 150, h = 90;
    const auto points = traceTestLine ((float)w, (float)h);
    // Alphas from 2 to 255, so both the faintest rounding and the fully opaque case are blended.
    const juce::uint32 colours[] = { 0x125ab6e6, 0x85aec6da, 0xffe08040, 0x02ffffff, 0xc0306090 };
    for (const auto argb : colours)
        for (const float width : { 1.3f, 3.6f })
        {
            SCOPED_TRACE (testing::Message() << std::hex << argb << std::dec << " width " << width);
            auto trace = traceOf (points);
            const auto draw = [&] (juce::Image::PixelFormat format)
            {
                juce::Image image (format, w, h, false, juce::SoftwareImageType());
                // A different opaque colour at nearly every pixel, so the blend meets many
                // background values. The casts wrap at 256: x = 37 gives a red of 259 - 256 = 3.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        image.setPixelAt (
                            x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 11), (juce::uint8) (x * y)));
                juce::Graphics g (image);
                g.setColour (juce::Colour (argb));
                strokeTrace (g, trace, width, Ends::rounded);
                return image;
            };
            const auto wide = draw (juce::Image::ARGB), narrow = draw (juce::Image::RGB);
            EXPECT_EQ (talvane::test::differingPixels (wide, narrow), 0);
            // The picture without a line. More than 300 pixels must differ from it, even at alpha
            // 2, which shows that the two equal images above did receive the line.
            juce::Image plain (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    plain.setPixelAt (
                        x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 11), (juce::uint8) (x * y)));
            EXPECT_GT (talvane::test::differingPixels (narrow, plain), 300);
        }
}

// Drawn through a clip of several rectangles with a hole, the line leaves
// every pixel outside the clip alone and draws those inside as it draws them
// unclipped.
TEST (TraceStroke, DrawsOnlyWithinTheClipsRectanglesAndTheSameThere)
{
    constexpr int w = 160, h = 100;
    // At scale 2 and moved by (7, 3), a 70 x 45 line lands within the 160 x 100 image.
    const auto points = traceTestLine (70.0f, 45.0f);
    auto trace = traceOf (points);
    const auto background = juce::Colour (0xff203848);
    const auto draw = [&] (bool clipped)
    {
        juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), background);
        juce::Graphics g (image);
        // The origin is set before the scale, so it counts in pixels: a point (x, y) lands on (7 +
        // 2x, 3 + 2y).
        g.setOrigin ({ 7, 3 });
        g.addTransform (juce::AffineTransform::scale (2.0f));
        if (clipped)
        {
            // Set after the scale, so these are in the line's units. At scale 2 their edges still
            // fall on whole pixels, so no pixel is partly clipped.
            juce::RectangleList<int> parts;
            parts.add ({ 0, 0, 13, 45 });
            parts.add ({ 20, 10, 9, 30 });
            parts.add ({ 31, 0, 40, 21 });
            parts.add ({ 31, 30, 40, 15 });
            g.reduceClipRegion (parts);
            g.excludeClipRegion ({ 40, 5, 6, 6 });
        }
        g.setColour (juce::Colour (0xc0e0b060));
        strokeTrace (g, trace, 1.4f, Ends::rounded);
        return image;
    };
    const auto whole = draw (false), clipped = draw (true);
    // The clip in pixels: the rectangles above at scale 2, moved by the origin.
    juce::RectangleList<int> shown;
    shown.add ({ 7, 3, 26, 90 });
    shown.add ({ 47, 23, 18, 60 });
    shown.add ({ 69, 3, 80, 42 });
    shown.add ({ 69, 63, 80, 30 });
    // The hole at (40, 5), 6 wide and high, becomes 7 + 80 = 87, 3 + 10 = 13 and 12 pixels.
    shown.subtract (juce::Rectangle<int> (87, 13, 12, 12));
    int touchedInside = 0, touchedOutside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto got = clipped.getPixelAt (x, y);
            if (shown.containsPoint ({ x, y }))
            {
                // Counted on the unclipped drawing, so the checks at the end prove that the line
                // crosses both the shown and the hidden pixels.
                touchedInside += whole.getPixelAt (x, y) != background ? 1 : 0;
                ASSERT_EQ (got, whole.getPixelAt (x, y)) << x << ", " << y;
            }
            else
            {
                touchedOutside += whole.getPixelAt (x, y) != background ? 1 : 0;
                ASSERT_EQ (got, background) << x << ", " << y;
            }
        }
    EXPECT_GT (touchedInside, 100);
    EXPECT_GT (touchedOutside, 100);
}

// Random lines (ends held on one point a while, as a trace's first and last
// bins may be), widths, scales, origins and clips of strips anywhere across
// the line: the pixels are those of the stroker as it was, to the bit.
TEST (TraceStroke, NarrowedToTheClipGivesTheWholeLinesPixelsExactly)
{
    constexpr int w = 220, h = 90;
    juce::Random random (5);
    const auto uniform = [&random] (float lo, float hi) { return lo + (hi - lo) * random.nextFloat(); };
    int drawn = 0;
    for (int round = 0; round < 160; ++round)
    {
        // Format changes every round, ends every two, scale is 1 every third, and the held ends
        // come every fifth, so the settings meet in many combinations.
        const auto format = round % 2 == 0 ? juce::Image::ARGB : juce::Image::RGB;
        const auto ends = round % 4 < 2 ? Ends::butt : Ends::rounded;
        const float scale = round % 3 == 0 ? 1.0f : uniform (0.7f, 2.5f), width = uniform (0.6f, 5.0f);
        // From -4 to 4 across and -3 to 3 down, so the clip and line can also be pushed off the
        // left and top edges.
        const juce::Point<int> origin (random.nextInt (9) - 4, random.nextInt (7) - 3);
        std::vector<juce::Point<float>> points;
        float x = uniform (-10.0f, 30.0f);
        const int n = 8 + random.nextInt (150);
        for (int i = 0; i < n; ++i)
        {
            // In every fifth round the first three points coincide, giving segments of no length.
            // The last three share the x of the point before them, so an upright segment leads
            // into that held end.
            const bool held = i < 3 || i >= n - 3;
            // About a quarter of the steps are under 0.4, which puts several points in one pixel
            // column. No step is negative, so x never falls.
            if (!held || round % 5 != 0)
                x += random.nextInt (4) == 0 ? uniform (0.0f, 0.4f) : uniform (0.0f, 6.0f);
            points.push_back ({ x, held && round % 5 == 0 ? 20.0f : uniform (-5.0f, (float)h / scale + 5.0f) });
        }
        juce::RectangleList<int> clip;
        // Adds one to four rectangles. They may overlap or reach past the image's right and bottom
        // edges.
        for (int strips = 1 + random.nextInt (4); --strips >= 0;)
            clip.add ({ random.nextInt (w), random.nextInt (h / 2), 1 + random.nextInt (40), 1 + random.nextInt (h) });
        SCOPED_TRACE (testing::Message() << "round " << round << " scale " << scale << " width " << width);
        auto trace = traceOf (points);
        const auto draw = [&] (bool clipped)
        {
            juce::Image image (format, w, h, false, juce::SoftwareImageType());
            image.clear (image.getBounds(), juce::Colour (0xff182830));
            juce::Graphics g (image);
            // The order matters: the clip comes after the origin but before the scale, so its
            // edges stay on whole pixels and r + origin below gives the same area.
            g.setOrigin (origin);
            if (clipped)
                g.reduceClipRegion (clip);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setColour (juce::Colour (0xd0e0c070));
            strokeTrace (g, trace, width, ends);
            return image;
        };
        // The whole line stroked unclipped, kept only within the clip.
        const auto whole = draw (false);
        juce::Image reference (format, w, h, false, juce::SoftwareImageType());
        reference.clear (reference.getBounds(), juce::Colour (0xff182830));
        for (const auto& r : clip)
        {
            // Cut to the image because setPixelAt and getPixelAt are to be used only on pixels
            // that exist here; a strip at x = 0 with origin -4 starts outside.
            const auto area = (r + origin).getIntersection (reference.getBounds());
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    reference.setPixelAt (x, y, whole.getPixelAt (x, y));
        }
        ASSERT_EQ (talvane::test::differingPixels (draw (true), reference), 0);
        juce::Image blank (format, w, h, false, juce::SoftwareImageType());
        blank.clear (blank.getBounds(), juce::Colour (0xff182830));
        drawn += talvane::test::differingPixels (reference, blank);
    }
    // Checked over all rounds together, since the random strips of a single round may miss the
    // line.
    EXPECT_GT (drawn, 10000);
}

// Passes stroked at once (a glow under its line) give the pixels of each
// pass stroked in turn in its colour, drawn directly or not, clipped or not,
// and leave the last colour set.
TEST (TraceStroke, PassesAtOnceGiveThePixelsOfEachInTurn)
{
    constexpr int w = 200, h = 90;
    const struct
    {
        const char* name;
        juce::Image::PixelFormat format;
        float scale;
        Ends ends;
        bool strips, rotated;
    } cases[] = {
        { "ARGB", juce::Image::ARGB, 1.0f, Ends::rounded, false, false },
        { "ARGB strips", juce::Image::ARGB, 1.0f, Ends::rounded, true, false },
        { "RGB scaled butt", juce::Image::RGB, 1.5f, Ends::butt, true, false },
        { "ARGB scaled butt", juce::Image::ARGB, 0.8f, Ends::butt, false, false },
        { "rotated", juce::Image::ARGB, 1.0f, Ends::rounded, true, true },
    };
    // All three are see-through, so where the passes overlap the pixel depends on their order and
    // swapping them would show.
    const auto glow = juce::Colour (0x305ab6e6), line = juce::Colour (0xa0aec6da), dot = juce::Colour (0x60f08040);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto points = traceTestLine ((float)w / c.scale, (float)h / c.scale);
        auto trace = traceOf (points);
        const auto draw = [&] (bool atOnce)
        {
            juce::Image image (c.format, w, h, false, juce::SoftwareImageType());
            image.clear (image.getBounds(), juce::Colour (0xff182830));
            juce::Graphics g (image);
            if (c.strips)
            {
                juce::RectangleList<int> clip;
                // Neighbouring strips start at different rows and have different heights: the one
                // at x = 32 starts at row 24 and is 76 high. The first covers rows 0 to 29, so the
                // corner square filled at the end stays visible in the unrotated cases.
                for (int x = 0; x < w; x += 32)
                    clip.add ({ x, (x * 7) % 40, 32, 30 + (x * 3) % 50 });
                g.reduceClipRegion (clip);
            }
            g.addTransform (c.rotated ? juce::AffineTransform::rotation (0.1f, 100.0f, 45.0f)
                                      : juce::AffineTransform::scale (c.scale));
            // The middle pass has width 0 and no counterpart in the other branch, so it must leave
            // no mark. Both ways pass the same last argument, 32.
            if (atOnce)
                strokeTrace (g, trace, { { 3.6f, glow }, { 0.0f, dot }, { 1.3f, line } }, c.ends, 32);
            else
            {
                g.setColour (glow);
                strokeTrace (g, trace, 3.6f, c.ends, 32);
                g.setColour (line);
                strokeTrace (g, trace, 1.3f, c.ends, 32);
            }
            // What is drawn next takes the last pass's colour.
            g.fillRect (0, 0, 3, 3);
            return image;
        };
        const auto atOnce = draw (true), inTurn = draw (false);
        EXPECT_EQ (talvane::test::differingPixels (atOnce, inTurn), 0);
        juce::Image blank (c.format, w, h, false, juce::SoftwareImageType());
        blank.clear (blank.getBounds(), juce::Colour (0xff182830));
        EXPECT_GT (talvane::test::differingPixels (inTurn, blank), 1000);
    }
}

// Eight rows of a column at a time give the pixels of four at a time: steep
// and level lines, butt and round ends, several widths.
TEST (TraceStroke, EightRowsAtATimeGiveThePixelsOfFour)
{
    // GTEST_SKIP returns from the test, so the wide mode is neither set nor compared on a
    // processor without AVX2.
    if (!__builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "no AVX2";
    constexpr int w = 220, h = 120;
    juce::Random random (9);
    int drawn = 0;
    for (int round = 0; round < 40; ++round)
    {
        const auto ends = round % 2 == 0 ? Ends::butt : Ends::rounded;
        // Widths from 0.6 up to 10.35 in the last round, so a column's covered run ranges from a
        // row or two to many.
        const float width = 0.6f + 0.25f * (float)round;
        std::vector<juce::Point<float>> points;
        float x = -5.0f;
        for (int i = 0; i < 80; ++i)
        {
            x += random.nextInt (3) == 0 ? 0.2f * random.nextFloat() : 6.0f * random.nextFloat();
            // Any height may follow any other, so with steps of at most 6 across most segments are
            // steep and cover long runs of rows.
            points.push_back ({ x, (float)h * random.nextFloat() });
        }
        SCOPED_TRACE (testing::Message() << "round " << round << " width " << width);
        auto trace = traceOf (points);
        const auto draw = [&] (bool wide)
        {
            vantor4::glass::setTraceStrokeWideRows (wide);
            juce::Image image (round % 3 == 0 ? juce::Image::RGB : juce::Image::ARGB, w, h, false,
                               juce::SoftwareImageType());
            image.clear (image.getBounds(), juce::Colour (0xff182830));
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xd0e0c070));
            strokeTrace (g, trace, width, ends);
            // Put back before returning, and the assertions are outside the lambda, so a failed
            // one cannot leave later tests in the narrow mode.
            vantor4::glass::setTraceStrokeWideRows (true);
            return image;
        };
        const auto four = draw (false);
        ASSERT_EQ (talvane::test::differingPixels (draw (true), four), 0);
        juce::Image blank (four.getFormat(), w, h, false, juce::SoftwareImageType());
        blank.clear (blank.getBounds(), juce::Colour (0xff182830));
        drawn += talvane::test::differingPixels (four, blank);
    }
    EXPECT_GT (drawn, 50000);
}

// Each kind of segment (level, upright, sloping, a butt end's) drawn
// through strips of rows narrower than the line, so that segments lie above,
// below and across each strip's rows: eight segments' rows found at once
// are those found one by one.
TEST (TraceStroke, EightSegmentsAtOnceGiveTheRowsOfOne)
{
    if (!__builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "no AVX2";
    constexpr int w = 180, h = 120;
    struct Case
    {
        const char* what;
        std::vector<juce::Point<float>> points;
    };
    // The first line has exactly level and upright segments and one that moves 0.00005 across
    // while rising 70, just enough for its two x values to differ as floats. It also starts and
    // ends outside the image.
    const Case cases[] = {
        { "level runs and steps",
          { { -3.0f, 60.0f },
            { 20.0f, 60.0f },
            { 20.0f, 10.0f },
            { 45.5f, 10.0f },
            { 45.5f, 110.0f },
            { 70.0f, 110.0f },
            { 70.00005f, 40.0f },
            { 183.0f, 40.0f } } },
        { "cliffs and spikes",
          { { 4.0f, 100.0f },
            { 30.0f, 20.0f },
            { 31.0f, 115.0f },
            { 31.5f, 5.0f },
            { 60.0f, 70.0f },
            { 60.0f, 72.0f },
            { 61.0f, 8.0f },
            { 176.0f, 30.0f } } },
    };
    // The first strip shows rows 0 to 13 and the second 28 to 65. The level segment at y = 60 thus
    // lies below the first, the one at y = 10 above the second, and the upright one at x = 45.5
    // runs right across it.
    juce::RectangleList<int> strips;
    for (int x = 0; x < w; x += 24)
        strips.add ({ x, (x * 7) % 70, 24, 14 + (x % 48) });
    for (const auto& c : cases)
        for (const auto ends : { Ends::butt, Ends::rounded })
            for (const float width : { 0.8f, 2.2f, 5.0f })
            {
                SCOPED_TRACE (testing::Message() << c.what << ", width " << width);
                auto trace = traceOf (c.points);
                const auto draw = [&] (bool wide)
                {
                    vantor4::glass::setTraceStrokeWideRows (wide);
                    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
                    image.clear (image.getBounds(), juce::Colour (0xff182830));
                    juce::Graphics g (image);
                    g.reduceClipRegion (strips);
                    g.setColour (juce::Colour (0xd0e0c070));
                    strokeTrace (g, trace, width, ends);
                    vantor4::glass::setTraceStrokeWideRows (true);
                    return image;
                };
                const auto four = draw (false);
                juce::Image blank (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
                blank.clear (blank.getBounds(), juce::Colour (0xff182830));
                // Checked for every line, end and width here, as the strips are fixed and the line
                // has to show through them each time.
                ASSERT_GT (talvane::test::differingPixels (four, blank), 100);
                ASSERT_EQ (talvane::test::differingPixels (draw (true), four), 0);
            }
}

// Contexts the stroker cannot draw into itself give the polyline stroker's
// own pixels.
TEST (TraceStroke, AnyOtherContextOrLineIsStrokedByThePolylineStroker)
{
    constexpr int w = 120, h = 80;
    auto falling = traceTestLine ((float)w, (float)h);
    // Swapping two neighbours' x makes the line step back once, by about 1.2, and leaves the rest
    // in order.
    std::swap (falling[30].x, falling[31].x);
    const struct
    {
        const char* name;
        std::vector<juce::Point<float>> points;
        std::function<void (juce::Graphics&)> set;
    } cases[] = {
        { "rotated", traceTestLine ((float)w, (float)h),
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::rotation (0.2f, 60.0f, 40.0f)); } },
        { "stretched", traceTestLine ((float)w, (float)h),
          [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f, 1.0f)); } },
        { "gradient", traceTestLine ((float)w, (float)h),
          [] (juce::Graphics& g)
          { g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0, 0, juce::Colours::blue, 0, 80, false)); } },
        { "path clip", traceTestLine ((float)w, (float)h),
          [] (juce::Graphics& g)
          {
              juce::Path round;
              round.addEllipse (10, 5, 90, 70);
              g.reduceClipRegion (round);
          } },
        { "x falls", falling, [] (juce::Graphics&) {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto trace = traceOf (c.points);
        const auto draw = [&] (bool direct)
        {
            // Cleared to transparent, so the comparison covers the alpha the line leaves as well
            // as its colour.
            juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xd0f0e0a0));
            // Runs after setColour so that the gradient case keeps its gradient; the other way
            // round the plain colour would replace it.
            c.set (g);
            if (direct)
                strokeTrace (g, trace, 1.3f, Ends::rounded);
            else
                trace.stroke (g, 1.3f, Ends::rounded);
            return image;
        };
        EXPECT_EQ (talvane::test::differingPixels (draw (true), draw (false)), 0);
    }
}
} // namespace
