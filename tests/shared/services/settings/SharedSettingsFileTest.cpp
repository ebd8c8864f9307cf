/*
 * Checks the settings file shared by its holders through real XML on disk: defaults, immediate
 * writes, one common object, the all-users fallback and use from several threads. Each test that
 * opens it first redirects the application data folder, then takes a handle from instance().
 * Handles are declared after that folder and so are released before it, which lets the next test
 * start with a new object that reads its own file. Written values are verified by parsing the file
 * directly and not through the object under test.
 */
#include "shared/services/settings/SharedSettingsFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using vantor4::ui::detail::SharedSettingsFile;

namespace
{
// Builds the same relative path under whichever root is given, so it serves the user's folder and
// the all-users folder alike.
juce::File settingsFileIn (const juce::File& appData)
{
    return appData.getChildFile ("Talvane Audio").getChildFile ("TalvaneUI.settings");
}

// Points the all-users configuration folder at a temp folder while alive.
class ScopedAllUsersFolder
{
public:
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv. An empty optional means that the variable was not set, which differs from
    // being set to empty text.
    ScopedAllUsersFolder()
    {
        if (const char* v = std::getenv ("XDG_CONFIG_DIRS"))
            previous = v;
        ::setenv ("XDG_CONFIG_DIRS", temp.get().getFullPathName().toRawUTF8(), 1);
    }

    // Runs before the members are destroyed, so the variable stops pointing at the temp folder
    // before that folder goes away.
    ~ScopedAllUsersFolder()
    {
        if (previous.has_value())
            ::setenv ("XDG_CONFIG_DIRS", previous->c_str(), 1);
        else
            ::unsetenv ("XDG_CONFIG_DIRS");
    }

    // Call this before the first instance() of a test, since an object that already exists does
    // not read the files again.
    void write (const juce::String& xml) const
    {
        const auto f = settingsFileIn (temp.get());
        f.getParentDirectory().createDirectory();
        f.replaceWithText (xml);
    }

private:
    talvane::test::TempFolder temp;
    std::optional<std::string> previous;
};

// Reads the file without going through the settings object. The two markers separate a file that
// is missing or cannot be parsed from a key that is not in it.
juce::String storedValue (const juce::File& file, const juce::String& key)
{
    const auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return "<no file>";
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == key)
            return e->getStringAttribute ("val");
    return "<absent>";
}
} // namespace

TEST (SharedSettingsFile, FreshMachineGivesTheDefaults)
{
    talvane::test::ScopedAppDataFolder appData;
    // Declared after the folder, so it is destroyed first and the object never outlives the place
    // it reads from.
    const auto file = SharedSettingsFile::instance();

    EXPECT_TRUE (SharedSettingsFile::getBool (file, "showTooltips", true));
    EXPECT_TRUE (SharedSettingsFile::getBool (file, "checkForUpdates", true));
    EXPECT_FALSE (vantor4::ui::reduceVisualEffectsEnabled (file));
    EXPECT_EQ (SharedSettingsFile::getValue (file, "updates.cavorn.checkedAt", "0").getLargeIntValue(), 0);
    EXPECT_EQ (SharedSettingsFile::getValue (file, "updates.cavorn.latest", {}), "");
    EXPECT_FALSE (settingsFileIn (appData.get()).exists()); // reading creates nothing
}

TEST (SharedSettingsFile, NullHandleReadsDefaultsAndIgnoresWrites)
{
    const std::shared_ptr<SharedSettingsFile> none;
    EXPECT_TRUE (SharedSettingsFile::getBool (none, "showTooltips", true));
    EXPECT_EQ (SharedSettingsFile::getValue (none, "x", "d"), "d");
    SharedSettingsFile::setValue (none, "x", "v"); // must not crash
}

TEST (SharedSettingsFile, EveryWriteReachesTheDiskAtOnceAsXml)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto file = SharedSettingsFile::instance();
    const auto onDisk = settingsFileIn (appData.get());

    // Booleans are stored as "1" and "0". The file is inspected right after each call, with no
    // flush and while the handle is still held.
    SharedSettingsFile::setValue (file, "reduceVisualEffects", true);
    ASSERT_TRUE (onDisk.existsAsFile());
    EXPECT_EQ (storedValue (onDisk, "reduceVisualEffects"), "1");

    SharedSettingsFile::setValue (file, "showTooltips", false);
    EXPECT_EQ (storedValue (onDisk, "showTooltips"), "0");

    // This number does not fit in 32 bits, so the cast picks the 64-bit string conversion.
    SharedSettingsFile::setValue (file, "updates.cavorn.checkedAt", juce::String ((juce::int64)1765432109876));
    EXPECT_EQ (storedValue (onDisk, "updates.cavorn.checkedAt"), "1765432109876");
    EXPECT_TRUE (vantor4::ui::reduceVisualEffectsEnabled (file));
}

