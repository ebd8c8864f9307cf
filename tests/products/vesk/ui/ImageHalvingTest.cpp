/*
 * Compares halvedExactly with JUCE's rescale on noise images and pins which images it turns down
 * by returning an invalid one.
 */
#include "products/vesk/ui/art/ImageHalving.h"

#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

using talvane::test::differingBytes;
using talvane::test::noisyImage;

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
    // Size and format each refuse on their own: 33 x 20 has the right format but an odd width,
    // while RGB at 40 x 64 is even on both sides and still refused.
    const Case cases[] = {
        { juce::Image::ARGB, 2, 2, true },           { juce::Image::ARGB, 96, 38, true },
        { juce::Image::ARGB, 1056, 20, true },       { juce::Image::ARGB, 40, 64, true },
        { juce::Image::ARGB, 50, 6, true },          { juce::Image::ARGB, 33, 20, false },
        { juce::Image::RGB, 20, 7, false },          { juce::Image::RGB, 40, 64, false },
        { juce::Image::SingleChannel, 8, 8, false },
    };
    for (const auto& c : cases)
    {
        const auto image = noisyImage (c.format, c.width, c.height, c.width * 131 + c.height);
        const auto half = vesk::ui::art::halvedExactly (image);
        // A refusal ends the case here, so the invalid image is not read. Format and bounds are
        // then asserted first, because comparing bytes needs matching layouts.
        ASSERT_EQ (half.isValid(), c.halved) << c.width << " x " << c.height;
        if (!c.halved)
            continue;
        const auto expected = image.rescaled (c.width / 2, c.height / 2, juce::Graphics::highResamplingQuality);
        ASSERT_EQ (half.getFormat(), expected.getFormat());
        ASSERT_EQ (half.getBounds(), expected.getBounds());
        EXPECT_EQ (differingBytes (expected, half), 0) << c.width << " x " << c.height;
    }
}
