/*
 * Drives the user preset menu the way a user does, from a chosen menu result through its dialogs
 * to the files on disk. A test passes handleMenuResult an ID, takes the pending dialog from the
 * rig, answers it, then checks the preset files, the menu's currentName and the name held in
 * rig.cell. IDs are 10000 plus an offset: 1 saves, 100 + index loads, 500 + index renames and 900
 * + index deletes. The index counts into menu->entries, which addUserSection fills, so a listing
 * has to come before any of the indexed IDs. In dialog answers 1 is the first button and 0 is
 * Cancel.
 */
#include "PresetMenuTestSupport.h"

#include "shared/services/presets/UserPresetStore.h"

#include <gtest/gtest.h>

#include <thread>

using namespace talvane;
using talvane::test::bitsOf;
using talvane::test::MenuRig;
using talvane::test::PendingDialog;

namespace
{
juce::String readText (const juce::File& f)
{
    return f.loadFileAsString();
}

// Opens the save dialog through the menu and answers it with a name.
void saveThroughMenu (MenuRig& rig, const juce::String& name)
{
    rig.menu->handleMenuResult (10001);
    auto d = rig.takeDialog();
    // ASSERT_NE returns from this helper only, so a calling test carries on after a failure here.
    // It also forces the helper to return void.
    ASSERT_NE (d.window, nullptr);
    d.nameField()->setText (name);
    d.answer (1);
}

// Lists the presets afresh into a throwaway menu, because addUserSection is what refills
// rig.menu->entries, then looks the name up with its exact spelling. The result is the offset to
// add to 10100, 10500 or 10900, and it holds only until files are added, renamed or deleted. An
// unknown name gives -1, which would turn 10100 into 10099, an ID that is still reported as
// handled.
int entryIndex (MenuRig& rig, const std::string& name)
{
    juce::PopupMenu menu;
    rig.menu->addUserSection (menu);
    for (size_t i = 0; i < rig.menu->entries.size(); ++i)
        if (rig.menu->entries[i].name == name)
            return (int)i;
    return -1;
}
} // namespace

// Follows one save from the prefilled dialog to the parsed file, then checks that a cancelled save
// writes nothing.
TEST (UserPresetMenuFlow, SaveDialogTrimsWritesAndReportsChange)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    rig.processor.mix->setValueNotifyingHost (0.75f);
    // The shown name is what the save dialog offers as its initial text.
    rig.menu->currentName = "Old";

    // Dialogs take the look-and-feel set on the owner or one of its parents.
    juce::Component parent;
    juce::LookAndFeel_V4 parentLook;
    parent.setLookAndFeel (&parentLook);
    // The rig's owner becomes a child of parent, so a dialog that asks the owner for its
    // look-and-feel finds parentLook one level up.
    parent.addChildComponent (rig.owner);

    rig.menu->handleMenuResult (10001);
    auto d = rig.takeDialog();
    ASSERT_NE (d.window, nullptr);
    EXPECT_EQ (d.title(), "Save preset");
    EXPECT_EQ (d.message(), "Name this preset:");
    EXPECT_EQ (d.buttons(), juce::StringArray ({ "Save", "Cancel" }));
    EXPECT_EQ (&d.window->getLookAndFeel(), &parentLook);
    ASSERT_NE (d.nameField(), nullptr);
    EXPECT_EQ (d.nameField()->getText(), "Old");

    // The field takes at most 64 characters.
    d.nameField()->setText ({});
    // insertTextAtCaret passes through the editor's input filter as typing does, while setText
    // bypasses it. That is why the 70 characters are inserted here: they come out as 64.
    d.nameField()->insertTextAtCaret (juce::String::repeatedString ("n", 70));
    EXPECT_EQ (d.nameField()->getText().length(), 64);

    // The blanks on both sides must go before the name is used, as the file and currentName below
    // are both plain "Warm Hall".
    d.nameField()->setText ("  Warm Hall  ");
    d.answer (1);
    // An empty queue means that the save raised neither a replace question nor an alert.
    EXPECT_TRUE (rig.dialogs.empty());

    const auto file = rig.presetFile ("Warm Hall");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (rig.menu->currentName, "Warm Hall");
    EXPECT_EQ (rig.changes, 1);
    EXPECT_TRUE (rig.cell.get().userName.isEmpty()); // saving leaves the cell alone

    // The file holds the parameters in processor order, without bypass, the
    // excluded ID and the 129-byte ID.
    presets::Preset saved;
    const std::string text = readText (file).toStdString();
    ASSERT_TRUE (presets::parsePreset (text, "Tst1", saved).isOk());
    EXPECT_EQ (saved.name, "Warm Hall");
    // Has to be an ASSERT, because the lines below index params[0] to params[2].
    ASSERT_EQ (saved.params.size(), 3u);
    EXPECT_EQ (saved.params[0].id, "mix");
    // Compared with what the parameter reports, not with 0.75f, so that rounding inside the
    // parameter's own range does not count as a difference.
    EXPECT_EQ (bitsOf (saved.params[0].value), bitsOf (rig.processor.mix->getValue()));
    EXPECT_EQ (saved.params[1].id, "decay");
    EXPECT_EQ (saved.params[2].id, "mode");

    // Cancel saves nothing.
    rig.menu->handleMenuResult (10001);
    auto cancelled = rig.takeDialog();
    cancelled.nameField()->setText ("Other");
    cancelled.answer (0);
    EXPECT_FALSE (rig.presetFile ("Other").exists());

    // Teardown order matters. The dialog windows use parentLook through the owner, so they go
    // first, then the owner leaves parent. parentLook is declared after parent and so is destroyed
    // before it, which means parent must let go of it here.
    cancelled.window.reset();
    d.window.reset();
    parent.removeChildComponent (&rig.owner);
    parent.setLookAndFeel (nullptr);
}

