/*
 * Saves the current patch as a user sound and checks the path from the typed name to the written
 * file and the view's state afterwards. The save helper fills the name field, runs saveCurrent and
 * returns the status note, so one call yields what the user would read. A success writes the file,
 * renames the patch and resets the filters, while a refused name or a failed write has to leave
 * the files, filters, rows and patch name alone. Write failures are provoked with a POSIX limit on
 * file size.
 */
#include "LibraryFixture.h"

#include "products/vesk/library/LibraryFolders.h"

#include <csignal>
#include <sys/resource.h>

using namespace vesk::ui::library_test;

namespace library_save_test
{
const char* const kTaken = "A user patch already has this name. Choose another name.";
const char* const kBadName = "Use a name of up to 80 characters without file-path characters.";

struct LibrarySave : LibraryFixture
{
    int changes = 0;

    LibrarySave()
    {
        view->open (true);
        // Set after open, so only changes caused by the test itself are counted.
        view->onSoundChanged = [this] { ++changes; };
    }

    juce::String save (const juce::String& name)
    {
        view->getNameField().setText (name, false);
        view->saveCurrent();
        return view->getStatusNote();
    }

    static juce::File folder() { return vesk::library::userPresetFolder(); }
    // The pattern takes in files of any name, so a temporary file left behind would raise the
    // count.
    static int filesInFolder() { return folder().findChildFiles (juce::File::findFiles, false, "*").size(); }
};

// Files may grow to a few bytes only while alive, so writing the temporary file fails.
struct ScopedTinyFileLimit
{
    rlimit previous{};
    void (*previousHandler) (int) = nullptr;

    ScopedTinyFileLimit()
    {
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error instead, so this has to come before the limit is set.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        rlimit tiny = previous;
        // Only the soft limit drops. The hard limit stays as it was, which lets the destructor
        // raise the soft one again without special rights. The limit holds for the whole process,
        // so keep the scope short: test output redirected to a file would be cut off too.
        tiny.rlim_cur = 16;
        ::setrlimit (RLIMIT_FSIZE, &tiny);
    }
    ~ScopedTinyFileLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        // Restored after the limit, so no oversized write can meet the default handler.
        std::signal (SIGXFSZ, previousHandler);
    }
};
} // namespace library_save_test

using namespace library_save_test;

TEST_F (LibrarySave, NameChecksGiveTheirMessages)
{
    struct Case
    {
        juce::String name;
        juce::String message;
    };
    // Names of 81 and 80 characters mark both sides of the length limit. Blanks and tabs alone
    // count as an empty name, not a bad one.
    const Case cases[] = {
        { "", "Enter a patch name." },
        { "  \t ", "Enter a patch name." },
        { juce::String::repeatedString ("n", 81), kBadName },
        { ".", kBadName },
        { "..", kBadName },
        { "a/b", kBadName },
        { "a\\b", kBadName },
        { "a:b", kBadName },
        { juce::String::repeatedString ("n", 80), "Saved under Your sounds." },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (save (c.name), c.message) << c.name;
        // The accepted name follows eight refusals, so it also shows that a success clears the
        // error state.
        EXPECT_EQ (view->isStatusError(), c.message != "Saved under Your sounds.") << c.name;
    }
    EXPECT_TRUE (folder().getChildFile (juce::String::repeatedString ("n", 80) + ".veskpreset").existsAsFile());
}

TEST_F (LibrarySave, ASaveFilesTheSoundAndShowsItUnderYourSounds)
{
    // Marks the patch as coming from a pack. The save must drop this mark from the file and from
    // the live state, or the new user sound would still count as the pack's.
    processor->parameters.state.setProperty ("patchPack", "com.test.pack", nullptr);
    // Type, tag and search text would each hide the new sound, so it can only be listed if the
    // save clears them.
    view->typeFilter = "Bass";
    view->selectedTags = { "Warm" };
    search ("something");
    // Cell 3 is Pad, as the type written to the file shows below. It differs from the Bass filter,
    // so the file cannot have taken its type from there.
    view->getTypeRow().mouseDown (leftClick (view->getTypeRow(), view->getTypeRow().cellBounds (3, 1.0f).getCentre()));
    ASSERT_EQ (view->saveType, 3);

    EXPECT_EQ (save ("  Night Pad  "), "Saved under Your sounds.");
    EXPECT_FALSE (view->isStatusError());
    EXPECT_EQ (changes, 1);

    const auto file = folder().getChildFile ("Night Pad.veskpreset");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Night Pad");
    EXPECT_EQ (xml->getStringAttribute ("presetTag"), "Pad");
    EXPECT_EQ (xml->getStringAttribute ("presetType"), "Pad");
    ASSERT_NE (xml->getChildByName ("PARAMETERS"), nullptr);
    EXPECT_FALSE (xml->getChildByName ("PARAMETERS")->hasAttribute ("patchPack"));
    EXPECT_EQ (processor->parameters.state["patchName"].toString(), "Night Pad");
    EXPECT_FALSE (processor->parameters.state.hasProperty ("patchPack"));

    // Filters and fields: Your sounds on All sounds, nothing else narrowing, both fields empty.
    EXPECT_EQ (view->shelf, LibraryView::allShelf);
    EXPECT_EQ (view->packFilter, "Your sounds");
    EXPECT_TRUE (view->typeFilter.isEmpty());
    EXPECT_TRUE (view->selectedTags.isEmpty());
    EXPECT_TRUE (view->getSearchField().isEmpty());
    EXPECT_TRUE (view->getNameField().isEmpty());
    EXPECT_EQ (listed(), juce::StringArray ({ "Night Pad" }));
    EXPECT_EQ (view->getSelectedRow(), 0);
    EXPECT_EQ (view->getTypeRow().getSelected(), 3);
    EXPECT_EQ (filesInFolder(), 1);

    // The same name again is refused and the published file stays as it was.
    const auto before = file.loadFileAsString();
    processor->parameters.state.setProperty ("patchName", "Other", nullptr);
    EXPECT_EQ (save ("Night Pad"), kTaken);
    EXPECT_TRUE (view->isStatusError());
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (changes, 1);
}

TEST_F (LibrarySave, AFailedSaveChangesNothingAndLeavesNoStrayFile)
{
    const auto existing = folder().getChildFile ("Taken.veskpreset");
    // Written after the view was opened, so the refusal cannot rest on the catalogue as it stood
    // then.
    existing.replaceWithText ("<VESK presetName=\"Taken\"/>");
    view->typeFilter = "Bass";
    search ("a");
    // A copy, not a reference, so the later comparison is with the rows from before the saves.
    const auto rowsBefore = view->getRows();
    const auto nameBefore = processor->parameters.state["patchName"].toString();

    EXPECT_EQ (save ("Taken"), kTaken);
    EXPECT_EQ (existing.loadFileAsString(), "<VESK presetName=\"Taken\"/>");

    {
        ScopedTinyFileLimit limit;
        EXPECT_EQ (save ("Fresh"), "Could not write the user patch. Check the folder and available space.");
    }
    // Counted once the limit is lifted. Only Taken may remain, with neither a partial Fresh nor a
    // temporary file.
    EXPECT_EQ (filesInFolder(), 1);
    // The typed name stays in the field, so the user can try again.
    EXPECT_EQ (view->getNameField().getText(), "Fresh");
    EXPECT_EQ (view->typeFilter, "Bass");
    EXPECT_EQ (view->getSearchField().getText(), "a");
    EXPECT_EQ (view->getRows(), rowsBefore);
    EXPECT_EQ (processor->parameters.state["patchName"].toString(), nameBefore);
    EXPECT_EQ (changes, 0);
}
