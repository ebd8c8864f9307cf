/*
 * Runs the preset store against real files in temporary folders: how a preset name becomes a file
 * name, which files a listing accepts, how a name or path leads back to a file, and what a read
 * reports. The helpers serialize a preset, write it to disk and reduce a listing to its names, so
 * that one comparison covers both content and order. Tests that touch the disk build their own
 * folder and share no files. The last test joins the pieces into the save and rename sequence:
 * find, replace atomically, remove the old path, list again.
 */
#include "shared/services/presets/UserPresetStore.h"
#include "shared/services/presets/AtomicFileReplace.h"
#include "shared/services/presets/PathText.h"
#include "shared/services/presets/PresetFormatLimits.h"
#include "shared/services/presets/PresetTextFormat.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace talvane::presets;
namespace fs = std::filesystem;

using talvane::test::pathOf;

namespace
{
// Parent folders are made first because a stream does not create them. Binary mode keeps line ends
// and byte counts exactly as given, which the CRLF and size limit cases need. The stream is a
// temporary, so the file is flushed and closed before the function returns.
void writeBytes (const std::string& path, const std::string& bytes)
{
    fs::create_directories (fs::path (path).parent_path());
    std::ofstream (path, std::ios::binary) << bytes;
}

std::string presetText (const std::string& product, const std::string& name)
{
    // The single parameter "mix" at 0.5 is what ReadPresetFile later expects to get back. The
    // check is an EXPECT because a fatal ASSERT can only be used in a function that returns void.
    std::string text;
    EXPECT_EQ (serializePreset ({ product, name, { { "mix", 0.5f } }, {} }, text).code, 0);
    return text;
}

void writePreset (const std::string& path, const std::string& product, const std::string& name)
{
    writeBytes (path, presetText (product, name));
}

// Keeps the order of the entries, so comparing the result with a literal list also checks sorting
// and duplicates.
std::vector<std::string> namesOf (const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back (e.name);
    return names;
}
} // namespace

