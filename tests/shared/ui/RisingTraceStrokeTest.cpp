#include "shared/ui/RisingTraceStroke.h"
#include "tests/support/PictureDigest.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vantor4::glass::PolylineStroke;
using vantor4::glass::TracePass;
using Ends = PolylineStroke::Ends;

enum class Shape
{
    noise,
    sine,
    floor,
    comb
};

// A spectrum's line across w x h: 279 levels evenly apart (a random walk,
// a slow sine, the floor), or a comb of narrow peaks one pixel wide at the
// top over the floor, whose arms reach pixels from opposite sides.
void feed (PolylineStroke& trace, Shape shape, float w, float h, int seed)
{
    constexpr int n = 279;
    juce::Random random (seed);
    std::vector<juce::Point<float>> points;
    float level = 0.5f;
    for (int i = 0; i < n; ++i)
    {
        const float x = 4.0f + (w - 8.0f) * (float)i / (float)(n - 1);
        level = juce::jlimit (0.05f, 0.95f, level + 0.08f * (random.nextFloat() - 0.5f));
        const float y = shape == Shape::noise   ? h * (level + 0.06f * (random.nextFloat() - 0.5f))
                        : shape == Shape::sine  ? h * (0.5f + 0.3f * std::sin (0.09f * (float)i))
                        : shape == Shape::floor ? h - 6.5f
                                                : (i % 9 == 4 ? 0.12f * h : 0.9f * h);
        points.push_back ({ x, y });
    }
    if (shape == Shape::comb)
        trace.setPolyline (points.data(), (int)points.size());
    else
        trace.setCatmullRom (points.data(), (int)points.size());
}
} // namespace

