/*
 * Checks the artwork folder inside the plug-in bundle and beside the standalone program, then runs
 * both to see which folder they report. The first two tests inspect the files, directly or through
 * an art store. The other two set environment variables, send stderr to a file, start the program
 * or load the plug-in, and compare the artwork lines that were logged. Environment and stderr
 * belong to the whole process, so scoped guards change them and put them back.
 */
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtStore.h"
#include "tests/host/PluginHost.h"
#include "tests/host/StandaloneProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// The artwork folder the built deliverables carry, every name the face asks
// for in it, and the built programs finding it (or saying they did not).

namespace vesk::test
{
namespace folder_test
{
// Only builds the path; the first test asserts that the folder is really there.
juce::File bundleUi()
{
    return talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR))
        .getChildFile ("Contents/Resources/ui");
}

// Sets an environment variable for the test's lifetime (children inherit it).
class ScopedEnvironment
{
public:
    // A null value removes the variable, while an empty string sets it to empty. Only the name's
    // pointer is kept, so it must outlive the guard; the string literals used here do.
    ScopedEnvironment (const char* variableName, const char* value) : name (variableName)
    {
        // Copied into a string before the change, because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv (name))
            previous = old;
        // Tells a variable that was unset from one that was empty, so the destructor can restore
        // either state exactly.
        hadValue = std::getenv (name) != nullptr;
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    // Guards on the same variable may nest: they are destroyed in reverse order, so each restores
    // what it found and the outermost brings back the original.
    ~ScopedEnvironment()
    {
        if (hadValue)
            ::setenv (name, previous.c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::string previous;
    bool hadValue = false;
};

// Sends this process's stderr (and a child's started meanwhile) to a file.
class StderrToFile
{
public:
    explicit StderrToFile (const juce::File& file)
    {
        // Text still buffered belongs to the old target, so it has to leave before the descriptor
        // changes.
        fflush (stderr);
        // A duplicate keeps the original stderr open while descriptor 2 points elsewhere.
        saved = dup (2);
        // An earlier log of the same name is emptied. If the file cannot be opened, stderr stays
        // where it was.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
        {
            // Descriptor 2 now refers to the file by itself, so the first descriptor is no longer
            // needed.
            dup2 (fd, 2);
            ::close (fd);
        }
    }

    ~StderrToFile()
    {
        // Flushed before switching back, or buffered text would end up on the real stderr instead
        // of in the file.
        fflush (stderr);
        dup2 (saved, 2);
        ::close (saved);
    }

private:
    int saved = -1;
};

// Starts the program with its stderr in a file and waits for its window
// (its processor exists by then); returns the artwork lines it wrote.
juce::StringArray artworkLinesOf (const juce::File& program, const juce::File& output)
{
    // Declared outside the block below so the program outlives the redirect.
    std::unique_ptr<talvane::test::StandaloneProgram> running;
    {
        // The child inherits descriptor 2 when it starts and keeps writing to the file after this
        // guard has given the test its own stderr back.
        StderrToFile redirect (output);
        running = std::make_unique<talvane::test::StandaloneProgram> (program);
    }
    const auto window = running->waitForWindow ("Vesk Synthesizer", 60000);
    EXPECT_NE (window, 0u) << "the window of " << program.getFullPathName() << " never appeared";
    // The check above does not stop the function, so a window that never came must not be closed.
    if (window != 0)
        running->closeAndWait (window, 10000);
    // Dropped before the log is read, on the path without a window too.
    running.reset();

    juce::StringArray lines, artwork;
    lines.addLines (output.loadFileAsString());
    // Other stderr output is skipped, and anything before the marker on a matching line is cut
    // off; the marker itself stays in the result.
    for (const auto& line : lines)
        if (line.contains ("Vesk: "))
            artwork.add (line.fromFirstOccurrenceOf ("Vesk: ", true, false));
    return artwork;
}

// Compared as a whole line, so a change to the program's wording must be made here too.
const char* const kNotFound = "Vesk: the face's artwork was not found (looked beside the binary, in loaded Vesk "
                              "bundles and in the standard plug-in folders); the face draws plain placeholders.";
} // namespace folder_test

TEST (VeskArtworkFolder, TheBundleCarriesTheFolderWithContractsVersionAndFaces)
{
    const auto ui = folder_test::bundleUi();
    ASSERT_TRUE (ui.isDirectory()) << ui.getFullPathName();
    EXPECT_TRUE (ui.getChildFile ("contracts.json").existsAsFile());
    EXPECT_EQ (ui.getChildFile ("vesk-art-version.txt").loadFileAsString().trim(), "1.1.1");
    // getSize() gives 0 for a missing file, so the size check covers existence as well.
    for (const auto* face : { "type_archivo_regular.ttf", "type_archivo_light.ttf" })
        EXPECT_GT (ui.getChildFile (face).getSize(), 10000) << face;
    EXPECT_TRUE (ui.getChildFile ("knob_body.png").existsAsFile());

    // The same folder beside the standalone program.
    const auto besideProgram = juce::File (TALVANE_STANDALONE_PROGRAM).getSiblingFile ("Resources").getChildFile ("ui");
    EXPECT_TRUE (besideProgram.getChildFile ("contracts.json").existsAsFile());
    EXPECT_EQ (besideProgram.getChildFile ("vesk-art-version.txt").loadFileAsString().trim(), "1.1.1");
}

TEST (VeskArtworkFolder, HoldsEveryImageTheFaceAsksFor)
{
    ui::art::Store store (folder_test::bundleUi());

    // The names are put together from the same pieces as the art's file names, and each is looked
    // up with EXPECT, so one run lists every missing image.
    juce::StringArray names{ "chassis_static",      "lens_static",  "lens_reflect",   "mouth_tile_lit",
                             "mouth_rail_dark",     "key_black_up", "key_black_down", "key_glow_black_up",
                             "key_glow_black_down", "slot_dimple",  "thumb_14x22" };
    for (const auto* shape : { "cf", "eb", "dga", "topc" })
        for (const auto* state : { "_up", "_down" })
        {
            // Four shapes in two states, each with a glow: 16 names, such as key_white_cf_up and
            // key_glow_white_cf_up.
            names.add (juce::String ("key_white_") + shape + state);
            names.add (juce::String ("key_glow_white_") + shape + state);
        }
    for (const auto* part : { "left", "mid", "right" })
    {
        names.add (ui::art::partName ("slot_{part}", part));
        names.add (ui::art::partName ("heat_housing_{part}", part));
        names.add (ui::art::partName ("heat_slit_lit_{part}", part));
        for (const auto* key : { "switch32", "switch28" })
            for (const auto* state : { "_up", "_down" })
                names.add (ui::art::partName (juce::String (key) + "_{part}" + state, part));
    }
    for (const auto* key : { "switch32", "switch28" })
        for (const auto* suffix : { "_left", "_slit_lit", "_slit_lit_up" })
            names.add (juce::String (key) + suffix);
    for (const int width : { 54, 72, 96, 144 })
        for (const auto* bipolar : { "", "_bi" })
        {
            // For width 54 this gives groove_54 and groove_54_bi, each also with a _ring mask.
            const auto groove = "groove_" + juce::String (width) + bipolar;
            names.add (groove);
            names.add (groove + "_ring");
        }
    for (const auto& name : names)
        EXPECT_TRUE (store.hasArt (name)) << name;

    // Film strips: every frame of each knob and of its two lens layers.
    for (const auto* knob : { "knob_hero", "knob_macro", "knob_secondary", "knob_small" })
    {
        const auto& contract = store.contract (knob);
        EXPECT_GT (contract.frames, 1) << knob;
        EXPECT_GT (contract.contentFrac, 0.5f) << knob;
        for (int n = 0; n < contract.frames; ++n)
            for (const auto* layer : { "", "_lens", "_lensidle" })
                EXPECT_TRUE (store.hasArt (ui::art::frameName (juce::String (knob) + layer, n)))
                    << knob << layer << " " << n;
        // The index equal to the frame count must not exist; otherwise the folder would hold more
        // frames than the contract declares.
        EXPECT_FALSE (store.hasArt (ui::art::frameName (knob, contract.frames)));
    }

    // The switch keys' pad is at least the 5 px the keys keep.
    EXPECT_GE (ui::art::marginPixels (store, "switch32", 32), 5);
    EXPECT_GE (ui::art::marginPixels (store, "switch28", 28), 5);
}

TEST (VeskArtworkFolder, TheStandaloneSaysWhereItFoundTheArtwork)
{
    talvane::test::TempFolder home;
    // The child gets a temporary home and no XDG_DATA_HOME, so artwork installed under the user's
    // own home cannot affect the result, above all in the run that must find nothing.
    folder_test::ScopedEnvironment homeVariable ("HOME", home.get().getFullPathName().toRawUTF8());
    folder_test::ScopedEnvironment dataVariable ("XDG_DATA_HOME", nullptr);
    folder_test::ScopedEnvironment logVariable ("VESK_ART_LOG", "1");

    const juce::File program (TALVANE_STANDALONE_PROGRAM);
    const auto ui = program.getSiblingFile ("Resources").getChildFile ("ui");
    // The whole list is compared, so a second artwork line would fail as well.
    EXPECT_EQ (folder_test::artworkLinesOf (program, home / "with.log"),
               juce::StringArray ("Vesk: artwork from " + ui.getFullPathName() + " (beside the binary)"));

    // A copy without the folder beside it finds nothing and says so.
    talvane::test::TempFolder bare;
    const auto copy = bare / "Vesk Synthesizer";
    ASSERT_TRUE (program.copyFileTo (copy));
    copy.setExecutePermission (true);
    EXPECT_EQ (folder_test::artworkLinesOf (copy, home / "without.log"), juce::StringArray (folder_test::kNotFound));

    // Without VESK_ART_LOG the program that finds its art says nothing.
    folder_test::ScopedEnvironment quiet ("VESK_ART_LOG", "");
    // The variable is set but empty here, and empty has to count as off.
    EXPECT_TRUE (folder_test::artworkLinesOf (program, home / "quiet.log").isEmpty());
}

TEST (VeskArtworkFolder, TheHostedPluginFindsItsBundlesFolder)
{
    // The plug-in's own JUCE writes the line to this process's stderr.
    talvane::test::TempFolder temp;
    folder_test::ScopedEnvironment logVariable ("VESK_ART_LOG", "1");
    const auto capture = temp / "stderr.log";
    {
        // Declared before the host and plug-in, so it is destroyed after them: whatever they write
        // while shutting down still reaches the file, which is read after the block.
        folder_test::StderrToFile redirect (capture);
        talvane::test::PluginHost host;
        juce::String error;
        const auto bundle = talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR));
        auto plugin = host.load (bundle, 48000.0, 256, error);
        EXPECT_NE (plugin, nullptr) << error;
    }

    // Searches for the line instead of comparing the whole file, since anything else in this
    // process may write to stderr too.
    EXPECT_TRUE (capture.loadFileAsString().contains (
        "Vesk: artwork from " + folder_test::bundleUi().getFullPathName() + " (beside the binary)"))
        << capture.loadFileAsString();
}
} // namespace vesk::test
