/*
 * Exercises saving, listing and loading of user patches on real files in an application data
 * folder set up for each test. Saving takes a processor's state, a name and a tag, and answers
 * with a flag and a message for the user. Loading goes the other way and names the patch after the
 * file. The tests pin the exact messages, the attributes written to the XML, and that a refused
 * save or load leaves the processor's patch name alone. One test saves from two threads at once,
 * because two instances can aim at the same name.
 */
#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/library/UserPresets.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace user_preset_test
{
const char* const kSaved = "Saved under Your sounds.";
const char* const kBadName = "Use a name of up to 80 characters without file-path characters.";
const char* const kExists = "A user patch already has this name. Choose another name.";
} // namespace user_preset_test

using namespace user_preset_test;

// The rows depend on their order: "Warm" is refused only because "  Warm  " was saved just before
// under its trimmed name. 80 characters pass and 81 do not. Of the twelve rows two succeed, which
// is the number of files listed afterwards.
TEST (VeskUserPresets, SaveRowMessages)
{
    // Declared before the processor so that it is destroyed after it, and the folder stays in
    // place for the processor's whole life.
    talvane::test::ScopedAppDataFolder appData;
    VeskAudioProcessor p;
    struct Case
    {
        juce::String name;
        const char* message;
    };
    const Case cases[] = {
        { "", "Enter a patch name." },
        { "   ", "Enter a patch name." },
        { juce::String::repeatedString ("a", 81), kBadName },
        { juce::String::repeatedString ("b", 80), kSaved },
        { "a/b", kBadName },
        { "a:b", kBadName },
        { ".", kBadName },
        { "..", kBadName },
        { "Tab\\Name", kBadName },
        { "  Warm  ", kSaved },
        { "Warm", kExists },
        { "WARM", kExists }, // a name differing only in case is refused here too
    };
    for (const auto& c : cases)
        EXPECT_EQ (vesk::library::saveUserPreset (p, c.name, "Pad").message, c.message) << c.name;

    const auto listed = vesk::library::listUserPresets();
    ASSERT_EQ (listed.size(), 2);
    EXPECT_EQ (listed[1].getFileName(), "Warm.veskpreset");
    // The refused "WARM" came last, so this also shows that a refused save does not rename the
    // current patch.
    EXPECT_EQ (p.parameters.state["patchName"].toString(), "Warm");
}

TEST (VeskUserPresets, FolderThatIsAFileIsNotWritable)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto presets = vesk::library::userPresetFolderCandidates()[0];
    // Only the parent is created. A plain file then takes the place of the preset folder, so the
    // folder cannot be made and the save has to report it.
    presets.getParentDirectory().createDirectory();
    presets.replaceWithText ("not a folder");
    VeskAudioProcessor p;
    EXPECT_EQ (vesk::library::saveUserPreset (p, "Name", "Pad").message, "The user preset folder is not writable.");
}

TEST (VeskUserPresets, SavedFileCarriesTheNamingAttributes)
{
    talvane::test::ScopedAppDataFolder appData;
    VeskAudioProcessor p;
    // A leftover pack name would tie the new user patch to a pack. Saving removes it from the live
    // state as well as from the written tree, and both are checked.
    p.parameters.state.setProperty ("patchPack", "some.pack", nullptr);
    ASSERT_TRUE (vesk::library::saveUserPreset (p, " Dark Air ", "Keys").saved);
    EXPECT_FALSE (p.parameters.state.hasProperty ("patchPack"));

    const auto file = vesk::library::userPresetFolder().getChildFile ("Dark Air.veskpreset");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // Line endings are CRLF on all platforms, not only on Windows.
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VESK");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Dark Air");
    EXPECT_EQ (xml->getStringAttribute ("presetTag"), "Keys");
    EXPECT_EQ (xml->getStringAttribute ("presetType"), "Keys");
    const auto* tree = xml->getChildByName ("PARAMETERS");
    ASSERT_NE (tree, nullptr);
    EXPECT_FALSE (tree->hasAttribute ("patchPack"));

    // The tag is always written, but presetType only for some tags: "Keys" gets both attributes,
    // "Learn" just the tag.
    ASSERT_TRUE (vesk::library::saveUserPreset (p, "Odd", "Learn").saved);
    const auto odd = juce::parseXML (vesk::library::userPresetFolder().getChildFile ("Odd.veskpreset"));
    EXPECT_EQ (odd->getStringAttribute ("presetTag"), "Learn");
    EXPECT_FALSE (odd->hasAttribute ("presetType"));
}