TEST (UserPresetStore, SafeFileName)
{
    // Each row pairs a preset name with the file name stem expected for it, without the extension.
    struct Case
    {
        // Some literals below are split in two because a hex escape takes in every hex digit that
        // follows: "\x01b" would be one character, not a control character and a "b".
        std::string name, stem;
    };
    // Device names get a leading underscore in either letter case, also before an extension, and
    // superscript digits count like plain ones; "com10" and "nul x" are ordinary names. Forbidden
    // characters, control characters and invalid UTF-8 bytes become one underscore each. A first
    // dot is replaced before trailing dots and blanks go, so "..." turns into "_.." and then "_",
    // while " ." is trimmed to nothing and becomes "preset". 96 bytes are kept whole; 100 bytes
    // are cut to 87 plus a 9-byte suffix, 96 again.
    const Case cases[] = {
        { "Warm Hall", "Warm Hall" },
        { "con", "_con" },
        { "CON.txt", "_CON.txt" },
        { "com1.x", "_com1.x" },
        { "com0", "_com0" },
        { "com10", "com10" },
        { "Lpt\xc2\xb2", "_Lpt\xc2\xb2" },
        { "lpt\xc2\xb9.a", "_lpt\xc2\xb9.a" },
        { "lpt\xc2\xb4", "lpt\xc2\xb4" },
        { "prn", "_prn" },
        { "aux.", "_aux" },
        { "nul x", "nul x" },
        { "a:b?c", "a_b_c" },
        { "\"*/:<>?\\|", "_________" },
        { "a\x01"
          "b\x7f"
          "c",
          "a_b_c" },
        { "a\xc2\x85"
          "b",
          "a_b" }, // U+0085
        { "a\xc2\xa0"
          "b",
          "a\xc2\xa0"
          "b" }, // U+00A0 is kept
        { "\xff"
          "a\xc3",
          "_a_" },
        { ".x", "_x" },
        { "..x", "_.x" },
        { ".", "_" },
        { "...", "_" },
        { "a.", "a" },
        { "a. . ", "a" },
        { " .", "preset" },
        { "", "preset" },
        { " lead", " lead" },
        { std::string (96, 'a'), std::string (96, 'a') },
        { std::string (100, 'a'), std::string (87, 'a') + "-615dd705" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (safeFileName (c.name), c.stem) << c.name;
}

TEST (UserPresetStore, SafeFileNameCutKeepsCharactersWhole)
{
    // The cut at byte 87 falls inside the two-byte e-acute at bytes 86..87.
    const auto name = std::string (86, 'a') + "\xc3\xa9" + std::string (20, 'b');
    // Room for the dash, eight hex digits and the terminating null.
    char suffix[10];
    // The checksum is taken over the full name, not the cut one, so long names that differ only
    // after the cut still get different suffixes. The mask keeps the low 32 bits, which "%08x"
    // prints as exactly eight digits.
    std::snprintf (suffix, sizeof suffix, "-%08x", static_cast<unsigned> (presetChecksum (name) & 0xffffffffu));
    // The name has 86 + 2 + 20 = 108 bytes. Keeping 87 would leave the first half of the e-acute,
    // so the whole character goes and 86 letters remain, 95 bytes with the suffix.
    EXPECT_EQ (safeFileName (name), std::string (86, 'a') + suffix);

    // Trailing dots and blanks left by the cut are removed before the suffix.
    const auto dotted = std::string (80, 'a') + std::string (7, '.') + std::string (20, 'b');
    // Of 80 + 7 + 20 = 107 bytes the cut at 87 keeps all seven dots, and trimming them leaves the
    // 80 letters.
    std::snprintf (suffix, sizeof suffix, "-%08x", static_cast<unsigned> (presetChecksum (dotted) & 0xffffffffu));
    EXPECT_EQ (safeFileName (dotted), std::string (80, 'a') + suffix);
    EXPECT_LE (safeFileName (std::string (500, 'x')).size(), kMaxSafeFileNameBytes);
}

TEST (UserPresetStore, PresetExtension)
{
    struct Case
    {
        const char* name;
        bool matches;
    };
    // The extension matches in any letter case but must be the very end of the name and have
    // something before it. A temporary name such as "a.tqpreset.tmp-1-0" therefore never counts as
    // a preset.
    const Case cases[] = {
        { "a.tqpreset", true },    { "X.TQPRESET", true },          { "Warm Hall.TqPreset", true },
        { ".tqpreset", false },    { "a.tqpreset.tmp-1-0", false }, { "a.tqpreset ", false },
        { "a.tqpresex", false },   { "atqpreset", false },          { "", false },
        { "a.veskpreset", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hasPresetExtension (c.name), c.matches) << c.name;
}

TEST (UserPresetStore, EntryOrder)
{
    // Names compare without regard to case first, and bytes settle a tie, so "A" comes before "a".
    // That tie-break has to be in the comparison itself because std::sort does not keep the order
    // of equal elements. The e-acute sorts last since its first byte lies above ASCII.
    std::vector<Entry> entries{ { "b", "" }, { "A", "" }, { "a2", "" }, { "B1", "" }, { "a", "" }, { "\xc3\xa9", "" } };
    std::sort (entries.begin(), entries.end(), entryNameLess);
    EXPECT_EQ (namesOf (entries), (std::vector<std::string>{ "A", "a", "a2", "b", "B1", "\xc3\xa9" }));
}

TEST (UserPresetStore, DefaultFolders)
{
    // Must exist before the folders are asked for and outlive the calls, since the expected path
    // lies inside it.
    talvane::test::ScopedAppDataFolder appData;
    const auto expected = pathOf (appData.get()) + "/Talvane Audio/Presets/Cavorn Reverb";
    EXPECT_EQ (defaultUserPresetFolders ("Cavorn Reverb"), std::vector<std::string>{ expected });
    // 120 bytes is the longest sub-folder name accepted; the refused list starts one byte above
    // it.
    EXPECT_EQ (defaultUserPresetFolders (std::string (120, 's')).size(), 1u);

    // A sub-folder must be one plain path component: not empty, no "." or "..", no separators, no
    // reserved or control characters, and no dot or blank at the end.
    const std::string refused[] = { "",
                                    std::string (121, 's'),
                                    ".",
                                    "..",
                                    "a.",
                                    "a ",
                                    "a/b",
                                    "a\\b",
                                    "a:b",
                                    "a*b",
                                    "a?b",
                                    "a<b",
                                    "a>b",
                                    "a|b",
                                    "a\"b",
                                    "a\x1f",
                                    "a\x7f"
                                    "b" };
    for (const auto& sub : refused)
    {
        EXPECT_TRUE (defaultUserPresetFolders (sub).empty()) << sub;
        // A refused sub-folder gives an empty folder list, and a store built on that must still
        // work and list nothing. The extra parentheses keep the commas inside the braces from
        // being read as macro argument separators.
        EXPECT_TRUE ((UserPresetStore{ "Cvq1", defaultUserPresetFolders (sub) }.list().empty()));
    }
}

TEST (UserPresetStore, ListingFiltersDeduplicatesAndSorts)
{
    talvane::test::TempFolder dir;
    const auto one = pathOf (dir / "one"), two = pathOf (dir / "two");
    fs::create_directories (one);
    fs::create_directories (two);

    // These are the files that should be listed. They are written out of order and in mixed case,
    // and one has its extension in capitals.
    writePreset (one + "/b.tqpreset", "Cvq1", "b");
    writePreset (one + "/A.tqpreset", "Cvq1", "A");
    writePreset (one + "/B1.TQPRESET", "Cvq1", "B1");
    writePreset (one + "/Warm Hall.tqpreset", "Cvq1", "Warm Hall");
    writePreset (two + "/warm hall.tqpreset", "Cvq1", "warm hall"); // same name in other case: first folder wins
    writePreset (two + "/a2.tqpreset", "Cvq1", "a2");

    writePreset (one + "/other.tqpreset", "Brq1", "other");      // another product
    writePreset (one + "/notes.txt", "Cvq1", "notes");           // wrong extension
    writePreset (one + "/.tqpreset", "Cvq1", "bare");            // only the extension
    writePreset (one + "/sub/inner.tqpreset", "Cvq1", "inner");  // sub-folder
    writePreset (one + "/bad\xff.tqpreset", "Cvq1", "bad name"); // file name not UTF-8
    // The next three have a good file name and fail on content alone: nothing at all, a higher
    // format number, and CRLF line ends.
    writeBytes (one + "/empty.tqpreset", "");
    writeBytes (one + "/newer.tqpreset", "TALVANE-PRESET 2\nproduct Cvq1\nname newer\n");
    writeBytes (one + "/crlf.tqpreset", "TALVANE-PRESET 1\r\nproduct Cvq1\r\nname crlf\r\n");
    fs::create_directories (one + "/dir.tqpreset");
    // The link's target is a valid preset of the right product, so only its being a link can keep
    // it off the list.
    writePreset (pathOf (dir / "outside.tqpreset"), "Cvq1", "linked");
    fs::create_symlink (pathOf (dir / "outside.tqpreset"), one + "/link.tqpreset");

    // The missing folder stands between the two real ones to show that it is skipped and does not
    // end the scan.
    const UserPresetStore store{ "Cvq1", { one, pathOf (dir / "missing"), two } };
    const auto entries = store.list();
    EXPECT_EQ (namesOf (entries), (std::vector<std::string>{ "A", "a2", "b", "B1", "Warm Hall" }));
    // Only "a2" may come from the second folder. For the others, rfind from position 0 returning 0
    // means that the path starts with the first folder, which also proves that its "Warm Hall" won
    // over the later "warm hall".
    for (const auto& e : entries)
        if (e.name == "a2")
            EXPECT_EQ (e.file, two + "/a2.tqpreset");
        else
            EXPECT_EQ (e.file.rfind (one + "/", 0), 0u) << e.file;
}

TEST (UserPresetStore, ListingHoldsAtMostOneThousandEntries)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    // One file more than the thousand in the test's name. All are valid and have different names,
    // so only the limit can drop one.
    for (int i = 0; i < 1001; ++i)
    {
        const auto name = "p" + std::to_string (i);
        writePreset (folder + "/" + name + ".tqpreset", "Cvq1", name);
    }
    EXPECT_EQ ((UserPresetStore{ "Cvq1", { folder } }.list().size()), kMaxListedEntries);
}

TEST (UserPresetStore, FindMatchesNamesIgnoringCase)
{
    talvane::test::TempFolder dir;
    const auto one = pathOf (dir / "one"), two = pathOf (dir / "two");
    writePreset (one + "/warm hall.tqpreset", "Cvq1", "warm hall");
    writePreset (two + "/Bright.tqpreset", "Cvq1", "Bright");
    // No name can be read from this content, so find has to fall back on the name it was asked
    // for.
    writeBytes (two + "/Broken.tqpreset", "not a preset");
    // The file name is the safe form of "con", so this row shows that find looks for the sanitized
    // stem and not the raw name.
    writePreset (two + "/_con.tqpreset", "Brq1", "con");
    writePreset (pathOf (dir / "elsewhere.tqpreset"), "Cvq1", "Linked");
    fs::create_symlink (pathOf (dir / "elsewhere.tqpreset"), two + "/Linked.tqpreset");
    fs::create_directories (two + "/Folder.tqpreset");

    const UserPresetStore store{ "Cvq1", { one, two } };
    struct Case
    {
        const char* asked;
        bool found;
        std::string file, name;
    };
    // The returned name comes from the preset when it can be read, so "  WARM HALL " gives "warm
    // hall". Blanks around the asked name are ignored. Links and folders do not count as found
    // even when their names match.
    const Case cases[] = {
        { "Warm Hall", true, one + "/warm hall.tqpreset", "warm hall" }, // the existing file, in its own case
        { "  WARM HALL ", true, one + "/warm hall.tqpreset", "warm hall" },
        { "Bright", true, two + "/Bright.tqpreset", "Bright" },
        { "broken", true, two + "/Broken.tqpreset", "broken" }, // damaged: the asked name, trimmed
        { "con", true, two + "/_con.tqpreset", "con" },         // another product's file still counts
        { "Linked", false, "", "" },
        { "Folder", false, "", "" },
        { "Nothing", false, "", "" },
        { "", false, "", "" },
    };
    for (const auto& c : cases)
    {
        // A fresh entry for each row, so a result cannot carry over from the row before.
        Entry e;
        EXPECT_EQ (store.find (c.asked, e), c.found) << c.asked;
        if (c.found)
        {
            EXPECT_EQ (e.file, c.file) << c.asked;
            EXPECT_EQ (e.name, c.name) << c.asked;
        }
    }
}

TEST (UserPresetStore, FindPrefersTheExactFileName)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    // Needs a file system that tells upper from lower case; otherwise the second write would
    // replace the first file.
    writePreset (folder + "/a.tqpreset", "Cvq1", "a");
    writePreset (folder + "/A.tqpreset", "Cvq1", "A");
    Entry e;
    // Both files match when case is ignored. Asking for each spelling in turn shows that the exact
    // one is preferred, whatever order the folder is read in.
    ASSERT_TRUE ((UserPresetStore{ "Cvq1", { folder } }.find ("A", e)));
    EXPECT_EQ (e.file, folder + "/A.tqpreset");
    ASSERT_TRUE ((UserPresetStore{ "Cvq1", { folder } }.find ("a", e)));
    EXPECT_EQ (e.file, folder + "/a.tqpreset");
}

TEST (UserPresetStore, CheckEntryFile)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir / "presets");
    writePreset (folder + "/Good.tqpreset", "Cvq1", "Good");
    writePreset (folder + "/sub/Inner.tqpreset", "Cvq1", "Inner");
    writePreset (folder + "/.tqpreset", "Cvq1", "bare");
    writePreset (folder + "/notes.txt", "Cvq1", "notes");
    writePreset (pathOf (dir / "Outside.tqpreset"), "Cvq1", "Outside");
    fs::create_symlink (pathOf (dir / "Outside.tqpreset"), folder + "/Link.tqpreset");
    fs::create_directories (folder + "/Dir.tqpreset");
    // A link whose name differs from the folder only in case gives a path that does reach
    // Good.tqpreset. It must still be refused, because folder paths are compared with case.
    const auto upper = pathOf (dir / "PRESETS");
    fs::create_symlink (folder, upper); // same folder, other letter case

    // The folder is given with a doubled separator and a "." part, so the comparison has to
    // normalize the store's side as well as the caller's.
    const UserPresetStore store{ "Cvq1", { pathOf (dir / "missing"), folder + "//./" } };
    struct Case
    {
        std::string file;
        bool accepted;
    };
    // Extra separators and "." parts are harmless and accepted. A ".." is refused even where it
    // resolves to an existing preset, and so is a file in a sub-folder: an entry must sit directly
    // in one of the store's folders.
    const Case cases[] = {
        { folder + "/Good.tqpreset", true },
        { folder + "/./Good.tqpreset", true },
        { folder + "//Good.tqpreset", true },
        { folder + "/sub/../Good.tqpreset", false },
        { folder + "/sub\\..\\Good.tqpreset", false },
        { folder + "/sub/Inner.tqpreset", false },
        { upper + "/Good.tqpreset", false },
        { folder + "/.tqpreset", false },
        { folder + "/notes.txt", false },
        { folder + "/Link.tqpreset", false },
        { folder + "/Dir.tqpreset", false },
        { folder + "/Gone.tqpreset", false },
        { folder + "/", false },
        { "Good.tqpreset", false },
        { "", false },
        { folder + "/Good\xff.tqpreset", false },
    };
    for (const auto& c : cases)
    {
        // Starts with other text so that an accepted row passes only if the call really sets the
        // path.
        std::wstring path = L"stale";
        EXPECT_EQ (store.checkEntryFile (c.file, path), c.accepted) << c.file;
        if (c.accepted)
        {
            // The path comes back in the caller's spelling, with any "/./" or "//" still in it,
            // not in normalized form.
            EXPECT_EQ (talvane::detail::wideToUtf8 (path), c.file);
        }
    }
}

