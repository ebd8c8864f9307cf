/*
 * Holds the faceplate painters to repeatable output: the same seed, strength and place must give
 * the same pixels, and the row noise must follow a rule recomputed inside the test. Plate pixels
 * are checked in two ways, by a stored hash of whole pictures and byte for byte against a second
 * run with the plain flag set. Edges and screws are probed at single pixels or compared as small
 * pictures. The plate tests share one base colour, so their differences come from seed, strength,
 * area, origin, clip and pixel format.
 */
#include "shared/ui/hw/FaceplatePainters.h"

#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace talvane::hw;
using talvane::test::paint;
using talvane::test::samePixels;

namespace
{
const juce::Colour dark (0xff101114);

// The height is 120 - y, so the plate's lower edge stays on the picture's last row wherever its
// top is put.
juce::Image plate (std::uint64_t seed, float strength, float y = 0.0f)
{
    return paint (200, 120,
                  [=] (juce::Graphics& g) {
                      drawPlateTexture (g, { 0.0f, y, 200.0f, 120.0f - y }, dark, seed, strength);
                  });
}
} // namespace

TEST (FaceplatePainters, TheRowNoiseHashIsFixed)
{
    // Values of the lattice rule worked out by hand for row 0: both octaves
    // sit on lattice point 0, whose hash depends on the seed alone.
    for (std::uint64_t seed : { 0ull, 1460463086ull })
    {
        // Hashes one lattice point to a value from -1 to 1: the mask keeps 16 bits, 0 to 65535,
        // which are then stretched over that range. Unsigned arithmetic wraps, so a negative k is
        // as well defined as a positive one.
        auto lattice = [] (std::int64_t k, std::uint64_t s)
        {
            const std::uint64_t a = (std::uint64_t)k * 374761393ull + s * 668265263ull;
            const std::uint64_t b = (a >> 13) ^ a;
            return 2.0 * (double)(((b * 18446744073708609377ull) >> 8) & 0xffff) / 65535.0 - 1.0;
        };
        EXPECT_NEAR (plateRowNoise (0, seed), 0.6 * lattice (0, seed) + 0.4 * lattice (0, seed + 7), 1.0e-6);
        // Row 3 is lattice point 1 of the octave with points 3 rows apart, but only 3 / 17 of the
        // way from point 0 to point 1 in the other. That octave blends by t * t * (3 - 2t), about
        // 0.082 here.
        EXPECT_NEAR (plateRowNoise (3, seed),
                     0.6 * lattice (1, seed) +
                         0.4 * (lattice (0, seed + 7) + (lattice (1, seed + 7) - lattice (0, seed + 7)) *
                                                            (3.0 - 2.0 * 3 / 17.0) * (3 / 17.0) * (3 / 17.0)),
                     1.0e-6);
        // -51 is a multiple of both 3 and 17, so the octaves sit on lattice points -17 and -3 and
        // nothing is blended.
        EXPECT_NEAR (plateRowNoise (-51, seed), 0.6 * lattice (-17, seed) + 0.4 * lattice (-3, seed + 7), 1.0e-6);
    }
    // The weights 0.6 and 0.4 add up to 1 and lattice values stay within 1, so the sum must not
    // leave that range either.
    for (int row = -50; row < 50; ++row)
        EXPECT_LE (std::abs (plateRowNoise (row, 99)), 1.0f);
}

TEST (FaceplatePainters, ThePlateIsTheSameForTheSameSeed)
{
    EXPECT_TRUE (samePixels (plate (1460463086, 1.0f), plate (1460463086, 1.0f)));
    EXPECT_FALSE (samePixels (plate (1460463086, 1.0f), plate (1460463087, 1.0f)));
    EXPECT_FALSE (samePixels (plate (5, 1.0f), plate (5, 0.0f)));

    // The texture lightens and darkens rows around the base colour.
    const auto image = plate (1460463086, 1.0f);
    int lighter = 0, darker = 0;
    for (int y = 0; y < 120; ++y)
    {
        const auto c = image.getPixelAt (3, y);
        lighter += c.getGreen() > dark.getGreen() ? 1 : 0;
        darker += c.getGreen() < dark.getGreen() ? 1 : 0;
    }
    EXPECT_GT (lighter + darker, 0);

    // A plate starting above the image still paints its rows.
    const auto negative = paint (200, 60,
                                 [] (juce::Graphics& g) {
                                     // The area runs from -40 to 60, so it ends on the picture's
                                     // last row, and row 10 below is 50 rows into the plate.
                                     drawPlateTexture (g, { 0.0f, -40.0f, 200.0f, 100.0f }, dark, 9, 1.0f);
                                 });
    EXPECT_NE (negative.getPixelAt (100, 10), juce::Colours::black);
}

