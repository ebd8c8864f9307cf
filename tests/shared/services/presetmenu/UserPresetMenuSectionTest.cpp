/*
 * Checks the rows the user section adds to a popup menu and which results the menu accepts as its
 * own. The tests write presets through the rig, call addUserSection and flatten the popup into
 * plain rows or IDs that can be compared by position. Every ID is a base, 10000 unless another is
 * passed, plus a fixed offset, and the entry index is added for load, rename and delete. The cap
 * of 400 entries is what keeps those three ranges from running into each other.
 */
#include "PresetMenuTestSupport.h"

#include "shared/services/presetmenu/PresetMenuItems.h"

#include <gtest/gtest.h>

using namespace talvane;
using talvane::test::MenuRig;

namespace
{
// One menu item copied into plain values, so that it can be checked without the iterator. subMenu
// only tells whether there is one.
struct Row
{
    int id;
    juce::String text;
    bool enabled, ticked, header, separator, subMenu;
};

// Walks the top level only; what is inside a submenu has to be read by passing that submenu in.
std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        rows.push_back (
            { i.itemID, i.text, i.isEnabled, i.isTicked, i.isSectionHeader, i.isSeparator, i.subMenu != nullptr });
    }
    return rows;
}

// Separators and headers are included with their ID of 0, so callers that want entries must filter
// by range.
std::vector<int> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ids.push_back (it.getItem().itemID);
    return ids;
}

// The pointer belongs to the menu and is valid only as long as that menu is. It is null when no
// item has this text or the item has no submenu.
const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().subMenu.get();
    return nullptr;
}
} // namespace

// With no presets the section still adds its eight rows after the caller's own item, with a
// disabled placeholder where the entries would be.
TEST (UserPresetMenuSection, EmptyState)
{
    MenuRig rig;
    juce::PopupMenu menu;
    menu.addItem (1, "Factory");
    rig.menu->addUserSection (menu);

    const auto rows = rowsOf (menu);
    ASSERT_EQ (rows.size(), 9u);
    EXPECT_EQ (rows[0].id, 1);
    EXPECT_TRUE (rows[1].separator);
    EXPECT_TRUE (rows[2].header);
    EXPECT_EQ (rows[2].text, "User");
    EXPECT_EQ (rows[3].id, 10000);
    EXPECT_EQ (rows[3].text, "No saved presets yet");
    EXPECT_FALSE (rows[3].enabled);
    EXPECT_TRUE (rows[4].separator);
    EXPECT_EQ (rows[5].id, 10001);
    EXPECT_EQ (rows[5].text, "Save preset...");
    EXPECT_TRUE (rows[5].enabled);
    EXPECT_EQ (rows[6].text, "Rename preset");
    // The submenu exists even without entries. Only its item is disabled.
    EXPECT_TRUE (rows[6].subMenu);
    EXPECT_FALSE (rows[6].enabled);
    EXPECT_EQ (rows[7].text, "Delete preset");
    EXPECT_TRUE (rows[7].subMenu);
    EXPECT_FALSE (rows[7].enabled);
    EXPECT_EQ (rows[8].id, 10002);
    EXPECT_EQ (rows[8].text, "Show preset folder");
    EXPECT_TRUE (rows[8].enabled);
}

TEST (UserPresetMenuSection, EntriesIdsLabelsAndTick)
{
    MenuRig rig;
    rig.writePreset ("b", {});
    rig.writePreset ("A", {});
    rig.writePreset ("a2", {});
    rig.menu->currentName = "a2";

    juce::PopupMenu menu;
    menu.addItem (1, "Factory");
    // Another base moves every ID along with it: entries start at 20100, renames at 20500 and
    // deletes at 20900.
    rig.menu->addUserSection (menu, 20000);
    const auto rows = rowsOf (menu);
    // Eight rows that are always there, the caller's item included, plus three entries. The
    // placeholder is gone, so with n entries the count is 8 + n.
    ASSERT_EQ (rows.size(), 11u);
    EXPECT_EQ (rows[3].id, 20100);
    EXPECT_EQ (rows[3].text, "A");
    EXPECT_FALSE (rows[3].ticked);
    EXPECT_EQ (rows[4].id, 20101);
    EXPECT_EQ (rows[4].text, "a2");
    EXPECT_TRUE (rows[4].ticked);
    EXPECT_EQ (rows[5].id, 20102);
    EXPECT_EQ (rows[5].text, "b");
    EXPECT_TRUE (rows[6].separator);
    EXPECT_EQ (rows[7].id, 20001);
    EXPECT_TRUE (rows[8].enabled);
    EXPECT_TRUE (rows[9].enabled);
    EXPECT_EQ (rows[10].id, 20002);

    EXPECT_EQ (idsOf (*subMenuNamed (menu, "Rename preset")), (std::vector<int>{ 20500, 20501, 20502 }));
    EXPECT_EQ (idsOf (*subMenuNamed (menu, "Delete preset")), (std::vector<int>{ 20900, 20901, 20902 }));
    // The shown preset "a2" is ticked in the load list but not in the submenus.
    for (const auto& r : rowsOf (*subMenuNamed (menu, "Delete preset")))
        EXPECT_FALSE (r.ticked);

    ASSERT_EQ (rig.menu->entries.size(), 3u);
    EXPECT_EQ (rig.menu->entries[1].name, "a2");

    // Ticks compare the exact name, letter case included.
    rig.menu->currentName = "B";
    juce::PopupMenu again;
    rig.menu->addUserSection (again);
    for (const auto& r : rowsOf (again))
        EXPECT_FALSE (r.ticked) << r.text;
}

