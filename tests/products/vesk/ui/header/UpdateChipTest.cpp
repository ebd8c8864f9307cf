/*
 * Writes an update answer straight into the shared settings and lets the checker read it, then
 * follows the chip through showing, its card, the download and the dismissal. The chip belongs to
 * a header bar on a face, which also becomes the parent of the card. The steps build on each
 * other, so their order matters: the card must be open before later can be seen to hide it.
 */
#include "products/vesk/ui/frame/UpdateChip.h"
#include "products/vesk/ProductIdentity.h"
#include "products/vesk/ui/frame/HeaderBar.h"
#include "products/vesk/ui/frame/TuningTag.h"
#include "shared/services/settings/SharedSettingsFile.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

#include <cstdlib>

// The header's update chip on primed checker cache keys (no request is made):
// shown for a newer version not put off, opening only an https release page.

namespace vesk::ui::frame
{
namespace update_chip_test
{
using Settings = vantor4::ui::detail::SharedSettingsFile;

// Builds the settings key from the prefix, the plugin code and the name, joined with dots.
juce::String key (const char* name)
{
    return juce::String ("updates.") + vesk::productIdentity.pluginCode + "." + name;
}

// The three values must be written before configure, which reads them. Clearing dismissed brings
// the update back after an earlier dismissal.
void prime (const juce::String& latest, const juce::String& page)
{
    auto settings = Settings::instance();
    Settings::setValue (settings, key ("latest"), latest);
    Settings::setValue (settings, key ("page"), page);
    Settings::setValue (settings, key ("dismissed"), "");
    // The checker reads its cache when configured.
    talvane::updates::Checker::getShared()->configure (vesk::productIdentity.pluginCode, vesk::productIdentity.version,
                                                       "https://updates.invalid/api");
}
} // namespace update_chip_test

using namespace update_chip_test;

TEST (VeskUpdateChip, ShowsANewerVersionAndOpensOnlyItsHttpsPage)
{
    ::setenv ("TALVANE_NO_UPDATE_CHECK", "1", 1);
    std::unique_ptr<VeskAudioProcessor> processor{ static_cast<VeskAudioProcessor*> (vesk::createProcessor()) };
    controls_test::Face face;
    face.setSize (1280, 860);
    TuningTag tag (*processor);
    HeaderBar header (tag);
    face.addAndMakeVisible (header);
    header.setBounds (0, 0, 1280, 48);
    auto& chip = header.getUpdateChip();

    prime ("99.0.0", "https://talvaneaudio.com/vesk/99.0.0");
    chip.refresh();
    EXPECT_EQ (chip.getLabel(), "UPDATE 99.0.0");
    EXPECT_TRUE (chip.isVisible());
    // Between the Library and Options keys, clear of both.
    EXPECT_GT (chip.getX(), header.libraryKey.getRight());
    EXPECT_LT (chip.getRight(), header.optionsKey.getX());

    chip.showCard();
    ASSERT_NE (chip.getCard(), nullptr);
    EXPECT_EQ (chip.getCard()->getParentComponent(), &face); // over the plate, not clipped by the header
    EXPECT_GE (chip.getCard()->getY(), 48);
    {
        face.setSize (1280, 200);
        const auto image = face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f);
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-header-snapshots");
        folder.createDirectory();
        juce::FileOutputStream out (folder.getChildFile ("update-card-1280.png"));
        // The file may remain from an earlier run and the stream then starts at its end, so it is
        // rewound and cut to nothing before writing.
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
    juce::StringArray opened;
    // Replaces the opening of a link with a list, so no browser starts and each opened address can
    // be counted.
    chip.openLink = [&] (const juce::URL& url) { opened.add (url.toString (false)); };
    // Three downloads, for an https page, an http page and no page at all; only the first may add
    // to the list.
    chip.download();
    prime ("99.0.0", "http://talvaneaudio.com/plain");
    chip.download();
    prime ("99.0.0", "");
    chip.download();
    EXPECT_EQ (opened.joinIntoString ("|"), "https://talvaneaudio.com/vesk/99.0.0");
    EXPECT_EQ (chip.downloadPage(), "");

    // Hides both chip and card but keeps the card object, and records the dismissal where the
    // checker's state reads it.
    chip.later();
    EXPECT_FALSE (chip.isVisible());
    EXPECT_FALSE (chip.getCard()->isVisible());
    EXPECT_EQ (vantor4::ui::updateStateOf (talvane::updates::Checker::getShared().get()).dismissed, true);

    // The latest version is now the product's own. As prime has cleared the dismissal, the chip
    // stays hidden for want of a newer version, not because it was put off.
    prime (vesk::productIdentity.version, "");
    chip.refresh();
    EXPECT_TRUE (chip.getLabel().isEmpty());
    EXPECT_FALSE (chip.isVisible());
    EXPECT_FALSE (vantor4::ui::updateStateOf (nullptr).available);
}
} // namespace vesk::ui::frame
