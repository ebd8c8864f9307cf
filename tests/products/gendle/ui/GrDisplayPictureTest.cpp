#include "tests/products/gendle/ui/GendleEditorFixture.h"
#include "tests/support/FindComponent.h"
#include "tests/support/PictureDigest.h"

using talvane::test::digestOf;

using GrDisplayPicture = Editor;

// The settled display at the window's default, an odd and its largest size,
// painted into an RGB and an ARGB picture (its still layer is kept in the
// target's format) at whole and fractional pixel scales, pixel for pixel as it
// has always been drawn: its layer built anew at each size, scale and format.
// The digests are of the pictures as drawn before the layer's first fill took
// the wash over it.
TEST_F (GrDisplayPicture, TheDisplayShowsItsSettledPictureExactlyAtEachSizeScaleAndFormat)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::uint64 digest; // opaque: the same colours in either format
    };
    const Case cases[] = {
        { 1000, 640, 1.0f, 5667431491156949820ull },  { 1000, 640, 1.25f, 11256751819592281591ull },
        { 1000, 640, 2.0f, 2170408590770901281ull },  { 1291, 803, 1.0f, 12901273309480254655ull },
        { 1291, 803, 1.5f, 10501454278414040229ull }, { 1600, 980, 1.0f, 16185828002342076158ull },
        { 1600, 980, 1.75f, 4260205721493286613ull },
    };
    auto* display = talvane::test::findComponent<compui::GrDisplay> (*editor);
    ASSERT_NE (display, nullptr);
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        frame (60);
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            juce::Image picture (format, (int)std::ceil ((float)display->getWidth() * c.scale),
                                 (int)std::ceil ((float)display->getHeight() * c.scale), true,
                                 juce::SoftwareImageType());
            {
                juce::Graphics g (picture);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                display->paintEntireComponent (g, false);
            }
            EXPECT_EQ (digestOf (picture), c.digest)
                << c.width << " x " << c.height << " at " << c.scale << (format == juce::Image::RGB ? " RGB" : " ARGB");
        }
    }
}
