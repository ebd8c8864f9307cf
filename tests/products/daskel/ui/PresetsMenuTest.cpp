/*
 * Builds the editor's presets menu, reads it back as plain rows and checks their order, IDs, ticks
 * and enabled states. The same IDs are then handed to the editor as if the user had chosen them,
 * and the preset button must show the matching name. Rows are addressed by position, so an entry
 * added to the menu shifts the indices used in both tests.
 */
#include "tests/products/daskel/ui/DaskelEditorFixture.h"

#include "tests/support/TempFolder.h"

using namespace daskel::test;

namespace presets_menu_test
{
// A copy of the fields the tests compare. The sub pointer still belongs to the menu the row came
// from, so that menu must outlive the row.
struct Item
{
    juce::String text;
    int id = 0;
    bool enabled = false, ticked = false, header = false, separator = false;
    const juce::PopupMenu* sub = nullptr;
};

// Lists one level only. Submenus are read by calling this again on an item's sub.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back (
            { i.text, i.itemID, i.isEnabled, i.isTicked, i.isSectionHeader, i.isSeparator, i.subMenu.get() });
    }
    return items;
}

// The editor with the user preset folder in a temp folder.
struct PresetsMenuFixture : DaskelEditorFixture
{
    // Built after the base fixture's constructor but before SetUp runs, and destroyed after
    // TearDown.
    talvane::test::ScopedAppDataFolder appData;
};
} // namespace presets_menu_test

using namespace presets_menu_test;

// Factory chains under their styles in order of first appearance, IDs index
// + 1; then the user section with nothing saved yet.
TEST_F (PresetsMenuFixture, ChainsByStyleThenAnEmptyUserSection)
{
    const auto menu = editor->buildPresetsMenu();
    const auto items = itemsOf (menu);
    // Eight styles, then eight rows: separator, header, placeholder, separator, save, rename,
    // delete and show folder.
    ASSERT_EQ (items.size(), 8u + 8u);

    // The counts add up to the 66 chains checked below.
    const std::vector<std::pair<const char*, int>> styles = { { "Pop", 14 },  { "RnB", 8 },   { "Rap", 7 },
                                                              { "Drill", 8 }, { "Rock", 7 },  { "Country", 5 },
                                                              { "Voice", 5 }, { "Learn", 12 } };
    std::vector<int> ids;
    for (size_t s = 0; s < styles.size(); ++s)
    {
        const auto& item = items[s];
        EXPECT_EQ (item.text, styles[s].first);
        EXPECT_TRUE (item.enabled);
        ASSERT_NE (item.sub, nullptr);
        const auto chains = itemsOf (*item.sub);
        EXPECT_EQ ((int)chains.size(), styles[s].second) << item.text;
        for (const auto& chain : chains)
        {
            EXPECT_TRUE (chain.enabled);
            EXPECT_FALSE (chain.ticked);
            ids.push_back (chain.id);
        }
    }
    EXPECT_EQ (itemsOf (*items[0].sub)[0].text, "Glass Lead");
    EXPECT_EQ (itemsOf (*items[0].sub)[0].id, 1);
    // The menu groups chains by style, so its IDs need not rise from row to row. Once sorted they
    // must run from 1 to 66, which rules out gaps and repeats.
    std::sort (ids.begin(), ids.end());
    ASSERT_EQ (ids.size(), 66u);
    for (int i = 0; i < 66; ++i)
        EXPECT_EQ (ids[(size_t)i], i + 1);

    EXPECT_TRUE (items[8].separator);
    EXPECT_TRUE (items[9].header);
    EXPECT_EQ (items[9].text, "User");
    EXPECT_EQ (items[10].text, "No saved presets yet");
    EXPECT_EQ (items[10].id, 10000);
    EXPECT_FALSE (items[10].enabled);
    EXPECT_TRUE (items[11].separator);
    EXPECT_EQ (items[12].text, "Save preset...");
    EXPECT_EQ (items[12].id, 10001);
    EXPECT_TRUE (items[12].enabled);
    EXPECT_EQ (items[13].text, "Rename preset");
    EXPECT_FALSE (items[13].enabled);
    EXPECT_EQ (items[14].text, "Delete preset");
    EXPECT_FALSE (items[14].enabled);
    EXPECT_EQ (items[15].text, "Show preset folder");
    EXPECT_EQ (items[15].id, 10002);
    EXPECT_TRUE (items[15].enabled);
}

// User presets are ticked by their exact name; a user preset then a chain
// shows the chain's name.
TEST_F (PresetsMenuFixture, UserEntriesTicksAndWhatThePlateShows)
{
    ASSERT_TRUE (editor->presetMenu.savePreset ("Air Vox", false).isOk());
    ASSERT_TRUE (editor->presetMenu.savePreset ("Lead Take", false).isOk());
    // Differs from the saved "Lead Take" only in case, so the entry must stay unticked.
    editor->presetMenu.currentName = "lead take";
    auto menu = editor->buildPresetsMenu();
    auto items = itemsOf (menu);
    ASSERT_EQ (items[10].text, "Air Vox");
    // Loading IDs are 10100 plus the preset's index, renaming IDs 10500 plus it and deleting IDs
    // 10900 plus it. "Lead Take", at index 1, has 10101 and 10501.
    EXPECT_EQ (items[10].id, 10100);
    ASSERT_EQ (items[11].text, "Lead Take");
    EXPECT_EQ (items[11].id, 10101);
    EXPECT_FALSE (items[11].ticked);
    // Two presets stand where the single placeholder was, so the rows after them move down by one,
    // rename from 13 to 14.
    ASSERT_EQ (items[14].text, "Rename preset");
    EXPECT_TRUE (items[14].enabled);
    const auto renames = itemsOf (*items[14].sub);
    ASSERT_EQ (renames.size(), 2u);
    EXPECT_EQ (renames[1].id, 10501);
    EXPECT_EQ (itemsOf (*items[15].sub)[0].id, 10900);

    editor->presetMenu.currentName = "Lead Take";
    menu = editor->buildPresetsMenu();
    // Ticks are fixed when a menu is built, hence the new menu. The rows must be read again as
    // well, because the old ones point into the menu just replaced.
    items = itemsOf (menu);
    EXPECT_TRUE (items[11].ticked);
    EXPECT_FALSE (items[10].ticked);

    editor->handlePresetsResult (10100);
    editor->updatePresetButton();
    EXPECT_EQ (editor->presetsButton.getButtonText(), "Air Vox");

    // ID 1 is the chain at index 0. Choosing it also clears the user preset's name, which would
    // otherwise remain current.
    editor->handlePresetsResult (1);
    editor->updatePresetButton();
    EXPECT_EQ (editor->presetMenu.currentName, "");
    EXPECT_EQ (editor->presetsButton.getButtonText(), "Glass Lead");

    // A popup menu returns 0 when it closes without a choice, so no entry may use that ID.
    editor->handlePresetsResult (0); // dismissed
    editor->updatePresetButton();
    EXPECT_EQ (editor->presetsButton.getButtonText(), "Glass Lead");
}
