/*
 * Drives a preset box holding both factory programs and a user preset menu, by passing item ids
 * straight to handlePopupResult() as if they had been picked. The box's selection, its remembered
 * id and the menu's current name together decide what is shown, what is ticked and whether
 * onChange fires. Presets live in the rig's temporary folder, and dialogs queue up there instead
 * of being shown.
 */
#include "PresetMenuTestSupport.h"

#include "shared/services/presetmenu/PresetComboBox.h"

#include <gtest/gtest.h>

using namespace talvane;
using talvane::test::MenuRig;

namespace
{
// Lets the message loop run briefly, because a combo box delivers its change notification
// asynchronously. Without it, checks on the recorded changes would run too early, and those
// expecting no change would pass for the wrong reason.
void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

struct BoxRig
{
    BoxRig()
    {
        box.addItem ("Small Room", 1);
        box.addItem ("Large Hall", 2);
        box.addSectionHeading ("More");
        box.addItem ("Plate", 3);
        box.setSize (200, 24);
        box.onChange = [this] { changes.add (box.getSelectedId()); };
        box.userMenu = rig.menu.get();
    }

    // Builds the menu anew on each call, so the ticks reflect the box's state at that moment. The
    // iterator also enters submenus, and entries with id 0, such as headings, are left out.
    std::vector<std::pair<int, bool>> ticks()
    {
        std::vector<std::pair<int, bool>> result;
        const auto menu = box.buildPopupMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID != 0)
                result.emplace_back (it.getItem().itemID, it.getItem().isTicked);
        return result;
    }

    // An id that is not in the menu also gives false.
    bool ticked (int id)
    {
        for (const auto& [i, t] : ticks())
            if (i == id)
                return t;
        return false;
    }

    // Declared before the box, so that it is destroyed after it: the box holds a plain pointer to
    // the rig's menu.
    MenuRig rig;
    presets::PresetComboBox box;
    juce::Array<int> changes;
};
} // namespace

TEST (PresetComboBox, Defaults)
{
    presets::PresetComboBox box;
    EXPECT_TRUE (box.getName().isEmpty());
    EXPECT_EQ (box.itemIdBase, 10000);
    EXPECT_EQ (box.rememberedId, 0);
    EXPECT_EQ (box.userMenu, nullptr);
    EXPECT_FALSE (box.beforeUserAction);
}

TEST (PresetComboBox, RepickingTheRememberedProgramAppliesOnce)
{
    BoxRig r;
    // Showing a remembered program selects it without a notification. The combo box alone would
    // ignore a pick of the item already selected, so rememberedId lets the first such pick through
    // and is then cleared to 0; the second pick of 2 changes nothing.
    r.box.showPresetName ("Large Hall", 2, true);
    EXPECT_EQ (r.box.getSelectedId(), 2);
    EXPECT_EQ (r.box.rememberedId, 2);
    pump();
    EXPECT_TRUE (r.changes.isEmpty());

    r.box.handlePopupResult (2);
    EXPECT_EQ (r.box.rememberedId, 0);
    pump();
    EXPECT_EQ (r.changes, juce::Array<int> ({ 2 }));

    r.box.handlePopupResult (2);
    pump();
    EXPECT_EQ (r.changes, juce::Array<int> ({ 2 }));

    // Another program changes the selection and notifies as a combo box does.
    r.box.handlePopupResult (3);
    pump();
    EXPECT_EQ (r.changes, juce::Array<int> ({ 2, 3 }));
}

TEST (PresetComboBox, ShowPresetName)
{
    BoxRig r;
    r.box.showPresetName ("Plate", 3, false);
    EXPECT_EQ (r.box.getSelectedId(), 3);
    EXPECT_EQ (r.box.rememberedId, 0);

    // Item 3 is called "Plate", so the name does not match the id: the text is shown, but nothing
    // is selected or remembered.
    r.box.showPresetName ("My Own", 3, true);
    EXPECT_EQ (r.box.getSelectedId(), 0);
    EXPECT_EQ (r.box.getText(), "My Own");
    EXPECT_EQ (r.box.rememberedId, 0);

    // Id 0 selects nothing, even though the text equals an item's name.
    r.box.showPresetName ("Plate", 0, true);
    EXPECT_EQ (r.box.getSelectedId(), 0);
    EXPECT_EQ (r.box.getText(), "Plate");
    pump();
    EXPECT_TRUE (r.changes.isEmpty());
}

