/*
 * Checks when the update notice appears, what it opens and how it is put off. Each test writes the
 * cached answer to the shared settings before opening the editor, and calls reloadCache after a
 * later change so that the shared checker takes up the new values. An editor tick then brings the
 * chip into line.
 */
#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/services/updates/Checker.h"
#include "tests/products/trennic/ui/EditorFixture.h"

#include <cstdlib>

// The update chip and card with primed cache keys; no request is made (TALVANE_NO_UPDATE_CHECK).

using Settings = vantor4::ui::detail::SharedSettingsFile;
using trennic::test::EditorFixture;

namespace
{
void primeCache (const juce::String& latest, const juce::String& page)
{
    auto settings = Settings::instance();
    Settings::setValue (settings, "updates.D6id.latest", latest);
    Settings::setValue (settings, "updates.D6id.page", page);
    // Cleared because the settings are shared, and a version put off by an earlier test would
    // otherwise stay hidden.
    Settings::setValue (settings, "updates.D6id.dismissed", "");
}

// A later check's answer as the checker caches it.
void reloadCache()
{
    auto checker = talvane::updates::Checker::getShared();
    // Configuring again makes the checker read the cached keys. 1.3.2 acts as the running version,
    // and the .invalid domain can never resolve.
    checker->configure ("D6id", "1.3.2", "https://updates.invalid/api/updates");
}
} // namespace

TEST (TrennicUpdateNotice, ShowsANewerVersionUntilPutOffAndAgainForALaterOne)
{
    ::setenv ("TALVANE_NO_UPDATE_CHECK", "1", 1);
    EditorFixture t;
    primeCache ("9.0.0", "https://talvaneaudio.com/trennic/9.0.0");
    auto& e = t.open();
    e.tick();
    auto& notice = e.getUpdateNotice();
    EXPECT_EQ (notice.getLabel(), "UPDATE 9.0.0");
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getRight(), e.getWidth() - 12); // top right corner of the content area
    EXPECT_EQ (notice.getY(), 44 + 12);

    notice.showCard();
    ASSERT_NE (notice.getCard(), nullptr);
    EXPECT_TRUE (notice.getCard()->isVisible());
    juce::StringArray opened;
    notice.openLink = [&] (const juce::URL& url) { opened.add (url.toString (false)); };
    notice.download();
    EXPECT_EQ (opened.joinIntoString ("|"), "https://talvaneaudio.com/trennic/9.0.0");

    notice.later();
    EXPECT_FALSE (notice.isVisible());
    EXPECT_FALSE (notice.getCard()->isVisible());
    // Putting off stores the version itself, so only 9.0.0 is silenced and 9.1.0 shows again
    // below.
    EXPECT_EQ (Settings::getValue (Settings::instance(), "updates.D6id.dismissed", {}), "9.0.0");

    Settings::setValue (Settings::instance(), "updates.D6id.latest", "9.1.0");
    reloadCache();
    e.tick();
    EXPECT_EQ (notice.getLabel(), "UPDATE 9.1.0");
}

TEST (TrennicUpdateNotice, DownloadOpensOnlyHttpsPagesAndTheCurrentVersionShowsNothing)
{
    ::setenv ("TALVANE_NO_UPDATE_CHECK", "1", 1);
    EditorFixture t;
    primeCache ("9.0.0", "http://talvaneaudio.com/plain");
    auto& e = t.open();
    auto& notice = e.getUpdateNotice();
    juce::StringArray opened;
    notice.openLink = [&] (const juce::URL& url) { opened.add (url.toString (false)); };
    notice.download();
    primeCache ("9.0.0", "");
    reloadCache();
    notice.download();
    // Both calls fall back to the downloads page: the first because the cached page is plain http,
    // the second because it is empty.
    EXPECT_EQ (opened.joinIntoString ("|"), juce::String (TRENNIC_DOWNLOADS_PAGE) + "|" + TRENNIC_DOWNLOADS_PAGE);

    // The latest version now equals the running one, so there is nothing to offer.
    primeCache ("1.3.2", "");
    reloadCache();
    e.tick();
    EXPECT_TRUE (notice.getLabel().isEmpty());
    EXPECT_FALSE (notice.isVisible());
}
