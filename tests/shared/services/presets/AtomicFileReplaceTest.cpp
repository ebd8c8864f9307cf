/*
 * Tests replacing a file's content in one step: the new bytes go to a uniquely named sibling,
 * which is then renamed over the target. A refused rename is retried with growing waits; after
 * that the old file is moved aside to a backup, the new one moved in, and the backup moved back if
 * that fails. ScriptedRenames makes chosen renames fail and records each attempt and wait, so
 * these paths can be checked by call number. Most tests also list the folder, as no temporary or
 * backup file may be left behind.
 */
#include "shared/services/presets/AtomicFileReplace.h"
#include "shared/platform/Platform.h"
#include "shared/services/presets/PathText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

using talvane::test::pathOf;

namespace
{
// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so this alone cannot tell a missing file from an empty one.
std::string readAll (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sorted because directory iteration has no fixed order. Subfolders are listed too, so a leftover
// of either kind shows up.
std::vector<std::string> namesIn (const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator (folder))
        names.push_back (e.path().filename().string());
    std::sort (names.begin(), names.end());
    return names;
}

juce::File fileOf (const std::wstring& path)
{
    return juce::File (juce::String::fromUTF8 (talvane::detail::wideToUtf8 (path).c_str()));
}

bool realRename (const std::wstring& from, const std::wstring& to, bool replaceExisting)
{
    return replaceExisting ? talvane::platform::renameReplacing (fileOf (from), fileOf (to))
                           : talvane::platform::renameNoReplace (fileOf (from), fileOf (to));
}

// Routes the replace's renames through a script: the first `failures` renames
// fail, later ones run for real unless `failAfter` refuses them by position.
struct ScriptedRenames
{
    int failures = 0;
    // Sees the zero-based call number, and only for calls that `failures` has not already refused.
    std::function<bool (int call, const std::wstring& from, const std::wstring& to)> failAfter;

    std::vector<std::pair<std::string, std::string>> calls;
    std::vector<int> waits;
    talvane::detail::ReplaceFileSeams seams;

    // Installs a pointer to this object's own seams, and the lambdas capture `this`. The object
    // must therefore stay where it is, uncopied, until its destructor takes the seams out again.
    ScriptedRenames()
    {
        seams.rename = [this] (const std::wstring& from, const std::wstring& to, bool replaceExisting)
        {
            // Taken before the call is recorded, so numbering starts at 0. Refused calls are
            // recorded as well and use up a number.
            const int call = static_cast<int> (calls.size());
            calls.emplace_back (talvane::detail::wideToUtf8 (from), talvane::detail::wideToUtf8 (to));
            if (call < failures || (failAfter && failAfter (call, from, to)))
                return false;
            return realRename (from, to, replaceExisting);
        };
        // Only notes the wait and returns at once, so the full retry sequence costs the tests no
        // time.
        seams.sleep = [this] (int ms) { waits.push_back (ms); };
        talvane::detail::setReplaceFileSeams (&seams);
    }

    // The seams must be taken out before the members they point to are destroyed, or the next
    // replace would use a dead object.
    ~ScriptedRenames() { talvane::detail::setReplaceFileSeams (nullptr); }
};

// One wait after each of the first five refused renames, doubling each time. With the sixth
// attempt the plain rename is given up.
const std::vector<int> allWaits{ 15, 30, 60, 120, 240 };
} // namespace

TEST (AtomicFileReplace, WritesNewAndReplacesExistingLeavingOnlyTheTarget)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    const auto target = folder + "/Warm Hall.tqpreset";

    ASSERT_TRUE (talvane::detail::replaceFileAtomically (target, "first"));
    EXPECT_EQ (readAll (target), "first");
    // The explicit length of 7 keeps the zero byte and what follows it; a plain literal would stop
    // after "se".
    ASSERT_TRUE (talvane::detail::replaceFileAtomically (target, std::string ("se\0cond", 7)));
    EXPECT_EQ (readAll (target), std::string ("se\0cond", 7));
    EXPECT_EQ (namesIn (folder), std::vector<std::string>{ "Warm Hall.tqpreset" });

    ASSERT_TRUE (talvane::detail::replaceFileAtomically (target, ""));
    // Empty content must leave an empty file, not remove the target. readAll could not show the
    // difference.
    EXPECT_TRUE (fs::is_regular_file (target));
    EXPECT_EQ (fs::file_size (target), 0u);
    EXPECT_EQ (namesIn (folder), std::vector<std::string>{ "Warm Hall.tqpreset" });
}

// None of the three folders above the target exists, so they have to be created before the sibling
// can be written.
TEST (AtomicFileReplace, CreatesMissingFolders)
{
    talvane::test::TempFolder dir;
    const auto target = pathOf (dir.get()) + "/Talvane Audio/Presets/Cavorn Reverb/a.tqpreset";
    ASSERT_TRUE (talvane::detail::replaceFileAtomically (target, "x"));
    EXPECT_EQ (readAll (target), "x");
}

