/*
 * Puts a header bar and a page rail into a fixed demo state once, then lays them out and paints
 * them at two widths. The scale factor is the width over 1280, and it sizes the face, the
 * component bounds and the probe rectangles alike. Each image goes to a PNG first and is then
 * probed for pixels that differ from the chassis colour.
 */
#include "products/vesk/ui/frame/HeaderBar.h"
#include "products/vesk/ui/frame/PageRail.h"
#include "products/vesk/ui/frame/TuningTag.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The header and rail on a plain chassis, painted at 1280 and 1920 wide into
// vesk-header-snapshots/ beside the test, for a look by eye; the test checks
// that the words landed where the layout puts them.

namespace vesk::ui::frame
{
namespace header_snapshots
{
struct Top : controls_test::ControlsFixture
{
    TuningTag tag{ *processor };
    HeaderBar header{ tag };
    PageRail rail{ *processor };
};

// Stops at the first pixel that is not exactly the background colour, so one antialiased edge
// counts as ink. An empty area gives false.
bool inkedIn (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != juce::Colour (0xff141519))
                return true;
    return false;
}
} // namespace header_snapshots

using namespace header_snapshots;
using VeskHeaderSnapshots = header_snapshots::Top;

TEST_F (VeskHeaderSnapshots, PaintsAtBothWidths)
{
    face.addAndMakeVisible (header);
    face.addAndMakeVisible (rail);
    header.title.name = "Slow Pour";
    header.title.detail = juce::String::fromUTF8 ("Pad \xc2\xb7 Factory");
    header.title.hovered = true;
    header.libraryKey.lit = true;
    const auto scale = juce::File::getCurrentWorkingDirectory().getChildFile ("snapshot-slendro.scl");
    scale.replaceWithText ("! s\nSlendro\n 5\n240.0\n480.\n720.0\n960.0\n2/1\n");
    tag.loadFile (scale);
    scale.deleteFile();
    // Two different tabs, so the selected and the hovered look both show in one picture.
    rail.selected = 3;
    rail.hovered = 5;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-header-snapshots");
    folder.createDirectory();
    for (const int width : { 1280, 1920 })
    {
        const float s = (float)width / 1280.0f;
        face.setSize (width, juce::roundToInt (96.0f * s));
        header.setBounds (layout::toLocal (layout::face().header, juce::Point<int>(), s));
        rail.setBounds (layout::toLocal (layout::face().rail, juce::Point<int>(), s));
        const auto image = face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile ("header-" + juce::String (width) + ".png");
        // A juce::FileOutputStream on an existing file starts at its end, so an old snapshot must
        // go first or the new PNG would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

        const auto at = [s] (int x, int y, int w, int h) {
            return layout::toLocal ({ x, y, w, h }, juce::Point<int>(), s);
        };
        EXPECT_TRUE (inkedIn (image, at (24, 14, 82, 20))) << "logo " << width;
        EXPECT_TRUE (inkedIn (image, at (144, 17, 40, 14))) << "product word " << width;
        EXPECT_TRUE (inkedIn (image, at (264, 9, 100, 18))) << "name " << width;
        EXPECT_TRUE (inkedIn (image, at (680, 17, 100, 14))) << "tuning " << width;
        EXPECT_TRUE (inkedIn (image, at (1224, 8, 32, 32))) << "options dots " << width;
        // Tab 3 starts at 24 + 156 * 3 = 492, and the rail begins 48 below the header's top.
        EXPECT_TRUE (inkedIn (image, at (492, 48 + 32, 140, 12))) << "selected tab's bar " << width;
        // The counter-check: if the chassis were painted in another colour, the checks above would
        // pass without any words, and this one would fail.
        EXPECT_FALSE (inkedIn (image, at (600, 4, 60, 40))) << "empty header " << width;
    }
}
} // namespace vesk::ui::frame