// Saves the same name three times: first as a new file, then with the question cancelled, then
// with it confirmed.
TEST (UserPresetMenuFlow, ReplaceQuestionCancelKeepsTheFileReplaceOverwrites)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    rig.processor.mix->setValueNotifyingHost (0.2f);
    saveThroughMenu (rig, "Warm Hall");
    const auto file = rig.presetFile ("Warm Hall");
    const auto before = readText (file);
    // The modification time is kept as well as the text, so a file rewritten with the same text
    // can still show up as touched.
    const auto modified = file.getLastModificationTime();

    // Moves mix away from the first save's 0.2, so that an overwrite has to change the text.
    // Without this the comparisons with `before` could not tell the two outcomes apart.
    rig.processor.mix->setValueNotifyingHost (0.9f);
    // Answering the save dialog opens the replace question as a second dialog, which is why
    // another takeDialog follows the helper.
    saveThroughMenu (rig, "Warm Hall");
    auto question = rig.takeDialog();
    ASSERT_NE (question.window, nullptr);
    EXPECT_EQ (question.title(), "Replace preset?");
    EXPECT_EQ (question.message(),
               "A preset called \"Warm Hall\" already exists. Replace it with the current settings?");
    EXPECT_EQ (question.buttons(), juce::StringArray ({ "Replace", "Cancel" }));

    question.answer (0);
    EXPECT_EQ (readText (file), before);
    EXPECT_EQ (file.getLastModificationTime(), modified);
    EXPECT_TRUE (rig.dialogs.empty());

    saveThroughMenu (rig, "Warm Hall");
    auto again = rig.takeDialog();
    again.answer (1);
    EXPECT_NE (readText (file), before);
    // Replacing leaves the one file, with no copy under a second name.
    EXPECT_EQ (rig.files().size(), 1);
    presets::Preset saved;
    ASSERT_TRUE (presets::parsePreset (readText (file).toStdString(), "Tst1", saved).isOk());
    EXPECT_EQ (bitsOf (saved.params[0].value), bitsOf (rig.processor.mix->getValue()));
}

// Covers three refusals: a blank name through the dialog and its alert, then two direct savePreset
// calls whose returned status is checked.
TEST (UserPresetMenuFlow, SaveFailuresShowTheirSentence)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    // Three blanks trim down to an empty name, which is refused before any file is written.
    saveThroughMenu (rig, "   ");
    auto alert = rig.takeDialog();
    ASSERT_NE (alert.window, nullptr);
    EXPECT_EQ (alert.title(), "Could not save preset");
    EXPECT_EQ (alert.message(), "A preset needs a name.");
    EXPECT_EQ (alert.buttons(), juce::StringArray ({ "OK" }));

    // A captureExtras that changes the product refuses the save.
    MenuRig other;
    other.menu->adapter.captureExtras = [] (presets::Preset& p) { p.product = "Zzz9"; };
    EXPECT_EQ (other.menu->savePreset ("X", false).code, presets::wrongProduct);

    // No folder at all.
    MenuRig noFolder (false);
    // A rig made with false falls back to the default folder, which ends in the product name. A
    // name with a slash cannot be a single folder name, so the store ends up with no folder.
    noFolder.menu->adapter.productName = "bad/name";
    const auto s = noFolder.menu->savePreset ("X", false);
    EXPECT_EQ (s.code, presets::noFolder);
    EXPECT_EQ (s.message, "Could not find a place to keep presets.");
}