TEST (AtomicFileReplace, RefusesDirectoriesAndBadPathsWithoutCreatingAnything)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    fs::create_directories (folder + "/target.tqpreset");

    EXPECT_FALSE (talvane::detail::replaceFileAtomically (folder + "/target.tqpreset", "x"));
    EXPECT_TRUE (fs::is_empty (folder + "/target.tqpreset"));
    // The byte 0xff never occurs in valid UTF-8, so this path cannot be converted and has to be
    // refused.
    EXPECT_FALSE (talvane::detail::replaceFileAtomically (folder + "/bad\xff.tqpreset", "x"));
    EXPECT_FALSE (talvane::detail::replaceFileAtomically ("", "x"));
    EXPECT_EQ (namesIn (folder), std::vector<std::string>{ "target.tqpreset" });
}

TEST (AtomicFileReplace, ReplacesALinkRatherThanItsTarget)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line.
    std::ofstream (folder + "/real") << "real";
    fs::create_symlink (folder + "/real", folder + "/link.tqpreset");

    ASSERT_TRUE (talvane::detail::replaceFileAtomically (folder + "/link.tqpreset", "new"));
    // symlink_status does not follow links, so this shows that the link itself has become a
    // regular file.
    EXPECT_TRUE (fs::is_regular_file (fs::symlink_status (folder + "/link.tqpreset")));
    EXPECT_EQ (readAll (folder + "/link.tqpreset"), "new");
    EXPECT_EQ (readAll (folder + "/real"), "real");
}

TEST (AtomicFileReplace, TemporarySiblingIsNamedAfterTheTarget)
{
    talvane::test::TempFolder dir;
    const auto target = pathOf (dir.get()) + "/Warm Hall.tqpreset";
    ScriptedRenames script;
    // The script refuses nothing here. It is used only to see the names that are passed to the
    // rename.
    ASSERT_TRUE (talvane::detail::replaceFileAtomically (target, "x"));
    ASSERT_EQ (script.calls.size(), 1u);

    const auto prefix = target + ".tmp-" + std::to_string (talvane::platform::currentProcessId()) + "-";
    const auto& from = script.calls[0].first;
    // rfind with position 0 can match only at the start, so this checks for the prefix: the
    // target's full name, the process ID and a dash. Only digits may follow.
    ASSERT_EQ (from.rfind (prefix, 0), 0u) << from;
    EXPECT_FALSE (from.substr (prefix.size()).empty());
    EXPECT_EQ (from.find_first_not_of ("0123456789", prefix.size()), std::string::npos) << from;
    EXPECT_EQ (script.calls[0].second, target);
}

TEST (AtomicFileReplace, RetriesTheRenameWithGrowingWaits)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    const auto target = folder + "/a.tqpreset";
    std::ofstream (target) << "old";

    ScriptedRenames script;
    // Calls 0, 1 and 2 are refused and call 3 succeeds, which gives three waits and four calls.
    script.failures = 3;
    ASSERT_TRUE (talvane::detail::replaceFileAtomically (target, "new"));
    EXPECT_EQ (script.waits, (std::vector<int>{ 15, 30, 60 }));
    EXPECT_EQ (script.calls.size(), 4u);
    EXPECT_EQ (readAll (target), "new");
    EXPECT_EQ (namesIn (folder), std::vector<std::string>{ "a.tqpreset" });
}

TEST (AtomicFileReplace, BackupPathReplacesATargetThatRefusesTheRename)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    const auto target = folder + "/a.tqpreset";
    std::ofstream (target) << "old";

    ScriptedRenames script;
    // Refuses the first attempt and all five retries, so call 6 is the first one of the backup
    // path.
    script.failures = 6;
    ASSERT_TRUE (talvane::detail::replaceFileAtomically (target, "new"));
    EXPECT_EQ (script.waits, allWaits);
    ASSERT_EQ (script.calls.size(), 8u);
    EXPECT_EQ (script.calls[6].first, target); // moved aside ...
    EXPECT_NE (script.calls[6].second.find ("a.tqpreset.bak-"), std::string::npos);
    EXPECT_EQ (script.calls[7].second, target); // ... then replaced
    EXPECT_EQ (readAll (target), "new");
    // The backup is deleted once the new file is in place.
    EXPECT_EQ (namesIn (folder), std::vector<std::string>{ "a.tqpreset" });
}

