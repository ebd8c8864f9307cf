/*
 * Checks how the library's sound list is put together from the shipped catalogue data, the factory
 * banks, expansion pack files, saved user presets and the favourites file. Tests that touch the
 * disk create a ScopedAppDataFolder, write their files and only then call rebuild, because the
 * list reflects what is on disk at that moment. One test hands its own data and sources to
 * rebuildWith instead, and the last one asks typeOfPatch without building a list.
 */
#include "products/vesk/library/Catalogue.h"
#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/library/UserPresets.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace catalogue_test
{
using vesk::ui::library::Catalogue;
using vesk::ui::library::Sound;

// The result points into the catalogue's own list, so it must not be used after another rebuild.
// The source number is needed besides the name because a user sound may share its name with a
// factory sound. The first match wins, and null means none.
const Sound* findSound (const Catalogue& c, int source, const juce::String& name)
{
    for (const auto& s : c.sounds)
        if (s.source == source && s.name == name)
            return &s;
    return nullptr;
}

// A Quillern preset the shipped catalogue lists.
std::pair<juce::String, Catalogue::Entry> quillernEntry()
{
    // Keys join pack id and preset name with a bar, so cutting through the first bar turns
    // "talvane.vesk.quillern|X" into "X".
    for (const auto& [key, entry] : Catalogue::data().entries)
        if (key.startsWith ("talvane.vesk.quillern|"))
            return { key.fromFirstOccurrenceOf ("|", false, false), entry };
    // An empty name stands for no match; the caller has to check it before using the entry.
    return {};
}

// The file name doubles as the pack name, which is why sounds from a.xml are expected in the group
// "a.xml". The arguments go into the XML unescaped, so they must already be valid there.
void writePack (const juce::String& file, const juce::String& id, const juce::String& presets)
{
    auto folder = vesk::library::expansionFolders()[0];
    folder.createDirectory();
    folder.getChildFile (file).replaceWithText ("<VESKBANK version=\"2\" packId=\"" + id + "\" packName=\"" + file +
                                                "\" packVersion=\"1\">" + presets + "</VESKBANK>");
}
} // namespace catalogue_test

using namespace catalogue_test;

TEST (VeskCatalogue, ShippedCatalogueShapesTheFactorySounds)
{
    talvane::test::ScopedAppDataFolder appData;
    Catalogue c;
    c.rebuild();
    ASSERT_EQ (c.sounds.size(), 684u);
    const auto& init = c.sounds.front();
    EXPECT_EQ (init.source, 3);
    EXPECT_EQ (init.name, "Init");
    EXPECT_EQ (init.rank, 0);
    EXPECT_EQ (init.index, -1);
    EXPECT_EQ (init.key(), "init|Init");
    EXPECT_EQ (init.desc, "Start from scratch: one saw, everything else off.");

    const auto& core = vesk::FactoryBank::coreBank();
    int legacyBasses = 0, glass = 0;
    for (size_t i = 0; i < core.size(); ++i)
    {
        // Init holds index 0, so core preset i sits at i + 1.
        const auto& sound = c.sounds[i + 1];
        ASSERT_EQ (sound.element, core[i].element);
        if (core[i].presetTag == "Bass")
            legacyBasses += sound.type == "Bass" && sound.group == "Legacy" && sound.groupOrder == 9 ? 1 : 0;
        if (core[i].presetTag == "Glass")
            glass += sound.tags.contains ("Glass") ? 1 : 0;
        // 1048576 is the rank expected below for a sound without a catalogue entry, so staying
        // under it shows that each core sound has one.
        EXPECT_LT (sound.rank, 1048576);
        EXPECT_LE (sound.desc.length(), 40);
    }
    EXPECT_EQ (legacyBasses, 90);
    EXPECT_EQ (glass, 78);
    EXPECT_EQ (c.tags[0], "Dark");
    EXPECT_EQ (c.tags[15], "MPE");
    EXPECT_EQ (c.countMatching ([] (const Sound& s) { return s.featured >= 0; }), 52);
    EXPECT_EQ (Catalogue::data().packs.at ("talvane.vesk.quillern").latest, "2.1.0");
}

TEST (VeskCatalogue, PackDataFollowsThePackId)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto [name, entry] = quillernEntry();
    ASSERT_TRUE (name.isNotEmpty());
    const auto preset = "<VESKPRESET presetName=\"" + name + "\" presetTag=\"FX\"/>";
    // Both packs carry a preset of the same name, so only the pack id can decide which one
    // receives the catalogue's data.
    writePack ("a.xml", "talvane.vesk.quillern", preset);
    // The untidy tag list tests the parsing: entries are trimmed, the empty one is dropped, and
    // the preset's own tag "Glass" is appended last.
    writePack ("b.xml", "other.pack",
               preset + "<VESKPRESET presetName=\"Odd\" presetTag=\"Glass\" presetType=\"Pluck\" "
                        "presetTags=\" Soft ,, Dark\" presetDesc=\"Mine\" macroName2=\"Tone\"/>");
    Catalogue c;
    c.rebuild();

    const Sound *known = nullptr, *unknown = nullptr;
    // The conditional picks which of the two pointers is assigned, so each copy lands in its own
    // variable whatever order the packs were read in.
    for (const auto& s : c.sounds)
        if (s.source == 1 && s.name == name)
            (s.packId == "talvane.vesk.quillern" ? known : unknown) = &s;
    ASSERT_NE (known, nullptr);
    ASSERT_NE (unknown, nullptr);
    EXPECT_EQ (known->type, entry.type);
    EXPECT_EQ (known->tags, entry.tags);
    EXPECT_EQ (known->desc, entry.desc);
    EXPECT_EQ (known->rank, entry.rank);
    EXPECT_EQ (known->group, "a.xml");
    EXPECT_EQ (known->groupOrder, 1);
    // Without an entry the type comes from the preset's tag, and "FX" does not become a tag as
    // well.
    EXPECT_EQ (unknown->type, "FX");
    EXPECT_TRUE (unknown->tags.isEmpty());
    EXPECT_EQ (unknown->rank, 1048576);

    const auto* odd = findSound (c, 1, "Odd");
    ASSERT_NE (odd, nullptr);
    EXPECT_EQ (odd->type, "Pluck");
    EXPECT_EQ (odd->tags, juce::StringArray ({ "Soft", "Dark", "Glass" }));
    EXPECT_EQ (odd->desc, "Mine");
    EXPECT_EQ (odd->macroNames, juce::StringArray ({ "Tone" }));
    EXPECT_EQ (odd->key(), "other.pack|Odd");
}