// Loading covers every parameter the preset may touch, not just the stored ones: a missing one
// goes back to its default, while the excluded, bypass and over-long IDs keep their values. No
// dialog is expected, so this runs without a display.
TEST (UserPresetMenuFlow, LoadSetsMissingToDefaultsKeepsLockedAndIsBitExact)
{
    MenuRig rig;
    rig.processor.mix->setValueNotifyingHost (0.3f);
    rig.processor.mode->setValueNotifyingHost (1.0f);
    rig.processor.excluded->setValueNotifyingHost (0.7f);
    rig.processor.bypass->setValueNotifyingHost (1.0f);
    rig.processor.longId->setValueNotifyingHost (0.6f);

    // Decay is stored; mix and mode are not, so they return to their defaults.
    const float storedDecay = 0.3f;
    // "unknown" matches no parameter of the processor. It has to be passed over without failing
    // the load.
    rig.writePreset ("Dark", { { "decay", storedDecay }, { "unknown", 0.5f } });

    const int index = entryIndex (rig, "Dark");
    // Stops on -1, since handleMenuResult would return true for 10099 as well and the load would
    // seem to have worked.
    ASSERT_GE (index, 0);
    EXPECT_TRUE (rig.menu->handleMenuResult (10100 + index));
    EXPECT_TRUE (rig.dialogs.empty());

    EXPECT_EQ (bitsOf (rig.processor.decay->getValue()), bitsOf (storedDecay));
    EXPECT_EQ (bitsOf (rig.processor.mix->getValue()), bitsOf (rig.processor.mix->getDefaultValue()));
    EXPECT_EQ (bitsOf (rig.processor.mode->getValue()), bitsOf (rig.processor.mode->getDefaultValue()));
    // This and the next two parameters were never written by the load, so they still hold what was
    // set at the top of the test.
    EXPECT_FLOAT_EQ (rig.processor.excluded->getValue(), 0.7f);
    EXPECT_FLOAT_EQ (rig.processor.bypass->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (rig.processor.longId->getValue(), 0.6f); // a 129-byte ID is never loaded
    // Each hook runs once, and the order shows that they bracket the parameter changes.
    EXPECT_EQ (rig.hooks, juce::StringArray ({ "before", "after" }));
    EXPECT_EQ (rig.menu->currentName, "Dark");
    // Unlike a save, a load also puts the name into the cell.
    EXPECT_EQ (rig.cell.get().userName, "Dark");
    EXPECT_EQ (rig.loaded, juce::StringArray ({ "Dark" }));

    // keepCurrentValue leaves mix alone even though the preset holds it.
    rig.writePreset ("Bright", { { "mix", 0.9f } });
    // 0.1 differs from the stored 0.9, so a load that ignored the lock would show.
    rig.processor.mix->setValueNotifyingHost (0.1f);
    rig.keepMix = true;
    ASSERT_TRUE (rig.menu->handleMenuResult (10100 + entryIndex (rig, "Bright")));
    EXPECT_FLOAT_EQ (rig.processor.mix->getValue(), 0.1f);
    rig.keepMix = false;
    // entryIndex runs before the subscript is applied, so the index and the entries come from the
    // same fresh listing.
    ASSERT_TRUE (rig.menu->loadEntry (rig.menu->entries[(size_t)entryIndex (rig, "Bright")]).isOk());
    EXPECT_EQ (bitsOf (rig.processor.mix->getValue()), bitsOf (0.9f));
}

namespace
{
// Whether some value within four float steps of v makes the parameter report v.
bool reachable (juce::AudioProcessorParameter& p, float v)
{
    // One slot for v and four on each side: step k fills 2k - 1 upwards and 2k downwards, so k = 4
    // ends at slots 7 and 8.
    float candidates[9];
    candidates[0] = v;
    float up = v, down = v;
    for (int k = 1; k <= 4; ++k)
    {
        // The targets 2 and -1 lie outside the normalised range, so the steps do not stall at the
        // ends: from 1 the upward step goes just above 1, and from 0 the downward one just below
        // 0.
        candidates[2 * k - 1] = up = std::nextafter (up, 2.0f);
        candidates[2 * k] = down = std::nextafter (down, -1.0f);
    }
    const float before = p.getValue();
    bool found = false;
    for (const float c : candidates)
    {
        p.setValue (c);
        // An exact comparison on purpose, since a value that is merely close does not count as
        // reachable.
        found = found || p.getValue() == v;
    }
    // Sets the earlier value again, so that probing does not disturb the test that follows.
    p.setValue (before);
    return found;
}
} // namespace

// Stores many decay values and loads each one back. Mismatches are counted and checked once at the
// end, so a systematic error gives one failure and not hundreds.
TEST (UserPresetMenuFlow, EveryReachableStoredValueComesBackBitExactly)
{
    MenuRig rig;
    int checked = 0, mismatches = 0;
    for (int i = 0; i <= 400; ++i)
    {
        // Any normalised value a host could have left; many do not survive the
        // plain float round trip through the skewed range.
        const float stored = (float)i / 400.0f;
        // When no nearby input makes the parameter report this value, a load could not restore it
        // either, so it says nothing about the loader.
        if (!reachable (*rig.processor.decay, stored))
            continue;
        // The same name is overwritten each time, so the folder holds a single preset and
        // entries[0] below is always the one just written.
        rig.writePreset ("Step", { { "decay", stored } });
        juce::PopupMenu m;
        rig.menu->addUserSection (m);
        ASSERT_TRUE (rig.menu->loadEntry (rig.menu->entries[0]).isOk());
        ++checked;
        mismatches += bitsOf (rig.processor.decay->getValue()) != bitsOf (stored) ? 1 : 0;
    }
    // Of the 401 grid values more than 300 must have been tried. Without this the test would also
    // pass if reachable rejected everything.
    EXPECT_GT (checked, 300);
    EXPECT_EQ (mismatches, 0);
}

// Goes through failures at three points: while listing, while reading a listed file, and inside
// applyPreset. After each load failure the parameter and the hooks must be as they were.
TEST (UserPresetMenuFlow, LoadFailuresChangeNothingAndShowAnAlert)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    rig.processor.mix->setValueNotifyingHost (0.33f);
    rig.presetFile ("Broken").replaceWithText (
        "TALVANE-PRESET 1\nproduct Tst1\nname Broken\nparams 0\nextras 0\nend 0000000000000000\n");
    rig.writePreset ("Foreign", {});
    {
        // Rewrite with another product's code.
        presets::Preset p;
        p.product = "Oth1";
        p.name = "Foreign";
        std::string text;
        // Serialising gives a well-formed file, so only the product code can keep it out of the
        // list.
        presets::serializePreset (p, text);
        rig.presetFile ("Foreign").replaceWithData (text.data(), text.size());
    }
    rig.writePreset ("Fine", { { "mix", 0.5f } });

    juce::PopupMenu m;
    rig.menu->addUserSection (m);
    // Only readable presets of this product are listed: damaged and foreign
    // files are not; make one damaged after listing.
    ASSERT_EQ (rig.menu->entries.size(), 1u);
    // The entry was listed while the file was good. Loading must read and check the file again
    // instead of relying on the listing.
    rig.presetFile ("Fine").replaceWithText (
        "TALVANE-PRESET 1\nproduct Tst1\nname Fine\nparams 0\nextras 0\nend 0000000000000000\n");

    // True only says that the ID belongs to this menu. The failed load is reported through the
    // alert, not through the return value.
    EXPECT_TRUE (rig.menu->handleMenuResult (10100));
    auto alert = rig.takeDialog();
    ASSERT_NE (alert.window, nullptr);
    EXPECT_EQ (alert.title(), "Could not load preset");
    EXPECT_EQ (alert.message(), "The preset file is damaged.");
    EXPECT_FLOAT_EQ (rig.processor.mix->getValue(), 0.33f);
    // No hook at all, not even "before": the file is checked before the load announces itself.
    EXPECT_TRUE (rig.hooks.isEmpty());
    EXPECT_TRUE (rig.menu->currentName.isEmpty());

    presets::Preset foreign;
    foreign.product = "Oth1";
    // applyPreset checks the product itself, so a preset that did not come through the listing is
    // refused too.
    EXPECT_EQ (rig.menu->applyPreset (foreign).code, presets::wrongProduct);

    // Off the message thread nothing is touched.
    presets::Preset mine;
    mine.product = "Tst1";
    mine.params = { { "mix", 1.0f } };
    presets::Status s;
    std::thread worker ([&] { s = rig.menu->applyPreset (mine); });
    // The worker writes s by reference, so the join must come before s is read.
    worker.join();
    EXPECT_EQ (s.code, presets::notOnMessageThread);
    EXPECT_EQ (s.message, "Presets must be loaded from the plugin window.");
    EXPECT_FLOAT_EQ (rig.processor.mix->getValue(), 0.33f);
    EXPECT_TRUE (rig.hooks.isEmpty());
}