// Breaks the backup path at two different steps. Either way the call reports failure and the
// target still holds its old content, with no sibling left.
TEST (AtomicFileReplace, FailuresKeepTheOldContent)
{
    struct Case
    {
        const char* what;
        std::vector<int> alsoFailing; // renames after the six refused attempts that fail too
        int expectedCalls;
    };
    // Six refused attempts come first. If call 6, the move aside, fails, it ends after 7 calls. If
    // call 7, the move in, fails, call 8 moves the backup back, which makes 9.
    const Case cases[] = {
        { "target can be neither replaced nor moved", { 6 }, 7 },
        { "final rename fails, old content moved back", { 7 }, 9 },
    };
    for (const auto& c : cases)
    {
        talvane::test::TempFolder dir;
        const auto folder = pathOf (dir.get());
        const auto target = folder + "/a.tqpreset";
        std::ofstream (target) << "old";

        ScriptedRenames script;
        script.failures = 6;
        const auto failing = c.alsoFailing;
        script.failAfter = [failing] (int call, const std::wstring&, const std::wstring&)
        { return std::find (failing.begin(), failing.end(), call) != failing.end(); };

        EXPECT_FALSE (talvane::detail::replaceFileAtomically (target, "new")) << c.what;
        EXPECT_EQ (script.calls.size(), (size_t)c.expectedCalls) << c.what;
        EXPECT_EQ (readAll (target), "old") << c.what;
        EXPECT_EQ (namesIn (folder), std::vector<std::string>{ "a.tqpreset" }) << c.what;
    }
}

// The worst case: the target has been moved aside and can be neither replaced nor put back. The
// backup then holds the only copy of the old content, so it must not be cleaned up.
TEST (AtomicFileReplace, OldContentSurvivesInTheBackupWhenEvenTheMoveBackFails)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    const auto target = folder + "/a.tqpreset";
    std::ofstream (target) << "old";

    ScriptedRenames script;
    script.failures = 6;
    // Call 6 still succeeds and moves the target aside. Calls 7 and 8, the move in and the move
    // back, are both refused.
    script.failAfter = [] (int call, const std::wstring&, const std::wstring&) { return call >= 7; };
    EXPECT_FALSE (talvane::detail::replaceFileAtomically (target, "new"));

    const auto names = namesIn (folder);
    ASSERT_EQ (names.size(), 1u);
    const auto prefix = "a.tqpreset.bak-" + std::to_string (talvane::platform::currentProcessId()) + "-";
    EXPECT_EQ (names[0].rfind (prefix, 0), 0u) << names[0];
    EXPECT_EQ (readAll (folder + "/" + names[0]), "old");
    ASSERT_EQ (script.calls.size(), 9u);
    EXPECT_EQ (script.calls[8].second, target); // the move back was tried
}

// The number in a sibling's name goes up with each one created, and numbers whose file already
// exists are skipped instead of being overwritten.
TEST (AtomicFileReplace, SiblingNamesSkipLeftoverFiles)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    std::wstring target;
    ASSERT_TRUE (talvane::detail::utf8ToWide (folder + "/t", target));

    std::string first;
    {
        auto s = talvane::detail::createUniqueSibling (target, ".tmp");
        ASSERT_FALSE (s.path.empty());
        first = talvane::detail::wideToUtf8 (s.path);
    }
    EXPECT_FALSE (fs::exists (first)); // an unkept sibling is deleted

    // Keeps everything up to and including the last dash, so that the number can be read and
    // replaced. If the first name ends in 7, then 8 and 9 are taken by leftovers and the next
    // sibling must end in 10.
    const auto stem = first.substr (0, first.rfind ('-') + 1);
    const auto n = std::stoull (first.substr (stem.size()));
    std::ofstream (stem + std::to_string (n + 1)) << "leftover";
    std::ofstream (stem + std::to_string (n + 2)) << "leftover";

    auto next = talvane::detail::createUniqueSibling (target, ".tmp");
    EXPECT_EQ (talvane::detail::wideToUtf8 (next.path), stem + std::to_string (n + 3));
    EXPECT_EQ (readAll (stem + std::to_string (n + 1)), "leftover");
}

// Four threads replace the same target 20 times each and read it back after each write. Whatever
// they read must be one writer's content as a whole.
TEST (AtomicFileReplace, ConcurrentWritersNeverMixContents)
{
    talvane::test::TempFolder dir;
    const auto folder = pathOf (dir.get());
    const auto target = folder + "/shared.tqpreset";

    std::vector<std::string> contents;
    // Each content is 100000 copies of a single letter, so a mixed or cut-off file equals none of
    // the four.
    for (int t = 0; t < 4; ++t)
        contents.push_back (std::string (100000, static_cast<char> ('a' + t)));

    std::atomic<int> failures{ 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&, t]
            {
                for (int i = 0; i < 20; ++i)
                {
                    if (!talvane::detail::replaceFileAtomically (target, contents[(size_t)t]))
                        ++failures;
                    // Another thread may have replaced the file by now, so any of the four
                    // contents is accepted. A target missing at this moment would read as empty
                    // and count as a failure.
                    const auto seen = readAll (target);
                    if (std::find (contents.begin(), contents.end(), seen) == contents.end())
                        ++failures;
                }
            });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (namesIn (folder), std::vector<std::string>{ "shared.tqpreset" });
}