// Writes one preset more than the limit and checks both the cut and the IDs at its edge.
TEST (UserPresetMenuSection, ListingIsCutAt400)
{
    MenuRig rig;
    for (int i = 0; i < 401; ++i)
        rig.writePreset (juce::String (i).paddedLeft ('0', 3).toStdString(), {});

    juce::PopupMenu menu;
    rig.menu->addUserSection (menu);
    ASSERT_EQ (rig.menu->entries.size(), 400u);
    EXPECT_EQ (rig.menu->entries.front().name, "000");
    EXPECT_EQ (rig.menu->entries.back().name, "399");

    int loadItems = 0, highest = 0;
    for (const auto id : idsOf (menu))
        if (id >= 10100 && id < 10500)
        {
            ++loadItems;
            highest = std::max (highest, id);
        }
    EXPECT_EQ (loadItems, 400);
    // 10100 + 399 = 10499, the last ID before renames start at 10500. A 401st entry would land on
    // the first rename ID.
    EXPECT_EQ (highest, 10499);
    EXPECT_EQ (idsOf (*subMenuNamed (menu, "Delete preset")).back(), 11299);

    std::vector<presets::Entry> list (401);
    EXPECT_EQ (presets::limitEntries (std::move (list)).size(), 400u);
    EXPECT_EQ (presets::limitEntries (std::vector<presets::Entry> (3)).size(), 3u);
}

// Sends results from inside, between and outside the ranges. Handled means the ID lies from 10000
// to 11299, even when nothing happens.
TEST (UserPresetMenuSection, DispatchRanges)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    rig.writePreset ("One", {});
    rig.writePreset ("Two", {});
    juce::PopupMenu menu;
    rig.menu->addUserSection (menu);

    struct Case
    {
        int result;
        bool handled;
        const char* dialogTitle; // nullptr: no dialog
        const char* initialText;
    };
    // With two presets the valid indices are 0 and 1: 10501 renames "Two", while 10502 is in the
    // rename range but has no entry, so it is handled without a dialog.
    const Case cases[] = {
        { 9999, false, nullptr, nullptr },       { 11300, false, nullptr, nullptr },
        { 10000, true, nullptr, nullptr },       { 10003, true, nullptr, nullptr },
        { 10099, true, nullptr, nullptr },       { 10001, true, "Save preset", "" },
        { 10102, true, nullptr, nullptr }, // no third entry
        { 10501, true, "Rename preset", "Two" }, { 10502, true, nullptr, nullptr },
        { 10899, true, nullptr, nullptr },       { 10900, true, "Delete preset?", nullptr },
        { 11299, true, nullptr, nullptr },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (rig.menu->handleMenuResult (c.result), c.handled) << c.result;
        // When nothing is pending this gives a dialog whose window is null, which the cases
        // without a title rely on.
        auto d = rig.takeDialog();
        if (c.dialogTitle == nullptr)
        {
            EXPECT_EQ (d.window, nullptr) << c.result;
            continue;
        }
        ASSERT_NE (d.window, nullptr) << c.result;
        EXPECT_EQ (d.title(), c.dialogTitle);
        if (c.initialText != nullptr)
        {
            ASSERT_NE (d.nameField(), nullptr);
            EXPECT_EQ (d.nameField()->getText(), c.initialText);
        }
        EXPECT_TRUE (rig.dialogs.empty());
    }
    // The dialogs were dropped unanswered, so no preset was added or removed.
    EXPECT_EQ (rig.files().size(), 2);
}

// A rig made with false has no folder of its own, so the store must work out its folder from the
// user's application data.
TEST (UserPresetMenuSection, DefaultFolderUnderTheUsersApplicationData)
{
    MenuRig rig (false);
    const auto store = rig.menu->makeStore();
    ASSERT_EQ (store.folders.size(), 1u);
    EXPECT_EQ (store.product, "Tst1");
    EXPECT_TRUE (juce::String (store.folders[0]).endsWith ("/Talvane Audio/Presets/Test Product"));

    // Saving creates it.
    EXPECT_TRUE (rig.menu->savePreset ("First", false).isOk());
    EXPECT_TRUE (juce::File (store.folders[0]).getChildFile ("First.tqpreset").existsAsFile());
    // Removes the whole product folder, not just the preset saved above.
    juce::File (store.folders[0]).deleteRecursively();
}

// Two empty names do not count as the same, so that no entry is ticked while no preset is shown.
TEST (UserPresetMenuSection, SameName)
{
    EXPECT_FALSE (presets::sameName ("", juce::String()));
    EXPECT_FALSE (presets::sameName ("Hall", juce::String()));
    EXPECT_TRUE (presets::sameName ("Hall", "Hall"));
    EXPECT_FALSE (presets::sameName ("Hall", "hall"));
    // The std::string holds UTF-8, so the accented letter matches only if both sides are compared
    // in that encoding.
    EXPECT_TRUE (presets::sameName ("Caf\xc3\xa9", juce::String::fromUTF8 ("Caf\xc3\xa9")));

    std::vector<presets::Entry> entries{ { "x", "/a" }, { "y", "/b" } };
    // The first ID is 700 and each entry adds one. The last argument is false, so the items come
    // out disabled.
    const auto items = presets::addEntryItems (entries, 700, false);
    EXPECT_EQ (idsOf (items), (std::vector<int>{ 700, 701 }));
    for (const auto& r : rowsOf (items))
    {
        EXPECT_FALSE (r.enabled);
        EXPECT_FALSE (r.ticked);
    }
}
