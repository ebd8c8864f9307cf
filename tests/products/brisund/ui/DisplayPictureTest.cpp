#include "tests/products/brisund/ui/EditorFixture.h"
#include "tests/support/PictureDigest.h"

using talvane::test::digestOf;

// The settled display at the window's default, an odd and its largest size,
// painted into an ARGB picture at whole and fractional pixel scales, pixel for
// pixel as it has always been drawn: its backdrop built anew at each size and
// scale. The digests are of the pictures as drawn before its panel's rows were
// worked out once each.
TEST_F (EditorFixture, TheDisplayShowsItsSettledPictureExactlyAtEachSizeAndScale)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::uint64 digest;
    };
    const Case cases[] = {
        { 1120, 800, 1.0f, 13602784714272847669ull },  { 1120, 800, 1.25f, 5577194005460513802ull },
        { 1120, 800, 2.0f, 9883520197000937623ull },   { 1337, 917, 1.0f, 9307242156756149342ull },
        { 1337, 917, 1.5f, 12795350580530512134ull },  { 1680, 1200, 1.0f, 8783594299358093173ull },
        { 1680, 1200, 1.75f, 7927071073350808615ull },
    };
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        settle();
        auto& d = display();
        juce::Image picture (juce::Image::ARGB, (int)std::ceil ((float)d.getWidth() * c.scale),
                             (int)std::ceil ((float)d.getHeight() * c.scale), true, juce::SoftwareImageType());
        {
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            d.paintEntireComponent (g, false);
        }
        EXPECT_EQ (digestOf (picture), c.digest) << c.width << " x " << c.height << " at " << c.scale;
    }
}
