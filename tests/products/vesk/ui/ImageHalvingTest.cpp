#include "products/vesk/ui/art/ImageHalving.h"

#include <gtest/gtest.h>

namespace
{
// Pixels differing in every byte and row, translucent ones among them.
juce::Image noisyImage (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Random random (width * 131 + height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int pick = random.nextInt (4);
            const auto alpha = (juce::uint8) (pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt (256));
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                            (juce::uint8)random.nextInt (256), alpha));
        }
    return image;
}

// Bytes that differ, premultiplied as stored.
int differingBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < da.height; ++y)
        for (int i = 0; i < da.width * da.pixelStride; ++i)
            count += da.getLinePointer (y)[i] != db.getLinePointer (y)[i] ? 1 : 0;
    return count;
}
} // namespace

// At exactly half the size the pixels are those of JUCE's high-quality
// rescale; sizes it cannot halve exactly are left to the rescale.
TEST (ImageHalving, MatchesJucesRescaleAtHalfTheSize)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int width, height;
        bool halved;
    };
    const Case cases[] = {
        { juce::Image::ARGB, 2, 2, true },           { juce::Image::ARGB, 96, 38, true },
        { juce::Image::ARGB, 1056, 20, true },       { juce::Image::ARGB, 40, 64, true },
        { juce::Image::ARGB, 50, 6, true },          { juce::Image::ARGB, 33, 20, false },
        { juce::Image::RGB, 20, 7, false },          { juce::Image::RGB, 40, 64, false },
        { juce::Image::SingleChannel, 8, 8, false },
    };
    for (const auto& c : cases)
    {
        const auto image = noisyImage (c.format, c.width, c.height);
        const auto half = vesk::ui::art::halvedExactly (image);
        ASSERT_EQ (half.isValid(), c.halved) << c.width << " x " << c.height;
        if (!c.halved)
            continue;
        const auto expected = image.rescaled (c.width / 2, c.height / 2, juce::Graphics::highResamplingQuality);
        ASSERT_EQ (half.getFormat(), expected.getFormat());
        ASSERT_EQ (half.getBounds(), expected.getBounds());
        EXPECT_EQ (differingBytes (expected, half), 0) << c.width << " x " << c.height;
    }
}