// Three renames in a row: a change of letter case, a clash with another preset, and a plain rename
// of a preset that is not shown.
TEST (UserPresetMenuFlow, RenameIncludingCaseOnlyLeavesOneFile)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    saveThroughMenu (rig, "Warm Hall");
    saveThroughMenu (rig, "Cold Room");
    juce::PopupMenu m;
    rig.menu->addUserSection (m);
    // Loading puts "Warm Hall" into both currentName and the cell, so the rename below has two
    // names to update.
    ASSERT_TRUE (rig.menu->loadEntry (rig.menu->entries[(size_t)entryIndex (rig, "Warm Hall")]).isOk());
    // The saves above count as changes too. Starting from zero lets the rename be checked on its
    // own.
    rig.changes = 0;

    // Case only: the same preset, one file under the new spelling.
    rig.menu->handleMenuResult (10500 + entryIndex (rig, "Warm Hall"));
    auto d = rig.takeDialog();
    ASSERT_NE (d.window, nullptr);
    EXPECT_EQ (d.title(), "Rename preset");
    EXPECT_EQ (d.message(), "New name:");
    EXPECT_EQ (d.buttons(), juce::StringArray ({ "Rename", "Cancel" }));
    EXPECT_EQ (d.nameField()->getText(), "Warm Hall");
    d.nameField()->setText ("WARM HALL");
    d.answer (1);
    EXPECT_TRUE (rig.dialogs.empty());

    // Still the two saved presets: the rename added no file and lost none.
    EXPECT_EQ (rig.files().size(), 2);
    EXPECT_TRUE (rig.presetFile ("WARM HALL").existsAsFile());
    EXPECT_FALSE (rig.folder.get().getChildFile ("Warm Hall.tqpreset").existsAsFile());
    EXPECT_EQ (rig.menu->currentName, "WARM HALL");
    EXPECT_EQ (rig.cell.get().userName, "WARM HALL");
    EXPECT_EQ (rig.changes, 1);
    ASSERT_GE (entryIndex (rig, "WARM HALL"), 0);

    // Onto another preset's name: refused, both files stay.
    rig.menu->handleMenuResult (10500 + entryIndex (rig, "WARM HALL"));
    auto onto = rig.takeDialog();
    // Lower case on purpose: a clash is found regardless of letter case, and the message quotes
    // the existing preset's own spelling.
    onto.nameField()->setText ("cold room");
    onto.answer (1);
    auto alert = rig.takeDialog();
    ASSERT_NE (alert.window, nullptr);
    EXPECT_EQ (alert.title(), "Could not rename preset");
    EXPECT_EQ (alert.message(), "A preset called \"Cold Room\" already exists.");
    EXPECT_EQ (rig.files().size(), 2);

    // A plain rename moves the content, and a preset that is not shown leaves the names alone.
    rig.menu->handleMenuResult (10500 + entryIndex (rig, "Cold Room"));
    auto plain = rig.takeDialog();
    plain.nameField()->setText ("Attic");
    plain.answer (1);
    EXPECT_TRUE (rig.presetFile ("Attic").existsAsFile());
    EXPECT_FALSE (rig.presetFile ("Cold Room").exists());
    EXPECT_EQ (rig.files().size(), 2);
    EXPECT_EQ (rig.menu->currentName, "WARM HALL");
    EXPECT_EQ (rig.cell.get().userName, "WARM HALL");
}

