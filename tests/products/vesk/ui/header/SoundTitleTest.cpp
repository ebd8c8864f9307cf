/*
 * Exercises the title line that names the current sound, and the stepping that loads its
 * neighbours. The detail tests write only the name and pack properties into the processor's state
 * and call refresh, which fills the title's name and detail and then fires onRefreshed. The
 * stepping tests really load sounds and compare the state with the list from scanExpansions. Pack
 * files are written first and the registry refreshed after them, before any title is looked up.
 */
#include "products/vesk/ui/editor/SoundTitle.h"
#include "products/vesk/library/Catalogue.h"
#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/ui/frame/HeaderBar.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "tests/products/vesk/ui/ControlsFixture.h"
#include "tests/support/TempFolder.h"

// The header's sound title: the detail line per source, the mend that a
// change of pack alone recomputes it, and stepping through the browsing list
// with its wraps and its start from an unlisted sound.

namespace vesk::ui::editor
{
namespace sound_title_test
{
const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

// The arguments go into the XML unescaped, so they must not hold quotes, ampersands or angle
// brackets; presets is ready-made markup.
void writePack (const juce::String& file, const juce::String& id, const juce::String& name, const juce::String& version,
                const juce::String& presets)
{
    auto folder = vesk::library::expansionFolders()[0];
    folder.createDirectory();
    folder.getChildFile (file).replaceWithText ("<VESKBANK version=\"2\" packId=\"" + id + "\" packName=\"" + name +
                                                "\" packVersion=\"" + version + "\">" + presets + "</VESKBANK>");
}

struct TitleFixture : controls_test::ControlsFixture
{
    // Declared ahead of title and sound, so it is in place before they are built and goes away
    // after them.
    talvane::test::ScopedAppDataFolder appData;
    frame::PresetTitle title;
    SoundTitle sound{ *processor, title, face, face };
    int macroRefreshes = 0;

    TitleFixture()
    {
        sound.onRefreshed = [this] { ++macroRefreshes; };
        face.addAndMakeVisible (title);
        title.setBounds (264, 9, 312, 33);
    }