// Two processors save under one name at the same moment, and exactly one may win. The loser must
// get the ordinary "already has this name" message rather than a write error, and no temporary
// file may remain. Twenty rounds give the threads more chances to collide, and one file for each
// round gives the final count of 20.
TEST (VeskUserPresets, RacingSavesPublishOneFile)
{
    talvane::test::ScopedAppDataFolder appData;
    VeskAudioProcessor first, second;
    talvane::test::setValue (first, "flt1Cutoff", 500.0f);
    talvane::test::setValue (second, "flt1Cutoff", 5000.0f);
    for (int round = 0; round < 20; ++round)
    {
        const auto name = "Race " + juce::String (round);
        vesk::library::SaveResult a, b;
        std::thread other ([&] { b = vesk::library::saveUserPreset (second, name, "Pad"); });
        a = vesk::library::saveUserPreset (first, name, "Pad");
        // b is written by the other thread, so it may be read only after the join.
        other.join();
        EXPECT_NE (a.saved, b.saved) << name;
        EXPECT_EQ ((a.saved ? b : a).message, kExists);
        const auto folder = vesk::library::userPresetFolder();
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
    }
    EXPECT_EQ (vesk::library::listUserPresets().size(), 20);
}

TEST (VeskUserPresets, ListingSkipsLeftoversOtherFilesAndFolders)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto folder = vesk::library::userPresetFolder();
    ASSERT_TRUE (folder.isDirectory());
    folder.getChildFile ("b.veskpreset").replaceWithText ("<VESK/>");
    folder.getChildFile ("A.veskpreset").replaceWithText ("<VESK/>");
    // Looks like what an interrupted save leaves behind: the preset extension is inside the name,
    // but the file ends in .tmp, so it must not be listed.
    folder.getChildFile (".Crash.veskpreset.1f2e.tmp").replaceWithText ("<VESK/>");
    folder.getChildFile ("notes.txt").replaceWithText ("x");
    // A folder with the preset extension must be skipped too, so matching on the name alone is not
    // enough.
    folder.getChildFile ("Sub.veskpreset").createDirectory();
    const auto listed = vesk::library::listUserPresets();
    ASSERT_EQ (listed.size(), 2);
    // b was created first, so this order comes from sorting by name and not from creation.
    EXPECT_EQ (listed[0].getFileName(), "A.veskpreset");
    EXPECT_EQ (listed[1].getFileName(), "b.veskpreset");
}

TEST (VeskUserPresets, LoadingRestoresStateUnderTheFileName)
{
    talvane::test::ScopedAppDataFolder appData;
    VeskAudioProcessor source;
    talvane::test::setValue (source, "flt1Cutoff", 700.0f);
    ASSERT_TRUE (vesk::library::saveUserPreset (source, "Warm", "Pad").saved);
    const auto folder = vesk::library::userPresetFolder();
    // The copy still holds "Warm" inside, so the expected "Warm.old" can come only from the file
    // name. Just the last extension is cut off; the dot before "old" stays.
    ASSERT_TRUE (folder.getChildFile ("Warm.veskpreset").copyFileTo (folder.getChildFile ("Warm.old.veskpreset")));

    VeskAudioProcessor p;
    p.parameters.state.setProperty ("patchPack", "a.pack", nullptr);
    ASSERT_TRUE (p.loadUserPresetFile (folder.getChildFile ("Warm.old.veskpreset")));
    EXPECT_EQ (p.parameters.state["patchName"].toString(), "Warm.old");
    EXPECT_FALSE (p.parameters.state.hasProperty ("patchPack"));
    EXPECT_NEAR (talvane::test::getValue (p, "flt1Cutoff"), 700.0f, 0.5f);

    // Another product's state, damaged text and a missing file change nothing.
    VeskAudioProcessor other;
    const auto foreign = folder.getChildFile ("Foreign.veskpreset");
    // Well-formed XML with a parameter id that exists here too. If the root tag were not checked,
    // the cutoff would become 30 instead of staying at its default of 20000.
    foreign.replaceWithText (
        "<?xml version=\"1.0\"?><CAVORN stateVersion=\"2\"><PARAMETERS flt1Cutoff=\"30\"/></CAVORN>");
    const auto damaged = folder.getChildFile ("Damaged.veskpreset");
    damaged.replaceWithText ("<VESK><PARAMETERS");
    for (const auto& file : { foreign, damaged, folder.getChildFile ("Missing.veskpreset") })
    {
        EXPECT_FALSE (other.loadUserPresetFile (file)) << file.getFileName();
        EXPECT_NEAR (talvane::test::getValue (other, "flt1Cutoff"), 20000.0f, 0.5f);
        EXPECT_FALSE (other.parameters.state.hasProperty ("patchName"));
    }
}