TEST (SharedSettingsFile, KeysAreCaseSensitive)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto file = SharedSettingsFile::instance();

    // The stored value is the opposite of the default used in the checks, so the result shows
    // whether the key matched: "showTooltips" gives the default true, "ShowTooltips" the stored
    // false.
    SharedSettingsFile::setValue (file, "ShowTooltips", false);
    EXPECT_TRUE (SharedSettingsFile::getBool (file, "showTooltips", true));
    EXPECT_FALSE (SharedSettingsFile::getBool (file, "ShowTooltips", true));

    SharedSettingsFile::setValue (file, "showtooltips", "0");
    EXPECT_TRUE (SharedSettingsFile::getBool (file, "showTooltips", true));
}

TEST (SharedSettingsFile, HoldersShareOneObjectAndAFreshOneReadsTheFileAgain)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto onDisk = settingsFileIn (appData.get());

    auto first = SharedSettingsFile::instance();
    auto second = SharedSettingsFile::instance();
    EXPECT_EQ (first, second);
    SharedSettingsFile::setValue (first, "showTooltips", false);

    // A weak pointer does not keep the object alive. Once both handles are reset it must have
    // expired, which shows that the registry holds no owning reference of its own.
    std::weak_ptr<SharedSettingsFile> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE (watch.expired());

    // Another process saves meanwhile; only a new object sees it.
    onDisk.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                            "  <VALUE name=\"showTooltips\" val=\"1\"/>\n"
                            "  <VALUE name=\"reduceVisualEffects\" val=\"1\"/>\n</PROPERTIES>\n");

    const auto third = SharedSettingsFile::instance();
    // The default is the opposite of what the file says, so true can only come from the new text.
    EXPECT_TRUE (SharedSettingsFile::getBool (third, "showTooltips", false));
    EXPECT_TRUE (vantor4::ui::reduceVisualEffectsEnabled (third));
}

TEST (SharedSettingsFile, UserFileOverridesTheAllUsersFileWhichIsOnlyAFallback)
{
    talvane::test::ScopedAppDataFolder appData;
    ScopedAllUsersFolder allUsers;
    allUsers.write ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                    "  <VALUE name=\"showTooltips\" val=\"1\"/>\n"
                    "  <VALUE name=\"reduceVisualEffects\" val=\"1\"/>\n</PROPERTIES>\n");
    const auto onDisk = settingsFileIn (appData.get());
    onDisk.getParentDirectory().createDirectory();
    // Holds only showTooltips, and with the opposite value, so the other keys have to be looked up
    // further down.
    onDisk.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                            "  <VALUE name=\"showTooltips\" val=\"0\"/>\n</PROPERTIES>\n");

    const auto file = SharedSettingsFile::instance();
    // The three reads cover the three levels: the user's 0 beats the all-users 1,
    // reduceVisualEffects comes from the all-users file, and checkForUpdates is in neither and
    // takes the default.
    EXPECT_FALSE (SharedSettingsFile::getBool (file, "showTooltips", true));
    EXPECT_TRUE (vantor4::ui::reduceVisualEffectsEnabled (file));
    EXPECT_TRUE (SharedSettingsFile::getBool (file, "checkForUpdates", true));

    // Writes go to the user file only.
    SharedSettingsFile::setValue (file, "checkForUpdates", false);
    EXPECT_EQ (storedValue (onDisk, "checkForUpdates"), "0");
    // A save must not copy fallback values into the user's file, or later changes to the all-users
    // file would no longer have any effect there.
    EXPECT_EQ (storedValue (onDisk, "reduceVisualEffects"), "<absent>");
}

TEST (SharedSettingsFile, DamagedFileReadsAsDefaults)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto onDisk = settingsFileIn (appData.get());
    onDisk.getParentDirectory().createDirectory();
    // Cut off inside the element. The 0 is readable as text, but a file that does not parse as a
    // whole must not supply single values.
    onDisk.replaceWithText ("<PROPERTIES><VALUE name=\"showTooltips\" val=\"0\"");

    const auto file = SharedSettingsFile::instance();
    EXPECT_TRUE (SharedSettingsFile::getBool (file, "showTooltips", true));
    EXPECT_FALSE (vantor4::ui::reduceVisualEffectsEnabled (file));
}

TEST (SharedSettingsFile, ConcurrentFirstUseFromManyThreadsGivesOneObject)
{
    talvane::test::ScopedAppDataFolder appData;
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread writes only its own slot and the vector never
    // reallocates. That is why it needs no lock.
    std::vector<std::shared_ptr<SharedSettingsFile>> got (kThreads);
    std::vector<std::thread> threads;

    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back (
            [&got, i]
            {
                got[(size_t)i] = SharedSettingsFile::instance();
                SharedSettingsFile::setValue (got[(size_t)i], ("k" + juce::String (i)).toRawUTF8(), i);
            });
    // The slots and the file may be read only after every thread has finished.
    for (auto& t : threads)
        t.join();

    for (const auto& p : got)
        EXPECT_EQ (p, got[0]);
    // Every thread saved a key of its own. All eight must be in the file, so no save may have
    // overwritten another's value.
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ (storedValue (settingsFileIn (appData.get()), "k" + juce::String (i)), juce::String (i));
}
