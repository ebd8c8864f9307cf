/*
 * Real pages are laid out on the face, rendered through JUCE's component snapshot and saved as PNG
 * files, while pixel counts catch a page that stayed blank. A test sets the parameters, mounts a
 * page, puts it in the wanted state and calls shoot, which resizes face and page for the width.
 * Anything outside the page, such as the filter glass, must be placed by the test itself before
 * shoot.
 */
#include "products/vesk/ui/pages/DrivePage.h"
#include "products/vesk/ui/pages/FilterPage.h"
#include "tests/products/vesk/ui/filterdrive/PageFixture.h"

// The Filter page with its glass and the Drive page's three views, painted at
// 1280 and 1920 wide into vesk-filterdrive-pages/ beside the test (placeholder
// art: this program has no artwork folder).

namespace vesk::ui::pages
{
namespace page_snapshots
{
using filterdrive_test::PageFixture;

struct SnapshotFixture : PageFixture
{
    juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-filterdrive-pages");

    SnapshotFixture() { folder.createDirectory(); }

    // Paints the face at a width and writes it; the page must have painted something.
    juce::Image shoot (juce::Component& page, const juce::String& name, int width)
    {
        // The height follows the 1280 by 860 design, so 1920 wide gives 1290 high. The page bounds
        // are derived from the resized face and must come after it.
        face.setSize (width, juce::roundToInt (860.0f * (float)width / 1280.0f));
        page.setBounds (layout::toLocal (frame::PagePlate().glassBounds (layout::face()), juce::Point<int>(),
                                         (float)width / 1280.0f));
        // Runs the message loop for 20 ms so that messages already queued are handled before the
        // picture is taken.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        const auto image = face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile (name + "-" + juce::String (width) + ".png");
        // A FileOutputStream on an existing file writes at its end, so a picture from an earlier
        // run has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        return image;
    }

    // Pixels of the page area that differ from the plain chassis.
    static int paintedPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        // Looks at every second pixel in both directions, a quarter of the area: a count of 1000
        // stands for roughly 4000 painted pixels.
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                n += image.getPixelAt (x, y) != juce::Colour (0xff141519) ? 1 : 0;
        return n;
    }
};
} // namespace page_snapshots

using page_snapshots::SnapshotFixture;

TEST_F (SnapshotFixture, FilterPageAndGlass)
{
    set ("flt1Model", 0.0f);
    set ("flt1Cutoff", 1200.0f);
    set ("flt1Reso", 0.6f);
    set ("flt2On", 1.0f);
    set ("flt2Model", 1.0f);
    set ("flt2Cutoff", 400.0f);
    set ("fltRouting", 2.0f);
    FilterPage page (*processor);
    face.addAndMakeVisible (page);
    // The glass becomes a child of the face, next to the page, so its bounds below are in face
    // coordinates and scale with the width.
    auto& glass = page.filterGlass();
    face.addAndMakeVisible (glass);

    for (const int width : { 1280, 1920 })
    {
        const float s = (float)width / 1280.0f;
        glass.setBounds (layout::toLocal ({ 64, 144, 528, 528 }, juce::Point<int>(), s));
        page.showFilter (0);
        glass.mouseMove (talvane::test::mouseEvent (glass, glass.pointPosition(), {}));
        const auto image = shoot (page, "filter-svf", width);
        EXPECT_GT (SnapshotFixture::paintedPixels (image, page.getBounds()), 1000);
        EXPECT_GT (SnapshotFixture::paintedPixels (image, glass.getBounds()), 200);

        set ("flt2Model", 4.0f);
        page.showFilter (1);
        shoot (page, "filter-glass", width);
        // Puts the model back so that the 1920 pass starts from the same settings as the 1280 one.
        set ("flt2Model", 1.0f);
    }
}

TEST_F (SnapshotFixture, DrivePageViews)
{
    set ("drvOn", 1.0f);
    set ("drvType", 1.0f);
    set ("drvDrive", 18.0f);
    set ("pEnvAmt", 12.0f);
    set ("clipOn", 1.0f);
    DrivePage page (*processor);
    face.addAndMakeVisible (page);

    for (const int width : { 1280, 1920 })
    {
        auto& tabs = page.viewTabs();
        for (int view = 0; view < 3; ++view)
        {
            tabs.mouseDown (controls_test::press (tabs, tabs.cell (view).getCentre()));
            page.settle();
            // Thirty steps of 16.7, 501 in all, move the page on after the tab press before it is
            // painted.
            for (int i = 0; i < 30; ++i)
                page.advance (16.7f);
            const auto image = shoot (page, "drive-" + juce::String (view), width);
            EXPECT_GT (SnapshotFixture::paintedPixels (image, page.getBounds()), 1000) << view;
        }
    }
}
} // namespace vesk::ui::pages
