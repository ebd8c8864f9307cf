#include "tests/products/brisund/ui/EditorFixture.h"
#include "tests/support/PictureDigest.h"

using talvane::test::digestOf;

using BrisundWindowPicture = EditorFixture;

// The settled window at its default, an odd and its largest size, painted
// into RGB and ARGB pictures at whole and fractional pixel scales (the
// backdrop and the drive strip are kept per size, scale and format), pixel for
// pixel as it has always been drawn. The digests are of the pictures as drawn
// before the backdrops' plain fills took their wash.
TEST_F (BrisundWindowPicture, EachSizeAndScaleShowsItsSettledPictureExactly)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Image::PixelFormat format;
        juce::uint64 digest;
    };
    const Case cases[] = {
        { 1120, 800, 1.0f, juce::Image::RGB, 5141068554818544547ull },
        { 1120, 800, 1.0f, juce::Image::ARGB, 5141068554818544547ull },
        { 1120, 800, 1.5f, juce::Image::ARGB, 14021853929310038809ull },
        { 1120, 800, 2.0f, juce::Image::ARGB, 7271054801489162764ull },
        { 1337, 917, 1.0f, juce::Image::ARGB, 9575783313669532251ull },
        { 1337, 917, 1.25f, juce::Image::ARGB, 6084160200210611719ull },
        { 1680, 1200, 1.0f, juce::Image::RGB, 11030469501153347325ull },
        { 1680, 1200, 1.0f, juce::Image::ARGB, 11030469501153347325ull },
        { 1680, 1200, 1.75f, juce::Image::ARGB, 14095236016378077458ull },
    };
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        settle();
        juce::Image picture (c.format, (int)std::ceil ((float)c.width * c.scale),
                             (int)std::ceil ((float)c.height * c.scale), true, juce::SoftwareImageType());
        {
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            editor->paintEntireComponent (g, true);
        }
        EXPECT_EQ (digestOf (picture), c.digest)
            << c.width << " x " << c.height << " at " << c.scale << (c.format == juce::Image::RGB ? " RGB" : " ARGB");
    }
}