// The plate's pixels, as stored from the plate painted by JUCE's own fills:
// a window's plate and a side panel's, in RGB and ARGB, moved, clipped to a
// strip, at sizes whose blotches run off the edges.
TEST (FaceplatePainters, ThePlateKeepsItsPixels)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int width, height;
        juce::Rectangle<float> area;
        std::uint64_t seed;
        float strength;
        juce::Point<int> origin;
        // Applied after the origin, so it moves with it: the last case's rows 40 to 130 fall on
        // picture rows 37 to 127. An empty rectangle means no clip.
        juce::Rectangle<int> clip;
        juce::uint64 expected;
    };
    const Case cases[] = {
        { juce::Image::RGB, 580, 320, { 0.0f, 0.0f, 580.0f, 320.0f }, 5, 1.0f, {}, {}, 6199245648084968754ull },
        { juce::Image::ARGB, 580, 320, { 0.0f, 0.0f, 580.0f, 320.0f }, 1460463086, 1.0f, {}, {}, 38278592571966658ull },
        { juce::Image::ARGB,
          300,
          200,
          { 0.0f, 0.0f, 34.0f, 200.0f },
          11,
          1.4f,
          { 120, 0 },
          {},
          10767878073428430409ull },
        { juce::Image::RGB,
          400,
          260,
          { 0.0f, 0.0f, 400.0f, 260.0f },
          12,
          1.0f,
          { 7, -3 },
          { 0, 40, 400, 90 },
          7810572866433645588ull },
    };
    for (const auto& c : cases)
    {
        juce::Image image (c.format, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.setOrigin (c.origin);
            if (!c.clip.isEmpty())
                g.reduceClipRegion (c.clip);
            drawPlateTexture (g, c.area, dark, c.seed, c.strength);
        }
        // FNV-1a over the bytes as stored, so a change in one channel of one pixel alters the
        // result, and the order of the channels in memory counts too.
        juce::uint64 hash = 14695981039346656037ull;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // Each line is read for width * pixelStride bytes, which leaves out padding at its end.
        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width * data.pixelStride; ++x)
                hash = (hash ^ data.getLinePointer (y)[x]) * 1099511628211ull;
        EXPECT_EQ (hash, c.expected) << c.seed;
    }
}

TEST (FaceplatePainters, RaisedEdgesLightTheTopAndDarkenTheBottom)
{
    const juce::Colour grey (0xff808080);
    const auto image = paint (40, 30,
                              [&] (juce::Graphics& g)
                              {
                                  g.fillAll (grey);
                                  drawRaisedEdges (g, { 0.0f, 0.0f, 40.0f, 30.0f }, 1.0f);
                              });
    // The probes sit at the middle of each side, away from the corners where two edges meet.
    EXPECT_GT (image.getPixelAt (20, 0).getRed(), grey.getRed());
    EXPECT_GT (image.getPixelAt (0, 15).getRed(), grey.getRed());
    EXPECT_LT (image.getPixelAt (20, 29).getRed(), grey.getRed());
    EXPECT_LT (image.getPixelAt (39, 15).getRed(), grey.getRed());
    EXPECT_EQ (image.getPixelAt (20, 15), grey);
    EXPECT_LT (image.getPixelAt (20, 29).getRed(), image.getPixelAt (39, 15).getRed()); // 0.55 against 0.35
}