    // Changes only the two properties; no patch is loaded, and the title stays as it was until
    // sound.refresh(). Without a pack the property is removed, not left holding the last test
    // step's pack.
    void name (const juce::String& patchName, const juce::String& pack = {})
    {
        auto state = processor->parameters.state;
        state.setProperty ("patchName", patchName, nullptr);
        if (pack.isEmpty())
            state.removeProperty ("patchPack", nullptr);
        else
            state.setProperty ("patchPack", pack, nullptr);
    }
    // Reads the name from the processor's state, not from the title, so a step is judged by what
    // was loaded.
    juce::String loaded() { return processor->parameters.state.getProperty ("patchName").toString(); }
};

// The first factory sound the catalogue types as `type`.
juce::String factorySoundOfType (const juce::String& type)
{
    ui::library::Catalogue c;
    c.rebuild();
    for (const auto& s : c.sounds)
        if (s.source == 0 && s.type == type)
            return s.name;
    // Empty when no factory sound has the type; the caller asserts on that before using the name.
    return {};
}
} // namespace sound_title_test

using namespace sound_title_test;
using VeskSoundTitle = sound_title_test::TitleFixture;

TEST (VeskSoundStep, TargetsWrapBothWaysAndStartAtAnEndWhenUnlisted)
{
    struct Case
    {
        int current, direction, count, target;
    };
    // An index of -1 means the sound is not listed: forward starts at 0, while backward, or a
    // direction of 0, starts at the last entry. A list of one steps onto itself, and an empty list
    // gives -1, nothing to load.
    for (const auto& c :
         { Case{ 9, 1, 10, 0 }, Case{ 0, -1, 10, 9 }, Case{ 4, 1, 10, 5 }, Case{ 4, -1, 10, 3 }, Case{ -1, -1, 10, 9 },
           Case{ -1, 1, 10, 0 }, Case{ -1, 0, 10, 9 }, Case{ 0, 1, 1, 0 }, Case{ 0, 1, 0, -1 } })
        EXPECT_EQ (SoundTitle::stepTarget (c.current, c.direction, c.count), c.target)
            << c.current << " " << c.direction << " " << c.count;
}

TEST_F (VeskSoundTitle, StepsLoadTheNeighbourAndWrapAtTheEnds)
{
    const auto list = vesk::library::scanExpansions();
    // At least three entries are needed, so that the first, the second and the last are different
    // places in the list.
    ASSERT_GT (list.size(), 2u);
    const auto first = list.front().name.trim(), last = list.back().name.trim();

    // Init is not listed: previous loads the last entry, next the first.
    processor->resetToInit();
    sound.step (-1);
    EXPECT_EQ (loaded(), last);
    EXPECT_EQ (title.name, last);
    // From the last entry, one step on wraps to the first, and the step back below wraps the other
    // way.
    sound.step (1);
    EXPECT_EQ (loaded(), first);
    sound.step (-1);
    EXPECT_EQ (loaded(), last);
    // Back to the unlisted sound, so the next step tests the forward start and not another wrap.
    processor->resetToInit();
    sound.step (1);
    EXPECT_EQ (loaded(), first);
    sound.step (1);
    EXPECT_EQ (loaded(), list[1].name.trim());

    // A refused preparation (a text box the host keeps open) steps nothing.
    face.typingAllowed = false;
    sound.step (1);
    EXPECT_EQ (loaded(), list[1].name.trim());
    face.typingAllowed = true;

    ui::library::LibraryView library (*processor);
    face.addAndMakeVisible (library);
    library.setBounds (0, 96, 1280, 624);
    // The step now runs with a library view attached. The loaded sound is still the second entry,
    // so one step back must again reach the first.
    sound.library = &library;
    sound.step (-1);
    EXPECT_EQ (loaded(), first);
}

TEST_F (VeskSoundTitle, TheDetailSaysTypeAndSource)
{
    const auto pad = factorySoundOfType ("Pad");
    ASSERT_TRUE (pad.isNotEmpty());
    name (pad);
    sound.refresh();
    EXPECT_EQ (title.name, pad);
    EXPECT_EQ (title.detail, "Pad" + dot + "Factory");
    EXPECT_EQ (title.getDescription(), pad + ", Pad" + dot + "Factory");
    EXPECT_EQ (macroRefreshes, 1);

    // The content is not a preset at all; the file's name in the user folder is enough for the
    // title to say User.
    vesk::library::userPresetFolder().getChildFile ("Mine.veskpreset").replaceWithText ("<x/>");
    name ("Mine");
    sound.refresh();
    EXPECT_EQ (title.detail, "User");

    name ("Nobody lists this");
    sound.refresh();
    EXPECT_EQ (title.detail, "Default sound");
    name ("Init");
    sound.refresh();
    EXPECT_EQ (title.detail, "Sound");
    // A pack sound whose pack is gone.
    name ("Twin", "gone.pack");
    sound.refresh();
    EXPECT_EQ (title.detail, "Default sound");
    // Five calls of refresh so far and five callbacks, including those where the sound was not
    // found.
    EXPECT_EQ (macroRefreshes, 5);
}

TEST_F (VeskSoundTitle, SoundsOfOneNameInTwoPacksShowTheirOwnPack)
{
    // Both packs hold a sound called Twin, but of different types, so type, pack name and version
    // all show which one was matched.
    writePack ("a.xml", "first.pack", "Amber", "1.2", "<VESKPRESET presetName=\"Twin\" presetType=\"Pad\"/>");
    writePack ("b.xml", "second.pack", "Basalt", "3.0", "<VESKPRESET presetName=\"Twin\" presetType=\"Bass\"/>");
    vesk::library::PackRegistry::instance().refresh (vesk::library::expansionFolders());

    name ("Twin", "first.pack");
    sound.refresh();
    EXPECT_EQ (title.detail, "Pad" + dot + "Amber 1.2");
    // Only the pack changes: the detail follows it.
    name ("Twin", "second.pack");
    sound.refresh();
    EXPECT_EQ (title.detail, "Bass" + dot + "Basalt 3.0");
    EXPECT_EQ (title.getDescription(), "Twin, Bass" + dot + "Basalt 3.0");

    // Stepping finds the loaded sound by pack and name.
    const auto list = vesk::library::scanExpansions();
    int second = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].packId == "second.pack")
            second = (int)i;
    // Above 0, so that the step back has a real predecessor and does not wrap.
    ASSERT_GT (second, 0);
    processor->loadPatch (*list[(size_t)second].element, "second.pack");
    sound.step (-1);
    // The pack is compared as well as the name, since the neighbour may be the other Twin and the
    // name alone could not tell them apart.
    EXPECT_EQ (processor->parameters.state.getProperty ("patchPack").toString(), list[(size_t)second - 1].packId);
    EXPECT_EQ (loaded(), list[(size_t)second - 1].name.trim());
}
} // namespace vesk::ui::editor