TEST (UserPresetStore, ReadPresetFile)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    writeBytes (folder + "/Good.tqpreset", presetText ("Cvq1", "Good"));
    writeBytes (folder + "/Other.tqpreset", presetText ("Brq1", "Other"));
    // A single extra byte after a complete preset is enough to make it damaged.
    writeBytes (folder + "/Damaged.tqpreset", presetText ("Cvq1", "Damaged") + "x");
    writeBytes (folder + "/Newer.tqpreset", "TALVANE-PRESET 3\n");
    // One byte above the limit is refused for its size. Exactly at the limit the file passes the
    // size check and fails as text instead, so the limit itself is still allowed.
    writeBytes (folder + "/Big.tqpreset", std::string (kMaxFileBytes + 1, 'x'));
    writeBytes (folder + "/Limit.tqpreset", std::string (kMaxFileBytes, 'x'));

    const UserPresetStore store{ "Cvq1", { folder } };
    struct Case
    {
        std::string file;
        int code;
        std::string message;
    };
    // The codes tell the stages apart: 6 for a path the store does not accept, 7 for size, 8 for
    // content, 9 for the product and 10 for the format number. A missing file and a path outside
    // the folders give the same answer.
    const Case cases[] = {
        { folder + "/Big.tqpreset", 7, "That file is too large to be a preset." },
        { folder + "/Limit.tqpreset", 8, "This is not a Talvane preset." },
        { folder + "/Gone.tqpreset", 6, "That is not one of this plugin's presets." },
        { pathOf (dir / "sub/Good.tqpreset"), 6, "That is not one of this plugin's presets." },
        { folder + "/Other.tqpreset", 9, "This preset belongs to a different plugin." },
        { folder + "/Damaged.tqpreset", 8, "The preset file is damaged." },
        { folder + "/Newer.tqpreset", 10, "This preset was saved by a newer version of the plugin." },
    };
    for (const auto& c : cases)
    {
        // Filled beforehand so that the checks below prove a failed read clears the name and
        // parameters and leaves no old preset behind.
        Preset out{ "stale", "stale", { { "a", 1.0f } }, {} };
        const auto s = readPresetFile (store, c.file, out);
        EXPECT_EQ (s.code, c.code) << c.file;
        EXPECT_EQ (s.message, c.message) << c.file;
        EXPECT_TRUE (out.name.empty() && out.params.empty()) << c.file;
    }

    Preset out;
    ASSERT_EQ (readPresetFile (store, folder + "/Good.tqpreset", out).code, 0);
    EXPECT_EQ (out.product, "Cvq1");
    EXPECT_EQ (out.name, "Good");
    ASSERT_EQ (out.params.size(), 1u);
    // 0.5 has an exact binary form, so plain equality holds after the trip through text.
    EXPECT_EQ (out.params[0].value, 0.5f);
}