TEST (PresetComboBox, TicksWhileAUserPresetShowsAndWhenNothingIsSelected)
{
    BoxRig r;
    r.rig.writePreset ("Mine", {});

    // A program is selected: only its item is ticked.
    r.box.setSelectedId (1, juce::dontSendNotification);
    EXPECT_TRUE (r.ticked (1));
    EXPECT_FALSE (r.ticked (2));

    // A user preset shows: nothing in the factory part is ticked, the preset is.
    r.box.handlePopupResult (10100);
    // 10100 is the default base of 10000 plus 100, where the first user preset is listed.
    EXPECT_EQ (r.rig.menu->currentName, "Mine");
    EXPECT_EQ (r.box.getText(), "Mine");
    EXPECT_EQ (r.box.getSelectedId(), 0);
    for (const auto& [id, t] : r.ticks())
        EXPECT_EQ (t, id == 10100) << id;

    // Nothing selected and no user preset: the item whose text the box shows.
    r.rig.menu->currentName = {};
    // No item has id 7, so nothing gets selected and the tick has to come from the text, which
    // matches item 2.
    r.box.showPresetName ("Large Hall", 7, false);
    for (const auto& [id, t] : r.ticks())
        EXPECT_EQ (t, id == 2) << id;
}

TEST (PresetComboBox, FactoryPickForgetsTheUserPreset)
{
    BoxRig r;
    r.rig.writePreset ("Mine", {});
    r.box.buildPopupMenu();
    r.box.handlePopupResult (10100);
    ASSERT_EQ (r.rig.cell.get().userName, "Mine");

    r.box.handlePopupResult (3);
    // The name must go from both places, the menu itself and the shared cell its adapter points
    // to.
    EXPECT_TRUE (r.rig.menu->currentName.isEmpty());
    EXPECT_TRUE (r.rig.cell.get().userName.isEmpty());
    EXPECT_EQ (r.box.getSelectedId(), 3);
}

TEST (PresetComboBox, BeforeUserActionCanDropUserCommands)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    BoxRig r;
    r.rig.writePreset ("Mine", {});
    int asked = 0;
    r.box.beforeUserAction = [&]
    {
        ++asked;
        return false;
    };
    r.box.buildPopupMenu();

    // Save, the preset itself and two further ids from the user range: each asks the hook once,
    // and its false stops the command before a dialog opens or a preset loads.
    for (const int id : { 10001, 10100, 10500, 10900 })
        r.box.handlePopupResult (id);
    EXPECT_EQ (asked, 4);
    EXPECT_TRUE (r.rig.dialogs.empty());
    EXPECT_TRUE (r.rig.cell.get().userName.isEmpty());

    // Factory picks are not asked about.
    r.box.handlePopupResult (1);
    EXPECT_EQ (asked, 4);
    EXPECT_EQ (r.box.getSelectedId(), 1);

    r.box.beforeUserAction = [] { return true; };
    r.box.handlePopupResult (10001);
    EXPECT_EQ (r.rig.takeDialog().title(), "Save preset");
}

TEST (PresetComboBox, ShowsTheCustomBaseSection)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    BoxRig r;
    // Set before the menu is built, since the user items' ids are counted from it: the first
    // preset moves from 10100 to 600 and Save from 10001 to 501.
    r.box.itemIdBase = 500;
    r.rig.writePreset ("Mine", {});
    const auto menu = r.box.buildPopupMenu();
    bool found = false;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        found = found || (it.getItem().itemID == 600 && it.getItem().text == "Mine");
    EXPECT_TRUE (found);

    r.box.handlePopupResult (501);
    EXPECT_EQ (r.rig.takeDialog().title(), "Save preset");
    r.box.handlePopupResult (600);
    EXPECT_EQ (r.rig.cell.get().userName, "Mine");
}
