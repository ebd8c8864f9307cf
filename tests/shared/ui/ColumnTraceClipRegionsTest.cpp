// The fill under a trace over clips of many rectangles draws the bytes a
// plain walk draws: each rectangle on its own, every column's stretch of the
// trace and every row's colour worked out afresh for it.
#include "shared/ui/ColumnTrace.h"
#include "shared/ui/SoftwareRendererState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace columnTraceClipRegions
{
using vantor4::glass::ColumnTrace;
using Points = std::vector<juce::Point<float>>;

// Area under a ramp that climbs from 0 at v = 0 to 1 at v = 1 and then stays level, taken up to v.
// Both formulas give 0.5 at v = 1, so there is no jump.
float rampIntegral (float v)
{
    return v <= 0.0f ? 0.0f : (v < 1.0f ? 0.5f * v * v : v - 0.5f);
}

float pieceCoverage (float width, float ya, float yb, float r)
{
    // A nearly level piece would divide by almost nothing, so its middle height stands for the
    // whole piece.
    const float dy = yb - ya;
    if (std::abs (dy) < 1.0e-3f)
        return width * juce::jlimit (0.0f, 1.0f, r + 1.0f - 0.5f * (ya + yb));
    return width * (rampIntegral (r + 1.0f - ya) - rampIntegral (r + 1.0f - yb)) / dy;
}

// Rounds coverage to a weight of 0..256, where 256 is full: 0.25 becomes 64. The clamp takes up
// float sums slightly over 1.
int weightOf (float coverage)
{
    return std::clamp ((int)(coverage * 256.0f + 0.5f), 0, 256);
}

// One column's straight pieces, from the trace's first point on.
struct Column
{
    // yMin and yMax mean something only once pieces is non-empty. width is under 1 where the trace
    // starts or ends inside the column.
    float yMin = 0.0f, yMax = 0.0f, width = 0.0f;
    // Width, left height and right height of a piece.
    std::vector<std::array<float, 3>> pieces;

    Column (const Points& points, int x)
    {
        const float left = (float)x, right = left + 1.0f;
        for (size_t k = 0; k + 1 < points.size(); ++k)
        {
            const auto a = points[k], b = points[k + 1];
            // Cuts the segment to the column. Vertical or backward segments give xb <= xa and are
            // skipped, which also keeps the slope from dividing by zero.
            const float xa = std::max (left, a.x), xb = std::min (right, b.x);
            if (xb <= xa)
                continue;
            const float slope = (b.y - a.y) / (b.x - a.x);
            const float ya = a.y + (xa - a.x) * slope, yb = a.y + (xb - a.x) * slope;
            if (pieces.empty())
                yMin = yMax = ya;
            yMin = std::min (yMin, std::min (ya, yb));
            yMax = std::max (yMax, std::max (ya, yb));
            width += xb - xa;
            pieces.push_back ({ xb - xa, ya, yb });
        }
    }

    // Coverage of row r by what lies below the trace. Rows wholly below it yield width, not 1, so
    // a column the trace only partly spans stays partial.
    float below (int r) const
    {
        const float row = (float)r;
        if (row + 1.0f <= yMin)
            return 0.0f;
        if (row >= yMax)
            return width;
        float sum = 0.0f;
        for (const auto& p : pieces)
            sum += pieceCoverage (p[0], p[1], p[2], row);
        return sum;
    }
};

// Blends the premultiplied colour at weight k; 0 or less leaves the pixel alone. At full weight on
// four bytes, alpha 128 over a byte of 100 keeps (100 * 128) >> 8 = 50 and adds the colour's byte.
template <typename Pixel>
void blendPixel (juce::uint8* p, juce::PixelARGB colour, int k)
{
    auto& pixel = *reinterpret_cast<Pixel*> (p);
    if (k >= 256)
    {
        // A covered pixel four bytes wide takes every byte alike.
        if constexpr (sizeof (Pixel) == 4)
        {
            const auto* c = reinterpret_cast<const juce::uint8*> (&colour);
            for (int i = 0; i < 4; ++i)
                p[i] = (juce::uint8) (c[i] + ((p[i] * (256 - colour.getAlpha())) >> 8));
        }
        else
            pixel.blend (colour);
    }
    else if (k > 0)
        pixel.blend (colour, (juce::uint32)k);
}

// fillBelow over the area, pixel by pixel within each clip rectangle.
void plainFillBelow (juce::Graphics& g, juce::Rectangle<float> area, const Points& line, float bottom,
                     const ColumnTrace::VerticalFill& fill)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), false);
    ASSERT_NE (state, nullptr);
    const auto t = state->transform.getTransform();
    // The reference cast throws if the clip is not made of rectangles, so a path clip cannot be
    // used here.
    const auto& region = dynamic_cast<const vantor4::glass::SoftwareRectangleClip&> (*state->clip).clip;
    const auto bounds = area.transformedBy (t)
                            .getSmallestIntegerContainer()
                            .getIntersection (region.getBounds())
                            .getIntersection (state->image.getBounds());
    auto clip = region;
    clip.clipTo (bounds);
    juce::Image::BitmapData pixels (state->image, juce::Image::BitmapData::readWrite);
    Points points;
    // Only the scale and offset of the transform are used; a rotation or shear would be lost.
    for (const auto p : line)
        points.push_back ({ t.mat00 * p.x + t.mat02, t.mat11 * p.y + t.mat12 });
    const float fillBottom = t.mat11 * bottom + t.mat12;
    const float top = t.mat11 * fill.topY + t.mat12, span = t.mat11 * (fill.bottomY - fill.topY);
    for (const auto& rect : clip)
    {
        const int rowEnd = std::min (rect.getBottom(), (int)std::ceil (fillBottom));
        const int from = std::max (rect.getX(), (int)std::floor (points.front().x));
        const int to = std::min (rect.getRight(), (int)std::ceil (points.back().x));
        for (int x = from; x < to; ++x)
        {
            const Column column (points, x);
            if (column.pieces.empty())
                continue;
            // Rows from y0 to y1 can be cut by the trace; from y1 down to rowEnd the weight comes
            // from the column's whole width.
            const int y0 = std::max (rect.getY(), (int)std::floor (column.yMin));
            const int y1 = std::max (y0, std::min (rowEnd, (int)std::ceil (column.yMax)));
            for (int y = y0; y < rowEnd; ++y)
            {
                int k = weightOf (y < y1 ? column.below (y) : column.width);
                // The last row may be covered only in part: with fillBottom 10.25, row 10 has a
                // share of 0.25, weight 64, so a k of 256 drops to 64.
                if (const float share = fillBottom - (float)y; share < 1.0f)
                    k = (k * weightOf (share)) >> 8;
                // The row's top edge picks the place in the gradient: with top 20 and span 80, row
                // 60 gives 0.5, a tween of 128. A span of zero takes the top colour.
                const float at = span != 0.0f ? juce::jlimit (0.0f, 1.0f, ((float)y - top) / span) : 0.0f;
                auto colour = fill.top.getPixelARGB();
                colour.tween (fill.bottom.getPixelARGB(), (juce::uint32)juce::roundToInt (at * 256.0f));
                auto* p = pixels.getPixelPointer (x, y);
                if (pixels.pixelFormat == juce::Image::ARGB)
                    blendPixel<juce::PixelARGB> (p, colour, k);
                else if (pixels.pixelStride == 4)
                    blendPixel<juce::PixelARGB> (p, colour, k); // an RGB pixel's spare byte
                else
                    blendPixel<juce::PixelRGB> (p, colour, k);
            }
        }
    }
}