// Deletes a preset that is not shown, then the shown one, then one whose file disappears while the
// question is open.
TEST (UserPresetMenuFlow, DeleteClearsTheShownPresetOnly)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    saveThroughMenu (rig, "Keep");
    saveThroughMenu (rig, "Shown");
    juce::PopupMenu m;
    rig.menu->addUserSection (m);
    // The saves set currentName but not the cell. Loading fills both, so that clearing can be
    // checked on both.
    ASSERT_TRUE (rig.menu->loadEntry (rig.menu->entries[(size_t)entryIndex (rig, "Shown")]).isOk());

    rig.menu->handleMenuResult (10900 + entryIndex (rig, "Keep"));
    auto keep = rig.takeDialog();
    ASSERT_NE (keep.window, nullptr);
    EXPECT_EQ (keep.title(), "Delete preset?");
    EXPECT_EQ (keep.message(), "Delete \"Keep\"? This cannot be undone.");
    EXPECT_EQ (keep.buttons(), juce::StringArray ({ "Delete", "Cancel" }));
    keep.answer (0);
    EXPECT_TRUE (rig.presetFile ("Keep").existsAsFile());
    rig.menu->handleMenuResult (10900 + entryIndex (rig, "Keep"));
    // The dialog is a temporary here and lasts until the end of this statement, long enough to be
    // answered.
    rig.takeDialog().answer (1);
    EXPECT_FALSE (rig.presetFile ("Keep").exists());
    EXPECT_EQ (rig.menu->currentName, "Shown");
    EXPECT_EQ (rig.cell.get().userName, "Shown");

    rig.menu->handleMenuResult (10900 + entryIndex (rig, "Shown"));
    rig.takeDialog().answer (1);
    EXPECT_FALSE (rig.presetFile ("Shown").exists());
    EXPECT_TRUE (rig.menu->currentName.isEmpty());
    EXPECT_TRUE (rig.cell.get().userName.isEmpty());

    // Deleting an entry whose file went meanwhile reports it.
    saveThroughMenu (rig, "Gone");
    rig.menu->handleMenuResult (10900 + entryIndex (rig, "Gone"));
    // The order matters: the entry has to be listed and the question opened while the file exists,
    // and the file has to go before the answer.
    rig.presetFile ("Gone").deleteFile();
    rig.takeDialog().answer (1);
    auto alert = rig.takeDialog();
    ASSERT_NE (alert.window, nullptr);
    EXPECT_EQ (alert.title(), "Could not delete preset");
    EXPECT_EQ (alert.message(), "That is not one of this plugin's presets.");
}