TEST (FaceplatePainters, EachScrewIndexHasItsOwnFixedSlot)
{
    EXPECT_EQ (screwSlotAngle (11), screwSlotAngle (11));
    EXPECT_NE (screwSlotAngle (0), screwSlotAngle (1));
    for (std::uint64_t index : { 0ull, 11ull, 48ull, 85ull, 122ull })
    {
        // The range is half open: pi itself would repeat the direction of 0.
        EXPECT_GE (screwSlotAngle (index), 0.0f);
        EXPECT_LT (screwSlotAngle (index), juce::MathConstants<float>::pi);
    }

    auto screw = [] (std::uint64_t index) {
        return paint (40, 40, [=] (juce::Graphics& g) { drawScrew (g, { 20.0f, 20.0f }, 10.0f, index); });
    };
    EXPECT_TRUE (samePixels (screw (48), screw (48)));
    EXPECT_FALSE (samePixels (screw (48), screw (85)));
    EXPECT_GT (screw (48).getPixelAt (14, 14).getRed(), 60); // the lit head
}

// The plate's rows worked out once give the pixels of every row painted by
// JUCE: window plates and side panels at scales that leave their edges and
// rows partly covered, over opaque and see-through pictures, moved by whole
// pixels, clipped (then drawn as before) and too narrow to copy across.
TEST (FaceplatePainters, PlateRowsWorkedOutOnceGiveJucesPixels)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> area;
        juce::Point<int> origin;
        talvane::test::Clip clip;
        float strength;
    };
    // 34 * 1.37 = 46.58, so the left panel covers 0.58 of pixel column 46; the right one runs from
    // 309.62 to 356.2.
    const float s = 1.37f; // a window scale: the side panels' edges fall inside pixels
    // "off the picture" overhangs all four sides, from -20.5 to 429.5 across and -40 to 340 down.
    // "two columns" spans 100.3 to 102.7, one whole pixel between two partly covered ones.
    const Case cases[] = {
        { "window plate", { 0.0f, 0.0f, 400.0f, 300.0f }, {}, talvane::test::Clip::none, 1.0f },
        { "left panel", { 0.0f, 0.0f, 34.0f * s, 300.0f }, {}, talvane::test::Clip::none, 1.4f },
        { "right panel", { 226.0f * s, 0.0f, 34.0f * s, 300.0f }, {}, talvane::test::Clip::none, 1.4f },
        { "rows partly covered", { 10.4f, 5.3f, 301.7f, 211.45f }, { 3, -2 }, talvane::test::Clip::none, 1.0f },
        { "moved", { 0.0f, 0.0f, 380.0f, 280.0f }, { 17, 11 }, talvane::test::Clip::none, 1.0f },
        { "off the picture", { -20.5f, -40.0f, 450.0f, 380.0f }, {}, talvane::test::Clip::none, 1.0f },
        { "clipped with a hole", { 0.0f, 0.0f, 400.0f, 300.0f }, {}, talvane::test::Clip::holed, 1.0f },
        { "clipped to a path", { 5.5f, 0.0f, 390.0f, 300.0f }, {}, talvane::test::Clip::path, 1.0f },
        { "two columns", { 100.3f, 0.0f, 2.4f, 300.0f }, {}, talvane::test::Clip::none, 1.0f },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const bool opaque : { true, false })
            for (const auto& c : cases)
            {
                // RGB has no alpha to be see-through with, which leaves three grounds for each
                // case.
                if (format == juce::Image::RGB && !opaque)
                    continue;
                const auto below = talvane::test::randomPicture (format, 400, 300, 21, opaque);
                const auto draw = [&] (bool plain)
                {
                    // A juce::Image assigned plainly shares its pixels, so both runs need a copy
                    // of their own to start from the same ground.
                    auto image = below.createCopy();
                    const auto paint = [&] (juce::Graphics& g)
                    {
                        // Clipping comes before the origin here, so the clip stays in picture
                        // coordinates, unlike in the stored-pixel test.
                        talvane::test::applyClip (g, c.clip);
                        g.setOrigin (c.origin);
                        drawPlateTexture (g, c.area, dark, 1460463086, c.strength);
                    };
                    talvane::test::paintInto (image, plain, paint);
                    return image;
                };
                EXPECT_TRUE (talvane::test::sameBytes (draw (false), draw (true)))
                    << c.name << (format == juce::Image::RGB ? " in RGB" : "")
                    << (opaque ? " over opaque" : " over see-through");
            }
}
