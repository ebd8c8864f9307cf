#include "products/tarrow/ui/PixelBlend.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using talvane::test::randomPicture;

// The tiled blend gives the bytes of JUCE's tiled image fill of a float
// rectangle from the origin, as the kit's grain fills: targets narrower, wider and taller than the tile by odd amounts,
// opaque and see-through, at the grain's opacity and across the range up to
// where JUCE blends plainly.
TEST (TarrowPixelBlend, TiledBlendGivesThePixelsOfJucesTiledFill)
{
    const juce::Image tiles[] = { vantor4::glass::makeGrainTile(),
                                  randomPicture (juce::Image::ARGB, 37, 19, 5, false) };
    const juce::Point<int> sizes[] = { { 300, 200 }, { 128, 128 }, { 129, 257 }, { 5, 3 }, { 1, 2 } };
    for (const auto& tile : tiles)
        for (const auto size : sizes)
            for (const bool opaque : { true, false })
                for (const float opacity : { 0.0f, 0.008f, 0.012f, 0.3f, 0.99f, 0.996f, 1.0f })
                {
                    const auto under = randomPicture (juce::Image::ARGB, size.x, size.y, size.x + size.y, opaque);
                    auto ours = under.createCopy(), juces = under.createCopy();
                    skerrowui::blendTiled (ours, tile, opacity);
                    {
                        juce::Graphics g (juces);
                        g.setTiledImageFill (tile, 0, 0, opacity);
                        g.fillRect (juces.getBounds().toFloat());
                    }
                    EXPECT_TRUE (talvane::test::samePixels (ours, juces))
                        << tile.getWidth() << "-wide tile over " << size.x << " x " << size.y
                        << (opaque ? " opaque" : " see-through") << " at " << opacity;
                }
}

// Scaled bytes are each byte times the scale over 256, rounded down, at every
// length about the sixteen-byte steps.
TEST (TarrowPixelBlend, ScaledBytesAreTheProductRoundedDown)
{
    juce::Random random (3);
    for (const int scale : { 0, 1, 77, 200, 255, 256 })
        for (int n = 0; n <= 70; ++n)
        {
            std::vector<juce::uint8> bytes ((size_t)n + 1);
            for (auto& b : bytes)
                b = (juce::uint8)random.nextInt (256);
            bytes[0] = 255;
            const auto before = bytes;
            skerrowui::scaleBytes (bytes.data(), n, scale);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (bytes[(size_t)i], (before[(size_t)i] * scale) >> 8) << n << " bytes at " << scale;
            EXPECT_EQ (bytes[(size_t)n], before[(size_t)n]) << "past the end of " << n;
        }
}

// A run blended in place gives the bytes of its first pixel blended at the
// first extra and the rest at the other, one pixel at a time: every length
// about the eight-pixel steps, extras from the faintest to the plain blend,
// pictures with clear stretches (one pixel in thirteen not clear), and no
// byte past the run touched.
TEST (TarrowPixelBlend, ARunGivesThePixelsOfItsPixelsBlendedOneByOne)
{
    juce::Random random (11);
    const std::pair<juce::uint32, juce::uint32> extras[] = {
        { 1, 0 }, { 4, 3 }, { 129, 128 }, { 255, 254 }, { 256, 256 }
    };
    for (const bool mostlyClear : { false, true })
        for (const auto& [first, rest] : extras)
            for (int n = 0; n <= 41; ++n)
            {
                std::vector<juce::uint32> under ((size_t)n + 1), over ((size_t)n + 1);
                for (size_t i = 0; i < under.size(); ++i)
                {
                    const auto a = (juce::uint32)random.nextInt (256);
                    const auto channel = [&] { return (juce::uint32)random.nextInt ((int)a + 1); }; // premultiplied
                    over[i] = a << 24 | channel() << 16 | channel() << 8 | channel();
                    under[i] = (juce::uint32)random.nextInt();
                    if (mostlyClear && i % 13 != 12)
                        over[i] = 0;
                }
                auto ours = under;
                skerrowui::blendRun (reinterpret_cast<juce::uint8*> (ours.data()),
                                     reinterpret_cast<const juce::uint8*> (over.data()), n, first, rest);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (ours[(size_t)i],
                               skerrowui::blendWord (under[(size_t)i], over[(size_t)i], i == 0 ? first : rest))
                        << "pixel " << i << " of " << n << " at " << first << " / " << rest;
                EXPECT_EQ (ours[(size_t)n], under[(size_t)n]) << "past the end of " << n;
            }
}