TEST (VeskCatalogue, UserSoundKeepsItsSavedType)
{
    talvane::test::ScopedAppDataFolder appData;
    VeskAudioProcessor p;
    const auto factoryName = vesk::FactoryBank::coreBank()[200].presetName;
    ASSERT_TRUE (vesk::library::saveUserPreset (p, factoryName, "Pad").saved);
    // The text is not well-formed XML. The file must still be listed, under its file name and with
    // the type "Lead".
    vesk::library::userPresetFolder().getChildFile ("Broken.veskpreset").replaceWithText ("<VESK");
    Catalogue c;
    c.rebuild();
    const auto* user = findSound (c, 2, factoryName);
    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->type, "Pad");
    EXPECT_EQ (user->group, "Your sounds");
    EXPECT_EQ (user->groupOrder, 7);
    EXPECT_EQ (user->key(), "user|" + factoryName);
    const auto* broken = findSound (c, 2, "Broken");
    ASSERT_NE (broken, nullptr);
    EXPECT_EQ (broken->type, "Lead");
}

TEST (VeskCatalogue, StarsAreWrittenWithCrLfAndAFinalLineEnd)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto file = vesk::library::favouritesFile();
    // The blank line and the padding must vanish on reading, while "stale|Key" stays although no
    // pack with that id was written.
    file.replaceWithText ("factory|Kept\r\n\r\n  stale|Key  \r\n");
    Catalogue c;
    c.rebuild();
    EXPECT_EQ (c.favourites, juce::StringArray ({ "factory|Kept", "stale|Key" }));

    // This reference is used across both toggles, so toggleFavourite must leave the list of sounds
    // in place.
    const auto& sound = c.sounds[5];
    ASSERT_TRUE (c.toggleFavourite (sound));
    EXPECT_TRUE (c.favourites.contains (sound.key()));
    EXPECT_EQ (file.loadFileAsString(), "factory|Kept\r\nstale|Key\r\n" + sound.key() + "\r\n");
    // Removing a star returns true as well, so the result does not tell whether the sound is now
    // starred.
    ASSERT_TRUE (c.toggleFavourite (sound));
    EXPECT_EQ (file.loadFileAsString(), "factory|Kept\r\nstale|Key\r\n");

    // An empty list still writes one line end, not an empty file.
    EXPECT_TRUE (vesk::ui::library::writeFavourites (file, {}));
    EXPECT_EQ (file.loadFileAsString(), "\r\n");
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
}

TEST (VeskCatalogue, EmptyCatalogueFallsBackToTheFirstAdditions)
{
    Catalogue::Data empty;
    Catalogue::read ("not json", empty);
    EXPECT_TRUE (empty.entries.empty());
    std::vector<vesk::library::PatchSource> sources;
    for (const auto& e : vesk::FactoryBank::allPresets())
        sources.push_back ({ e.presetName, {}, e.element, nullptr, {} });
    Catalogue c;
    c.rebuildWith (empty, sources);
    const auto& additions = vesk::FactoryBank::additionsBank();
    for (int i = 0; i < 16; ++i)
    {
        // Init and 554 further sounds come before the additions, so addition 3 is at index 558.
        const auto& sound = c.sounds[1 + 554 + (size_t)i];
        EXPECT_EQ (sound.element, additions[(size_t)i].element);
        EXPECT_EQ (sound.featured, i);
    }
    EXPECT_EQ (c.countMatching ([] (const Sound& s) { return s.featured >= 0; }), 16);
    EXPECT_EQ (c.sounds[1 + 554 + 16].featured, -1);
    EXPECT_EQ (c.sounds[1].rank, 1048576);
    EXPECT_FALSE (c.tags.isEmpty()); // collected from the sounds
}

TEST (VeskCatalogue, TypeOfPatchPrefersTheCatalogue)
{
    const auto& core = vesk::FactoryBank::coreBank();
    const auto& entries = Catalogue::data().entries;
    for (const auto& e : core)
        if (e.presetTag == "Learn")
        {
            // Factory entries have an empty pack id, hence the leading bar. A missing key makes
            // at() throw, which fails the test.
            const auto type = entries.at ("|" + e.presetName).type;
            EXPECT_EQ (vesk::ui::library::typeOfPatch ({}, e.presetName, e.element, e.presetTag), type);
        }
    // With neither an entry nor an element, the tag alone decides: "Glass" maps to "Keys", "Learn"
    // to "Lead", and "808" is kept.
    EXPECT_EQ (vesk::ui::library::typeOfPatch ("x", "No Such", nullptr, "Glass"), "Keys");
    EXPECT_EQ (vesk::ui::library::typeOfPatch ("x", "No Such", nullptr, "Learn"), "Lead");
    EXPECT_EQ (vesk::ui::library::typeOfPatch ("x", "No Such", nullptr, "808"), "808");
}
