#include "shared/ui/KeptOpaquePicture.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using talvane::test::differingPixels;

namespace
{
// A disc-like picture: clear corners, a soft translucent rim, an opaque middle
// with a translucent column and a clear hole in it, pixels in every row differing.
juce::Image roundPicture (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    const float c = 0.5f * (float)size, r = 0.45f * (float)size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot ((float)x + 0.5f - c, (float)y + 0.5f - c);
            const auto alpha = d > r ? 0 : d > r - 4.0f ? (int)(255.0f * (r - d) / 4.0f) : 255;
            const bool column = x == size / 3, hole = x > size / 2 && x < size / 2 + 3 && y > size / 2;
            const auto a = (juce::uint8) (hole ? 0 : column && alpha == 255 ? 180 : alpha);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) (x ^ y), a));
        }
    return image;
}

juce::Image patternedCanvas (juce::Image::PixelFormat format, int w, int h)
{
    juce::Image canvas (format, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            canvas.setPixelAt (x, y,
                               juce::Colour ((juce::uint8) (x * 3), (juce::uint8) (y * 11), (juce::uint8) (x + y)));
    return canvas;
}

} // namespace

// Into either target format, moved and clipped, the pixels are JUCE's blend
// of the picture; where JUCE would resample or fade it, nothing is drawn.
TEST (KeptOpaquePicture, DrawsJucesBlendOfThePictureOrNothing)
{
    const auto picture = roundPicture (61);
    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> setUp;
        bool drawn;
    };
    const Case cases[] = {
        { "plain", [] (juce::Graphics&) {}, true },
        { "moved, holed clip",
          [] (juce::Graphics& g)
          {
              g.setOrigin ({ 7, -5 });
              g.reduceClipRegion (3, 2, 50, 45);
              g.excludeClipRegion ({ 20, 25, 9, 7 });
          },
          true },
        { "translucent", [] (juce::Graphics& g) { g.setOpacity (0.5f); }, false },
        { "scaled", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }, false },
        { "path clip",
          [] (juce::Graphics& g)
          {
              juce::Path round;
              round.addEllipse (5.0f, 5.0f, 40.0f, 40.0f);
              g.reduceClipRegion (round);
          },
          false },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            vantor4::glass::KeptOpaquePicture kept;
            kept.setPicture (picture);
            auto expected = patternedCanvas (format, 80, 70);
            auto actual = expected.createCopy();
            {
                juce::Graphics g (expected);
                c.setUp (g);
                if (c.drawn)
                    g.drawImageAt (picture, 9, 4);
            }
            bool drawn = false;
            {
                juce::Graphics g (actual);
                c.setUp (g);
                drawn = kept.drawAt (g, 9, 4);
            }
            EXPECT_EQ (drawn, c.drawn) << c.name << ", format " << (int)format;
            EXPECT_EQ (differingPixels (expected, actual), 0) << c.name << ", format " << (int)format;
        }
}

// The copy is made once in the target's format and kept while the picture's
// pixels stay the same; each row copies its widest opaque run only.
TEST (KeptOpaquePicture, KeepsOneCopyInTheTargetsFormatPerPicture)
{
    const auto picture = roundPicture (61);
    vantor4::glass::KeptOpaquePicture kept;
    kept.setPicture (picture);
    const auto drawInto = [&kept] (juce::Image::PixelFormat format)
    {
        juce::Image canvas (format, 70, 70, true, juce::SoftwareImageType());
        juce::Graphics g (canvas);
        return kept.drawAt (g, 0, 0);
    };
    EXPECT_TRUE (drawInto (juce::Image::RGB));
    EXPECT_TRUE (drawInto (juce::Image::RGB));
    EXPECT_EQ (kept.keptCopy().getFormat(), juce::Image::RGB);
    EXPECT_EQ (kept.copiesMade(), 1);
    kept.setPicture (picture);
    EXPECT_TRUE (drawInto (juce::Image::RGB));
    EXPECT_EQ (kept.copiesMade(), 1);
    EXPECT_TRUE (drawInto (juce::Image::ARGB));
    EXPECT_EQ (kept.keptCopy().getFormat(), juce::Image::ARGB);
    EXPECT_EQ (kept.copiesMade(), 2);
    kept.setPicture (picture.createCopy());
    EXPECT_TRUE (drawInto (juce::Image::ARGB));
    EXPECT_EQ (kept.copiesMade(), 3);

    // Row 40 runs from the rim to the translucent column (x 20), then on to
    // the clear hole (x 31..32) past the middle: the widest run is after the hole.
    EXPECT_EQ (kept.opaqueRun (0), juce::Range<int>());
    const auto run = kept.opaqueRun (40);
    EXPECT_EQ (run.getStart(), 33);
    EXPECT_GT (run.getEnd(), 45);
    for (int x = run.getStart(); x < run.getEnd(); ++x)
        EXPECT_EQ (picture.getPixelAt (x, 40).getAlpha(), 255) << x;
}