// The dialogs outlive the menu that opened them, so their answers must notice that the menu is
// gone and neither use it nor touch the files.
TEST (UserPresetMenuFlow, AClosedEditorsPendingDialogDoesNothing)
{
    TALVANE_SKIP_WITHOUT_DISPLAY();
    MenuRig rig;
    saveThroughMenu (rig, "Existing");
    juce::PopupMenu m;
    rig.menu->addUserSection (m);

    rig.menu->handleMenuResult (10001);
    // 10500 and 10900 both mean entry 0, which is "Existing", the only preset.
    rig.menu->handleMenuResult (10500);
    rig.menu->handleMenuResult (10900);
    auto save = rig.takeDialog();
    auto rename = rig.takeDialog();
    auto remove = rig.takeDialog();
    save.nameField()->setText ("New");
    rename.nameField()->setText ("Renamed");

    // Destroys the menu while the three windows are still open. The answers below arrive after
    // that.
    rig.menu.reset();
    save.answer (1);
    rename.answer (1);
    remove.answer (1);

    EXPECT_FALSE (rig.presetFile ("New").exists());
    EXPECT_FALSE (rig.presetFile ("Renamed").exists());
    // Still there under its old name, so neither the rename nor the delete went through.
    EXPECT_TRUE (rig.presetFile ("Existing").existsAsFile());
    EXPECT_TRUE (rig.dialogs.empty());
}

// The cell is where the name is kept outside the menu. The menu copies it on syncCurrentName and
// on construction, and clearCurrentName empties both sides.
TEST (UserPresetMenuFlow, SyncAndClearTheShownName)
{
    MenuRig rig;
    rig.cell.set ("From Host");
    rig.menu->syncCurrentName();
    EXPECT_EQ (rig.menu->currentName, "From Host");
    // Selecting a factory preset empties the cell's user name, so the next sync clears the shown
    // name too.
    rig.cell.selectFactory (2);
    rig.menu->syncCurrentName();
    EXPECT_TRUE (rig.menu->currentName.isEmpty());

    rig.cell.set ("Shown");
    presets::UserPresetMenu fresh (rig.makeAdapter (true), nullptr);
    EXPECT_EQ (fresh.currentName, "Shown");
    fresh.clearCurrentName();
    EXPECT_TRUE (fresh.currentName.isEmpty());
    EXPECT_TRUE (rig.cell.get().userName.isEmpty());
    // Still the 2 from selectFactory above: neither setting nor clearing the user name changes the
    // factory index.
    EXPECT_EQ (rig.cell.get().factoryIndex, 2);
}