TEST (UserPresetStore, ReadFileHeadReadsAtMostTheHead)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    // Longer than the head, so the read has to stop at kFileHeadBytes and not at the end of the
    // file.
    writeBytes (folder + "/long", std::string (5000, 'h'));
    writeBytes (folder + "/empty", "");

    const auto wide = [] (const std::string& s)
    {
        std::wstring w;
        EXPECT_TRUE (talvane::detail::utf8ToWide (s, w));
        return w;
    };
    std::string head;
    EXPECT_TRUE (readFileHead (wide (folder + "/long"), head));
    EXPECT_EQ (head, std::string (kFileHeadBytes, 'h'));
    // The head still holds text from the first read, so only the return value is checked. An empty
    // file counts as a failure, just like a folder.
    EXPECT_FALSE (readFileHead (wide (folder + "/empty"), head));
    EXPECT_FALSE (readFileHead (wide (folder), head));
}

TEST (UserPresetStore, FolderToShow)
{
    talvane::test::TempFolder dir;
    const auto real = pathOf (dir / "real"), link = pathOf (dir / "link"), missing = pathOf (dir / "missing");
    fs::create_directories (real);
    fs::create_directory_symlink (real, link);

    // The first real folder wins; the missing one and the link before it are passed over.
    EXPECT_EQ ((UserPresetStore{ "P", { missing, link, real } }.folderToShow()), real);
    // With no real folder to show, the first configured path is returned although it does not
    // exist. With no folders at all the result is empty.
    EXPECT_EQ ((UserPresetStore{ "P", { missing, link } }.folderToShow()), missing);
    EXPECT_EQ ((UserPresetStore{ "P", {} }.folderToShow()), "");
}