// A picture drawn by turns into a window (RGB) and a child's ARGB picture
// keeps a copy for each: no copy is made again when the format alternates,
// and each draw is still JUCE's blend.
TEST (KeptOpaquePicture, AlternatingTargetFormatsReuseTheirCopies)
{
    const auto picture = roundPicture (61);
    vantor4::glass::KeptOpaquePicture kept;
    kept.setPicture (picture);
    for (int round = 0; round < 3; ++round)
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            auto expected = patternedCanvas (format, 70, 70);
            auto actual = expected.createCopy();
            {
                juce::Graphics g (expected);
                g.drawImageAt (picture, 4, 3);
            }
            {
                juce::Graphics g (actual);
                EXPECT_TRUE (kept.drawAt (g, 4, 3));
            }
            EXPECT_EQ (differingPixels (expected, actual), 0) << "round " << round << ", format " << (int)format;
            EXPECT_EQ (kept.keptCopy().getFormat(), format);
        }
    EXPECT_EQ (kept.copiesMade(), 2);
}

// Each row's widest opaque run (the first of equal ones) and the pixels it
// blends, for rows whose runs and clear stretches start and end at every
// place among groups of eight pixels: '#' opaque, 't' translucent, 'z' clear
// with colour bytes left in it, '.' all bytes 0.
TEST (KeptOpaquePicture, FindsEachRowsWidestOpaqueRun)
{
    struct Case
    {
        const char* row;
        juce::Range<int> run;
    };
    const Case cases[] = {
        { "................................................", {} },
        { "################################################", { 0, 48 } },
        { ".......#########################################", { 7, 48 } },
        { "########.#######################################", { 9, 48 } },
        { "###############################################t", { 0, 47 } },
        { "........................................#.......", { 40, 41 } },
        { "tttttttttttttttt########ttttttttt######.........", { 16, 24 } },
        { "....####....####....................z...........", { 4, 8 } },
        { "z.......t......................................z", {} },
        { "#######z################.#######################", { 25, 48 } },
        { "...............................###########......", { 31, 42 } },
        { "t##############################################", { 1, 47 } },
    };
    for (const auto& c : cases)
    {
        const int width = (int)std::strlen (c.row);
        juce::Image picture (juce::Image::ARGB, width, 3, true, juce::SoftwareImageType());
        {
            const juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
            for (int x = 0; x < width; ++x)
            {
                const char k = c.row[x];
                const juce::uint32 word = k == '#'   ? 0xff000000u | (juce::uint32) (x * 0x030507)
                                          : k == 't' ? 0x80402010u
                                          : k == 'z' ? 0x00000011u
                                                     : 0u;
                reinterpret_cast<juce::uint32*> (data.getLinePointer (1))[x] = word;
            }
        }
        vantor4::glass::KeptOpaquePicture kept;
        kept.setPicture (picture);
        EXPECT_EQ (kept.opaqueRun (1), c.run) << c.row;
        EXPECT_EQ (kept.opaqueRun (0), juce::Range<int>()) << c.row;

        auto expected = patternedCanvas (juce::Image::ARGB, width + 6, 5);
        auto actual = expected.createCopy();
        {
            juce::Graphics g (expected);
            g.drawImageAt (picture, 3, 1);
        }
        {
            juce::Graphics g (actual);
            EXPECT_TRUE (kept.drawAt (g, 3, 1)) << c.row;
        }
        EXPECT_EQ (differingPixels (expected, actual), 0) << c.row;
    }
}
