/*
 * Fills the shortcut list, routes key presses and opens the OPTIONS menu. The list serves both as
 * the text of the sheet and as the table that keyPressed runs its last step from, so a row with an
 * action works as soon as it is added. Rows without an action only describe something handled
 * elsewhere and must be kept in step with that code by hand.
 */
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

// The editor's keys, its shortcut sheet and the OPTIONS menu.

namespace
{
juce::String keysUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

void DaskelAudioProcessorEditor::buildShortcuts()
{
    auto& list = keys.shortcuts;
    list.addStandardControls();
    list.currentSection = "DASKEL";

    // Rows hold a plain pointer: the editor owns the list that carries them.
    auto* editor = this;
    // The letter doubles as the text on the sheet and the key that runs the action.
    const auto key = [&list] (char c, const char* description, std::function<void()> action)
    { list.addKey (juce::KeyPress (c), description, std::move (action)); };
    // An empty KeyPress and a null action make a row that is read but never run.
    const auto info = [&list] (const char* keysText, const char* description)
    { list.add ({}, keysUtf8 (keysText), keysUtf8 (description), nullptr); };

    key ('v', "Switch PLAY / DESIGN", [editor] { editor->setDesignView (!editor->designView); });
    key ('b', "Toggle BYPASS", [editor] { editor->toggleParameter ("bypass"); });
    key ('m', "Toggle MATCH A/B", [editor] { editor->toggleParameter ("gmBypass"); });
    key ('t', "Switch TRACK / MIX", [editor] { editor->toggleParameter ("mode"); });
    // The digits are handled in keyPressed, not by this row.
    info ("1 to 8", "Select a station; from Play it opens Design");
    key ('[', "Previous preset", [editor] { editor->stepPreset (-1); });
    key (']', "Next preset", [editor] { editor->stepPreset (1); });
    key ('o', "Browse for a reference",
         [editor]
         {
             // The callback is copied before it is called, so it stays alive even if the member is
             // replaced while it runs; an empty one is skipped.
             if (auto browse = editor->onBrowseReference)
                 browse();
         });
    key ('l', "LEARN the take (start / cancel)", [editor] { editor->learnToggle(); });
    info ("?", "Open this shortcut sheet");
    info ("ESC", "Close the sheet");

    list.currentSection = "DASKEL GESTURES";
    info ("Click a stage tile", "Select that station (Design view)");
    info ("Double-click a stage tile", "Bypass that stage (Design view)");
    info ("Wheel over a soft cell", "Step its value; SHIFT = fine");
    info ("Click a note key", "Allow or remove that target note (TUNE)");
    info ("Drop a file on the dock", "Load it as the reference");
    info ("Click the REF card", "Collapse or expand the reasoning");
}

bool DaskelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // While the sheet is open only Escape acts.
    if (keys.isSheetShowing())
        return keys.keyPressed (key);

    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    const auto decided = keys.applySharedRules (key, nullptr,
                                                [safe]
                                                {
                                                    if (safe != nullptr)
                                                        safe->showShortcutSheet();
                                                });
    // A filled optional ends the matter even when it holds false: the key then goes back to the
    // caller without reaching the digits or the rows.
    if (decided)
        return *decided;

    const auto c = key.getTextCharacter();
    const auto mods = key.getModifiers();
    // The character '1' selects stage 0 and '8' stage 7, so '3' gives 2. With Shift, Ctrl or Alt
    // held the key falls through to the rows.
    if (c >= '1' && c <= '8' && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        if (!designView)
            setDesignView (true);
        // Switching the view can end with the editor deleted, so the stage is shown only if it is
        // still there. The key counts as used either way.
        if (safe != nullptr)
            showStage ((int)(c - '1'));
        return true;
    }
    return vantor4::ui::ShortcutDispatch::runMatchingRow (keys.shortcuts, key);
}

void DaskelAudioProcessorEditor::showShortcutSheet()
{
    keys.showSheet();
}

juce::PopupMenu DaskelAudioProcessorEditor::buildOptionsMenu()
{
    // The menu's callbacks run after this method has returned, possibly after the editor has
    // closed.
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;
    tooltips.addOptionsSection (menu);
    tooltips.addReduceEffectsOption (menu,
                                     [safe] (bool reduced)
                                     {
                                         if (safe != nullptr)
                                             safe->setReducedEffects (reduced);
                                     });
    tooltips.addShortcutsItem (menu,
                               [safe]
                               {
                                   if (safe != nullptr)
                                       safe->showShortcutSheet();
                               });
    return menu;
}

void DaskelAudioProcessorEditor::showOptionsMenu()
{
    // The call returns at once and the menu's items act later through their own callbacks. The
    // editor as parent keeps the menu inside its window.
    buildOptionsMenu().showMenuAsync (juce::PopupMenu::Options()
                                          .withTargetComponent (&optionsButton)
                                          .withParentComponent (this)
                                          .withMinimumWidth (160));
}
