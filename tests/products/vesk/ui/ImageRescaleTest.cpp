#include "products/vesk/ui/art/ImageRescale.h"

#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

using talvane::test::differingBytes;
using talvane::test::noisyImage;

// Down and up, by odd and even factors, to one row or column and from one:
// the bytes are those of JUCE's high-quality rescale. Images it does not take
// are left to the rescale.
TEST (ImageRescale, MatchesJucesRescaleByteForByte)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int width, height, toWidth, toHeight;
        bool exact;
    };
    const Case cases[] = {
        { juce::Image::ARGB, 256, 172, 192, 129, true }, // the chassis' master to the largest window, scaled down
        { juce::Image::ARGB, 288, 288, 135, 135, true }, { juce::Image::ARGB, 97, 61, 43, 29, true },
        { juce::Image::ARGB, 40, 30, 67, 51, true },     { juce::Image::ARGB, 13, 9, 100, 7, true },
        { juce::Image::ARGB, 33, 20, 16, 10, true },     { juce::Image::ARGB, 1, 1, 5, 3, true },
        { juce::Image::ARGB, 64, 1, 17, 1, true },       { juce::Image::ARGB, 1, 48, 3, 20, true },
        { juce::Image::ARGB, 500, 12, 499, 12, false },  { juce::Image::ARGB, 20, 20, 1, 5, false },
        { juce::Image::RGB, 40, 30, 30, 20, false },     { juce::Image::SingleChannel, 8, 8, 4, 4, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " to " + juce::String (c.toWidth) +
                      " x " + juce::String (c.toHeight));
        const auto image = noisyImage (c.format, c.width, c.height, c.width * 7919 + c.height);
        const auto scaled = vesk::ui::art::rescaledExactly (image, c.toWidth, c.toHeight);
        ASSERT_EQ (scaled.isValid(), c.exact);
        const auto expected = image.rescaled (c.toWidth, c.toHeight, juce::Graphics::highResamplingQuality);
        const auto either = vesk::ui::art::rescaledHigh (image, c.toWidth, c.toHeight);
        ASSERT_EQ (either.getBounds(), expected.getBounds());
        // JUCE rescales RGB onto an uncleared image: only ARGB repeats.
        if (c.format == juce::Image::ARGB)
            EXPECT_EQ (differingBytes (expected, either), 0);
        if (!c.exact)
            continue;
        ASSERT_EQ (scaled.getFormat(), juce::Image::ARGB);
        EXPECT_EQ (differingBytes (expected, scaled), 0);
    }
}