// Saving over, and renaming to, a name that differs only in letter case must
// leave one file: the store hands back the file that already holds the name.
TEST (UserPresetStore, CaseOnlyNamesShareOneFile)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    const UserPresetStore store{ "Cvq1", { folder } };
    writePreset (folder + "/warm hall.tqpreset", "Cvq1", "warm hall");

    // Save "Warm Hall" over it: find reports the existing file, which is replaced.
    Entry existing;
    ASSERT_TRUE (store.find ("Warm Hall", existing));
    EXPECT_EQ (existing.name, "warm hall");
    // Writing to the path that find returned keeps the old file name while the name inside
    // changes. The listing then shows "Warm Hall" from a file still called "warm hall.tqpreset".
    ASSERT_TRUE (talvane::detail::replaceFileAtomically (existing.file, presetText ("Cvq1", "Warm Hall")));
    // Fatal, because the next lines index the first element.
    ASSERT_EQ (store.list().size(), 1u);
    EXPECT_EQ (store.list()[0].name, "Warm Hall");
    EXPECT_EQ (store.list()[0].file, folder + "/warm hall.tqpreset");

    // Rename to "WARM HALL": write the new file name, then drop the old path.
    std::wstring folderWide, target;
    ASSERT_TRUE (talvane::detail::utf8ToWide (folder, folderWide));
    ASSERT_TRUE (talvane::detail::childPathUtf8 (folderWide, safeFileName ("WARM HALL") + ".tqpreset", target));
    const auto targetPath = talvane::detail::wideToUtf8 (target);
    ASSERT_TRUE (talvane::detail::replaceFileAtomically (targetPath, presetText ("Cvq1", "WARM HALL")));
    // The new file is complete before the old one goes, so a preset exists at every moment. The
    // comparison matters when both names are spelled alike: removing the old path would then
    // delete the file just written.
    if (targetPath != existing.file)
        fs::remove (existing.file);

    const auto entries = store.list();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].name, "WARM HALL");
    EXPECT_EQ (entries[0].file, folder + "/WARM HALL.tqpreset");
    // Counts the directory itself, because list() merges names that differ only in case and would
    // hide a second file.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator (folder))
        ++files;
    EXPECT_EQ (files, 1u);
}