// A noisy trace with a cliff and a spike, from left of the image to its right.
Points randomTrace (juce::Random& random, float width, float height)
{
    Points points;
    const int n = 20 + random.nextInt (400);
    float x = -10.0f + 20.0f * random.nextFloat(), level = random.nextFloat();
    const float step = (width + 20.0f) / (float)n;
    for (int i = 0; i < n; ++i)
    {
        level = juce::jlimit (-0.1f, 1.1f, level + 0.2f * (random.nextFloat() - 0.5f));
        // A spike replaces y but not level, so the next point returns to the noise.
        float y = height * level;
        if (random.nextInt (40) == 0)
            y = random.nextBool() ? -5.0f : height + 5.0f;
        points.push_back ({ x, y });
        x += step * (random.nextInt (8) == 0 ? 0.05f : 2.0f * random.nextFloat());
    }
    return points;
}

TEST (ColumnTraceClipRegions, DrawsTheBytesOfAPlainWalk)
{
    constexpr int w = 300, h = 160;
    juce::Random random (29);
    ColumnTrace trace;
    int filled = 0;
    for (int round = 0; round < 60; ++round)
    {
        const auto format = round % 2 == 0 ? juce::Image::ARGB : juce::Image::RGB;
        const float scale = round % 3 == 2 ? 2.0f : 1.0f;
        const auto line = randomTrace (random, (float)w, (float)h);
        juce::RectangleList<int> clip;
        // Between 1 and 20 rectangles, free to run past the image. RectangleList::add keeps the
        // list free of overlaps, so the plain walk blends a pixel once.
        for (int i = 1 + random.nextInt (20); --i >= 0;)
            clip.add ({ random.nextInt (w), random.nextInt (h), 1 + random.nextInt (w / 2), 1 + random.nextInt (h / 2) });
        const juce::Rectangle<float> area (random.nextFloat() * 40.0f, random.nextFloat() * 30.0f,
                                           (float)w - 40.0f * random.nextFloat(), (float)h);
        const float bottom = (float)h * (0.6f + 0.5f * random.nextFloat());
        const ColumnTrace::VerticalFill fill{ juce::Colour (random.nextInt()), juce::Colour (random.nextInt()),
                                              (float)h * random.nextFloat(), (float)h * (1.0f + random.nextFloat()) };
        const auto paint = [&] (bool plain)
        {
            juce::Image image (format, (int)(w * scale), (int)(h * scale), false, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff303438));
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (clip);
            if (plain)
                plainFillBelow (g, area, line, bottom, fill);
            else
                trace.fillBelow (g, area, { line.data(), (int)line.size() }, bottom, fill);
            return image;
        };
        const auto plain = paint (true);
        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
                filled += plain.getPixelAt (x, y) != juce::Colour (0xff303438) ? 1 : 0;
        // A column's shares four rows at a time and, where AVX2 is there, eight.
        for (const bool wide : { false, true })
        {
            vantor4::glass::setColumnTraceWideRows (wide);
            const auto drawn = paint (false);
            // Put back to true right after the draw, so the narrow setting does not carry over
            // into later drawing.
            vantor4::glass::setColumnTraceWideRows (true);
            int differing = 0;
            for (int y = 0; y < plain.getHeight(); ++y)
                for (int x = 0; x < plain.getWidth(); ++x)
                    differing += plain.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << "round " << round << (wide ? ", eight rows" : ", four rows");
        }
    }
    // Keeps the test from passing when both walks draw next to nothing.
    EXPECT_GT (filled, 100000);
}
} // namespace columnTraceClipRegions
