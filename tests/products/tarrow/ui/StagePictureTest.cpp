#include "tests/products/tarrow/ui/EditorFixture.h"
#include "tests/support/PictureDigest.h"

using talvane::test::digestOf;

using TarrowStagePicture = TarrowEditorFixture;

// The settled stage at the window's default, an odd and its largest size,
// at whole and fractional pixel scales, first in its window's accent and then
// in another at the same size (its cached images drawn again in place). The
// digests are of the stage as drawn through JUCE's own fills.
TEST_F (TarrowStagePicture, EachSizeAndScaleShowsTheStageExactly)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::uint64 first, retinted;
    };
    const Case cases[] = {
        { 1240, 840, 1.0f, 9137904432235467871ull, 11742423394110442643ull },
        { 1240, 840, 1.25f, 8614857502520861337ull, 1133631724741469378ull },
        { 1537, 1041, 1.0f, 3228675680556596664ull, 7296543957635614119ull },
        { 1537, 1041, 1.5f, 9822771908814748828ull, 10792931642192317608ull },
        { 1860, 1260, 1.0f, 7190751208945401844ull, 10497885610711038573ull },
        { 1860, 1260, 2.0f, 889229270591808416ull, 770780309638033568ull },
    };
    const auto snapshot = [this] (float scale)
    {
        stage().createComponentSnapshot (stage().getLocalBounds(), true, scale); // sprites kept from the second
        return stage().createComponentSnapshot (stage().getLocalBounds(), true, scale);
    };
    settle();
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        settle();
        stage().setStageOpacity (1.0f);
        stage().setAccentColour (juce::Colour (0xff6fd8ff), false);
        const auto first = digestOf (snapshot (c.scale));
        stage().setAccentColour (juce::Colour (0xffe0603a), false);
        const auto retinted = digestOf (snapshot (c.scale));
        EXPECT_EQ (first, c.first) << c.width << " x " << c.height << " at " << c.scale;
        EXPECT_EQ (retinted, c.retinted) << c.width << " x " << c.height << " at " << c.scale << ", retinted";
    }
}