// The column stroker draws an analyser's traces (a line, then a glow and a
// line over it) within one level of a channel of strokeTrace's passes, for
// noise, a sine, the floor and steep combs, over one another, at an
// analyser's default and largest sizes, at scales 1 and 2, within strips of
// columns or the whole picture, over a backdrop, over nothing and into RGB,
// with round ends and butt ones.
TEST (RisingTraceStroke, DrawsWithinOneLevelOfTheKitsStrokes)
{
    const struct
    {
        const char* name;
        Shape first, second;
        int w, h;
        float scale;
        bool strips;
        juce::uint32 backdrop;
        juce::Image::PixelFormat format;
        Ends ends;
    } cases[] = {
        { "noise over sine", Shape::sine, Shape::noise, 1200, 676, 1.0f, true, 0xff101418, juce::Image::ARGB,
          Ends::rounded },
        { "sine over noise", Shape::noise, Shape::sine, 1200, 676, 1.0f, false, 0xff2a2218, juce::Image::ARGB,
          Ends::rounded },
        { "floor", Shape::floor, Shape::floor, 1200, 676, 1.0f, true, 0xff101418, juce::Image::ARGB, Ends::butt },
        { "comb over nothing", Shape::noise, Shape::comb, 1200, 676, 1.0f, true, 0x00000000, juce::Image::ARGB,
          Ends::rounded },
        { "noise, scale 2", Shape::sine, Shape::noise, 1200, 676, 2.0f, true, 0xff101418, juce::Image::ARGB,
          Ends::butt },
        { "comb, scale 2", Shape::comb, Shape::comb, 1200, 676, 2.0f, false, 0x00000000, juce::Image::ARGB,
          Ends::rounded },
        { "noise, largest", Shape::comb, Shape::noise, 2400, 1352, 1.0f, true, 0xff101418, juce::Image::ARGB,
          Ends::rounded },
        { "comb, largest, scale 2", Shape::noise, Shape::comb, 2400, 1352, 2.0f, true, 0xff101418, juce::Image::ARGB,
          Ends::butt },
        { "comb into RGB", Shape::sine, Shape::comb, 1200, 676, 1.0f, true, 0xff101418, juce::Image::RGB, Ends::butt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PolylineStroke under, over;
        feed (under, c.first, (float)c.w, (float)c.h, 3);
        feed (over, c.second, (float)c.w, (float)c.h, 7);
        const int iw = (int)std::lround ((float)c.w * c.scale), ih = (int)std::lround ((float)c.h * c.scale);
        juce::RectangleList<int> clip;
        for (int x = 0; x < c.w; x += c.strips ? 64 : c.w)
            clip.add ({ x, 0, c.strips ? 32 : c.w, c.h });
        const auto painted = [&] (bool byColumns)
        {
            vantor4::glass::setRisingTraceColumns (byColumns);
            juce::Image image (c.format, iw, ih, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.fillAll (juce::Colour (c.backdrop));
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.reduceClipRegion (clip);
            vantor4::glass::strokeRisingTrace (g, under, { { 1.0f, juce::Colour (0x577fa8c8) } }, c.ends, 32);
            vantor4::glass::strokeRisingTrace (
                g, over, { { 3.6f, juce::Colour (0x125ab6e6) }, { 1.3f, juce::Colour (0x85aec6da) } }, c.ends, 32);
            vantor4::glass::setRisingTraceColumns (true);
            return image;
        };
        const auto kit = painted (false), own = painted (true);
        const auto d = talvane::test::largestChannelDifference (own, kit);
        EXPECT_LE (d.most, 1) << "at " << d.x << ", " << d.y;
        juce::Image blank (c.format, iw, ih, true, juce::SoftwareImageType());
        juce::Graphics (blank).fillAll (juce::Colour (c.backdrop));
        EXPECT_GT (talvane::test::differingPixels (kit, blank), iw / 2) << "the traces show";
        if (std::getenv ("RISING_TRACE_DIFFERENCE") != nullptr)
            std::printf ("%s: %d at %d, %d; %d pixels differ\n", c.name, d.most, d.x, d.y,
                         talvane::test::differingPixels (own, kit));
    }
}

// The column stroker's pictures stay those it drew before its segment walk
// was reworked, bit for bit: noise, a sine, the floor and combs, at scales 1,
// 1.5 and 2, in strips and whole, into ARGB and RGB, with both kinds of end.
TEST (RisingTraceStroke, KeepsItsPicturesBitForBit)
{
    const struct
    {
        const char* name;
        Shape first, second;
        int w, h;
        float scale;
        bool strips;
        juce::Image::PixelFormat format;
        Ends ends;
        juce::uint64 digest;
    } cases[] = {
        { "noise over sine", Shape::sine, Shape::noise, 1200, 676, 1.0f, true, juce::Image::ARGB, Ends::rounded,
          0x1325a91151ac6531ull },
        { "sine over noise", Shape::noise, Shape::sine, 1200, 676, 1.0f, false, juce::Image::ARGB, Ends::rounded,
          0xbc59c1f891e21d29ull },
        { "floor, butt", Shape::floor, Shape::floor, 1200, 676, 1.0f, true, juce::Image::ARGB, Ends::butt,
          0x3b2331e2ceb5abceull },
        { "comb", Shape::noise, Shape::comb, 1200, 676, 1.0f, true, juce::Image::ARGB, Ends::rounded,
          0xaed3020a8a9b1d00ull },
        { "noise, scale 1.5", Shape::comb, Shape::noise, 1200, 676, 1.5f, true, juce::Image::ARGB, Ends::rounded,
          0x278d6c0783d0c9dfull },
        { "noise, scale 2, butt", Shape::sine, Shape::noise, 1200, 676, 2.0f, true, juce::Image::ARGB, Ends::butt,
          0xa75418dbf5580eb3ull },
        { "comb, largest", Shape::noise, Shape::comb, 2400, 1352, 1.0f, false, juce::Image::ARGB, Ends::rounded,
          0x110d3f737584807cull },
        { "noise into RGB", Shape::comb, Shape::noise, 1200, 676, 1.0f, true, juce::Image::RGB, Ends::rounded,
          0xdd5ed8d830cdee9bull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PolylineStroke under, over;
        feed (under, c.first, (float)c.w, (float)c.h, 11);
        feed (over, c.second, (float)c.w, (float)c.h, 13);
        const int iw = (int)std::lround ((float)c.w * c.scale), ih = (int)std::lround ((float)c.h * c.scale);
        juce::RectangleList<int> clip;
        for (int x = 0; x < c.w; x += c.strips ? 48 : c.w)
            clip.add ({ x, 0, c.strips ? 32 : c.w, c.h });
        juce::Image image (c.format, iw, ih, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff101418));
        g.addTransform (juce::AffineTransform::scale (c.scale));
        g.reduceClipRegion (clip);
        vantor4::glass::strokeRisingTrace (g, under, { { 1.0f, juce::Colour (0x577fa8c8) } }, c.ends, 32);
        vantor4::glass::strokeRisingTrace (
            g, over, { { 3.6f, juce::Colour (0x125ab6e6) }, { 1.3f, juce::Colour (0x85aec6da) } }, c.ends, 32);
        const auto digest = talvane::test::digestOf (image);
        EXPECT_EQ (digest, c.digest);
        if (std::getenv ("RISING_TRACE_DIGESTS") != nullptr)
            std::printf ("%s: 0x%016llxull\n", c.name, (unsigned long long)digest);
    }
}
