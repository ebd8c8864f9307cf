#include "tests/products/tarrow/ui/EditorFixture.h"
#include "tests/support/PictureDigest.h"

using talvane::test::digestOf;

using TarrowWindowPicture = TarrowEditorFixture;

// The settled window taken at its smallest, default, an odd and its largest
// size, painted into an RGB and an ARGB picture (the stage keeps its own in
// the target's format), pixel for pixel as it has always been drawn: its
// stage background, backdrop and floating bar built anew at each size. The
// digests are of those pictures as drawn through JUCE's own fills.
TEST_F (TarrowWindowPicture, EachSizeShowsItsSettledPictureExactly)
{
    struct Case
    {
        int width, height;
        juce::uint64 rgb, argb;
    };
    const Case cases[] = {
        { 1240, 840, 11714121346912575267ull, 7923313417780609231ull },
        { 1000, 680, 2522022182716316958ull, 9177463693228127674ull },
        { 1537, 1041, 12106090541426622071ull, 4026280273695462697ull },
        { 1860, 1260, 18356178101984859715ull, 15863632901269625019ull },
    };
    settle();
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        settle();
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            juce::Image picture (format, c.width, c.height, true, juce::SoftwareImageType());
            {
                juce::Graphics g (picture);
                editor->paintEntireComponent (g, true);
            }
            EXPECT_EQ (digestOf (picture), format == juce::Image::RGB ? c.rgb : c.argb)
                << c.width << " x " << c.height << (format == juce::Image::RGB ? " RGB" : " ARGB");
        }
    }
}
