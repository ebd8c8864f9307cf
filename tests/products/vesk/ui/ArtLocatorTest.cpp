/*
 * Lays out artwork folders in a temporary tree and checks which one the search picks, what it
 * reports and how files are read and listed. The search goes from the module's own surroundings to
 * loaded bundles and then to installed places, and takes the first folder that qualifies.
 * Environment variables come in through a lookup function, so the tests never touch the real ones.
 * Messages are returned as strings and compared directly.
 */
#include "products/vesk/ui/art/LocatorSearch.h"
#include "tests/products/vesk/ui/ArtFixtures.h"

#include <gtest/gtest.h>

#include <map>

// The artwork search over folders the test lays out: beside the module, in
// loaded bundles, in installed places, and what it logs.

namespace vesk::ui::art
{
namespace locator_test
{
// An artwork folder: contracts.json and, unless empty, a version file.
juce::File makeArt (const juce::File& folder, const juce::String& version)
{
    test::writeText (folder, "contracts.json", "{}");
    // An empty version leaves the file out altogether, which is a different case from a file with
    // an old version.
    if (version.isNotEmpty())
        test::writeText (folder, "vesk-art-version.txt", version);
    return folder;
}

// <root>/<bundle name>/Contents/x86_64-linux/Vesk Synthesizer.so, with art
// of that version in Contents/Resources/ui; returns the module file.
juce::File makeBundle (const juce::File& root, const juce::String& bundleName, const juce::String& version)
{
    const auto contents = root.getChildFile (bundleName).getChildFile ("Contents");
    makeArt (contents.getChildFile ("Resources").getChildFile ("ui"), version);
    const auto module = contents.getChildFile ("x86_64-linux").getChildFile ("Vesk Synthesizer.so");
    // The module is an empty file; creating it also creates the platform folder around it.
    module.create();
    return module;
}

EnvironmentLookup environmentOf (std::map<juce::String, juce::String> values)
{
    // The map is captured by value, because the lookup outlives this call.
    return [values] (const char* name)
    {
        const auto it = values.find (name);
        // A name that is not in the map reads as an empty string, so unset and empty variables
        // look the same to the search.
        return it != values.end() ? it->second : juce::String();
    };
}

juce::File uiOf (const juce::File& bundle)
{
    return bundle.getChildFile ("Contents").getChildFile ("Resources").getChildFile ("ui");
}
} // namespace locator_test

TEST (VeskArtLocator, FindsTheFolderInEachPlaceAndRefusesOldArtOutsideTheModule)
{
    using namespace locator_test;
    talvane::test::TempFolder temp;
    // HOME points into the temporary tree, which keeps the user's own plug-in folder out of the
    // result.
    const auto home = temp.get().getChildFile ("home");
    home.createDirectory();
    // Stands for a host with no artwork around it, so a hit must come from a loaded bundle or an
    // installed place.
    const auto hostProgram = temp.get().getChildFile ("host/host");

    // A standalone program with Resources/ui beside it and no version file.
    const auto program = temp.get().getChildFile ("app/Vesk Synthesizer");
    makeArt (temp.get().getChildFile ("app/Resources/ui"), {});

    // A bundle whose art reads 1.1.0, one that is current, and an installed one.
    const auto oldModule = makeBundle (temp.get().getChildFile ("old"), "Vesk Synthesizer.vst3", "1.1.0");
    // The blanks and the line break around the version have to be ignored when it is read.
    const auto currentModule = makeBundle (temp.get().getChildFile ("current"), "Vesk Synthesizer.vst3", " 1.1.1\n");
    const auto installedVst3 = home.getChildFile (".vst3");

    struct Case
    {
        const char* what;
        juce::File module;
        juce::StringArray loaded;
        const char* installedVersion; // nullptr: nothing installed
        juce::File expected;
        const char* source;
    };
    // Art beside the module is taken with an old version or none, while a loaded or installed
    // bundle with 1.1.0 is passed over. In the fourth case neither the old bundle nor the relative
    // path stops the search before it reaches the current one. The last two cases offer several
    // good folders at once to fix the order.
    const Case cases[] = {
        { "beside the program, no version file",
          program,
          {},
          nullptr,
          temp.get().getChildFile ("app/Resources/ui"),
          "beside the binary" },
        { "1.1.0 in the module's own bundle",
          oldModule,
          {},
          nullptr,
          uiOf (temp.get().getChildFile ("old/Vesk Synthesizer.vst3")),
          "beside the binary" },
        { "1.1.0 in a loaded bundle", hostProgram, { oldModule.getFullPathName() }, nullptr, {}, "" },
        { "current art in a loaded bundle after an old one",
          hostProgram,
          { oldModule.getFullPathName(), "relative/Vesk Synthesizer.vst3/Contents/x/m.so",
            currentModule.getFullPathName() },
          nullptr,
          uiOf (temp.get().getChildFile ("current/Vesk Synthesizer.vst3")),
          "a loaded Vesk bundle" },
        { "1.1.0 installed", hostProgram, {}, "1.1.0", {}, "" },
        { "1.1.1 installed",
          hostProgram,
          {},
          "1.1.1",
          uiOf (installedVst3.getChildFile ("Vesk Synthesizer.vst3")),
          "an installed bundle" },
        { "beside the module wins over a loaded bundle",
          program,
          { currentModule.getFullPathName() },
          "1.1.1",
          temp.get().getChildFile ("app/Resources/ui"),
          "beside the binary" },
        { "a loaded bundle wins over an installed one",
          hostProgram,
          { currentModule.getFullPathName() },
          "1.1.1",
          uiOf (temp.get().getChildFile ("current/Vesk Synthesizer.vst3")),
          "a loaded Vesk bundle" },
    };

    for (const auto& c : cases)
    {
        // Removed before each case, so that an earlier case's installed bundle cannot be found by
        // a later one.
        installedVst3.deleteRecursively();
        if (c.installedVersion != nullptr)
            makeArt (uiOf (installedVst3.getChildFile ("Vesk Synthesizer.vst3")), c.installedVersion);

        SearchInputs inputs{ c.module, c.loaded, environmentOf ({ { "HOME", home.getFullPathName() } }) };
        const auto found = locate (inputs);
        // When nothing qualifies, the folder is an empty File and the source an empty string.
        EXPECT_EQ (found.folder, c.expected) << c.what;
        EXPECT_EQ (found.source, juce::String (c.source)) << c.what;
    }
}

TEST (VeskArtLocator, BundleRootsCompareNamesIgnoringCase)
{
    const juce::File root ("/tmp/plugins/VESK SYNTHESIZER.VST3");
    // The root comes back in the spelling of the given path. These bundles are not created by the
    // test, so the answer rests on the path text.
    EXPECT_EQ (bundleRootOf (root.getChildFile ("contents/x86_64-linux/Vesk Synthesizer.so")), root);

    // The other bundle endings count too, and the folder between Contents and the module may have
    // any name.
    for (const auto* name : { "Vesk Synthesizer.component", "vesk synthesizer.aaxplugin", "Vesk Synthesizer.app" })
    {
        const auto bundle = juce::File ("/opt").getChildFile (name);
        EXPECT_EQ (bundleRootOf (bundle.getChildFile ("Contents/Linux/x.so")), bundle) << name;
    }

    // No "Contents" directly under it, another product, or no bundle at all.
    EXPECT_EQ (bundleRootOf (juce::File ("/tmp/Vesk Synthesizer.vst3/x86_64-linux/Vesk Synthesizer.so")), juce::File());
    EXPECT_EQ (bundleRootOf (juce::File ("/tmp/Cavorn Reverb.vst3/Contents/x86_64-linux/Cavorn Reverb.so")),
               juce::File());
    // A plain program path has no bundle above it, so the result is an empty File.
    EXPECT_EQ (bundleRootOf (juce::File ("/usr/bin/reaper")), juce::File());
}

TEST (VeskArtLocator, InstalledPlacesFollowTheHomeAndDataFolders)
{
    using namespace locator_test;
    const auto bundleUi = "Vesk Synthesizer.vst3/Contents/Resources/ui";
    const auto withHome = installedCandidates (environmentOf ({ { "HOME", "/home/ada" } }));
    // The size is asserted first because the entries are then read by index.
    ASSERT_EQ (withHome.size(), 4);
    // The order of the entries is the order of preference: the user's plug-in folder, the two
    // system folders, then the user's data folder.
    EXPECT_EQ (withHome[0], juce::File ("/home/ada/.vst3").getChildFile (bundleUi));
    EXPECT_EQ (withHome[1], juce::File ("/usr/lib/vst3").getChildFile (bundleUi));
    EXPECT_EQ (withHome[2], juce::File ("/usr/local/lib/vst3").getChildFile (bundleUi));
    EXPECT_EQ (withHome[3], juce::File ("/home/ada/.local/share/Talvane Audio/Vesk Synthesizer/Resources/ui"));

    const auto withData =
        installedCandidates (environmentOf ({ { "HOME", "/home/ada" }, { "XDG_DATA_HOME", "/data" } }));
    ASSERT_EQ (withData.size(), 4);
    // XDG_DATA_HOME takes the place of .local/share under the home, and the number of places stays
    // at four.
    EXPECT_EQ (withData[3], juce::File ("/data/Talvane Audio/Vesk Synthesizer/Resources/ui"));

    // Without a home only the system folders remain.
    EXPECT_EQ (installedCandidates (environmentOf ({})).size(), 2);
    // A null lookup is accepted and acts like an environment with no variables.
    EXPECT_EQ (installedCandidates (nullptr).size(), 2);
}

TEST (VeskArtLocator, LogsTheSuccessLineOnlyWhenAskedAndTheFailureAlways)
{
    using namespace locator_test;
    talvane::test::TempFolder temp;
    // The art lies next to the bin folder and not inside it; this still counts as beside the
    // binary.
    const auto ui = makeArt (temp.get().getChildFile ("Resources/ui"), {});
    const auto program = temp.get().getChildFile ("bin/Vesk Synthesizer");
    // The home folder is only named and never created, so nothing is installed there for either
    // half of the test.
    const auto home = (temp.get().getChildFile ("home")).getFullPathName();

    // The empty setting acts as unset: the same folder is found, but no line is produced.
    for (const auto* setting : { "", "1" })
    {
        juce::StringArray lines;
        SearchInputs inputs;
        inputs.moduleFile = program;
        inputs.environment = environmentOf ({ { "HOME", home }, { "VESK_ART_LOG", juce::String (setting) } });
        const auto found = resolve (inputs, lines);
        EXPECT_EQ (found.folder, ui);
        if (juce::String (setting).isEmpty())
        {
            EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString ("|");
        }
        else
        {
            EXPECT_EQ (lines, juce::StringArray ("artwork from " + ui.getFullPathName() + " (beside the binary)"));
        }
    }

    // Nothing is laid out around this module, so each search place comes up empty.
    talvane::test::TempFolder bare;
    for (const auto* setting : { "", "1" })
    {
        juce::StringArray lines;
        SearchInputs inputs;
        inputs.moduleFile = bare.get().getChildFile ("bin/x");
        inputs.environment = environmentOf ({ { "HOME", home }, { "VESK_ART_LOG", juce::String (setting) } });
        const auto found = resolve (inputs, lines);
        EXPECT_EQ (found.folder, juce::File());
        // The same single line is expected for both settings, as a failure does not depend on
        // VESK_ART_LOG.
        EXPECT_EQ (lines, juce::StringArray ("the face's artwork was not found (looked beside the binary, in loaded "
                                             "Vesk bundles and in the standard plug-in folders); the face draws "
                                             "plain placeholders."));
    }
}

TEST (VeskArtLocator, OnlyTheFirstMissingFileIsLoggedAndAnEmptyFileIsMissing)
{
    talvane::test::TempFolder temp;
    test::writeText (temp.get(), "contracts.json", "{\"a\": {}}");
    temp.get().getChildFile ("empty.png").create();

    // The flag is shared by the reads that follow. The first miss sets it, and later misses stay
    // silent because of it.
    std::atomic<bool> missFlag{ false };
    juce::String line;
    EXPECT_EQ (readArtFile (temp.get(), "contracts.json", missFlag, line).toString(), "{\"a\": {}}");
    EXPECT_TRUE (line.isEmpty());
    // A successful read must leave the flag alone, or the first real miss would go unreported.
    EXPECT_FALSE (missFlag.load());

    // The file exists but has no bytes, and that is treated like a missing one.
    EXPECT_EQ (readArtFile (temp.get(), "empty.png", missFlag, line).getSize(), 0u);
    EXPECT_EQ (line, "artwork file missing or unreadable: empty.png in " + temp.get().getFullPathName() +
                         " (further misses are not logged)");

    // A fresh string shows that the second miss writes nothing, since the first one already holds
    // text.
    juce::String second;
    EXPECT_EQ (readArtFile (temp.get(), "absent.png", missFlag, second).getSize(), 0u);
    EXPECT_TRUE (second.isEmpty());

    // No folder: empty, and nothing counts as a miss.
    std::atomic<bool> freshFlag{ false };
    juce::String none;
    EXPECT_EQ (readArtFile (temp.get().getChildFile ("absent"), "contracts.json", freshFlag, none).getSize(), 0u);
    EXPECT_TRUE (none.isEmpty());
    EXPECT_FALSE (freshFlag.load());
}

TEST (VeskArtLocator, ListsArtworkFilesInNaturalOrder)
{
    talvane::test::TempFolder temp;
    // The names are written out of order and with mixed case. The two text files are there to be
    // left out.
    for (const auto* name : { "knob_10.png", "knob_2.png", "Knob_3.PNG", "b.jpeg", "a.jpg", "contracts.json",
                              "type.ttf", "readme.txt", "vesk-art-version.txt" })
        test::writeText (temp.get(), name, "x");
    // An image in a subfolder must not appear, because only the folder itself is listed.
    test::writeText (temp.get().getChildFile ("sub"), "inner.png", "x");

    // Numbers compare by value and case is ignored: 2, 3, 10, with Knob_3.PNG between its
    // neighbours. Plain text order would put knob_10 before knob_2.
    EXPECT_EQ (listArtFiles (temp.get()), juce::StringArray ({ "a.jpg", "b.jpeg", "contracts.json", "knob_2.png",
                                                               "Knob_3.PNG", "knob_10.png", "type.ttf" }));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE (listArtFiles (temp.get().getChildFile ("absent")).isEmpty());
}
} // namespace vesk::ui::art
