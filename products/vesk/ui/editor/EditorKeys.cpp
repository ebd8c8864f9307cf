/*
 * Routes the editor's key input and builds its options menu and shortcut rows. keyPressed passes a
 * key through a fixed order: focused text field, Escape, open overlays, the sheet's own key, the
 * typing keyboard, the Library list and last the rows that buildShortcuts added. That order
 * decides who wins when a key has two uses, so moving a step changes behaviour. keyStateChanged
 * applies the same text field and overlay gates, so notes do not keep sounding once typing is
 * blocked.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/AnnealPanel.h"
#include "products/vesk/ui/editor/EditorTexts.h"
#include "products/vesk/ui/editor/VeskAudioProcessorEditor.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "shared/ui/editor/ShortcutDispatch.h"

juce::PopupMenu VeskAudioProcessorEditor::buildOptionsMenu()
{
    // The menu is shown asynchronously, so an item may be picked after the editor is deleted; the
    // weak reference then reads null and the callback does nothing.
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    juce::PopupMenu menu;
    tooltips.addOptionsSection (menu);
    tooltips.addShortcutsItem (menu,
                               [weak]
                               {
                                   if (weak != nullptr)
                                       weak->showShortcutSheet();
                               });
    tuningTag.addMenuItems (menu);
    menu.addSeparator();
    menu.addItem (juce::String::fromUTF8 (vesk::ui::editor::texts::annealItem),
                  [weak]
                  {
                      if (weak != nullptr)
                          weak->openAnneal();
                  });
    return menu;
}

void VeskAudioProcessorEditor::showOptionsMenu()
{
    if (!prepareControl (nullptr))
        return;
    auto options = juce::PopupMenu::Options().withMinimumWidth (200);
    buildOptionsMenu().showMenuAsync (options.withTargetComponent (&frame.header.optionsKey));
}

void VeskAudioProcessorEditor::buildShortcuts()
{
    namespace texts = vesk::ui::editor::texts;
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    // Wraps an action on the editor as a callback without arguments that does nothing once the
    // editor is gone.
    const auto act = [weak] (std::function<void (VeskAudioProcessorEditor&)> f)
    {
        return [weak, f]
        {
            if (weak != nullptr)
                f (*weak);
        };
    };

    shortcuts.addStandardControls();
    const auto readRows = [this] (const char* section, const texts::Row* rows, size_t count)
    {
        // Set before the rows are added, since the rows carry no section of their own.
        shortcuts.currentSection = section;
        for (size_t i = 0; i < count; ++i)
            shortcuts.add ({}, juce::String::fromUTF8 (rows[i].keys), juce::String::fromUTF8 (rows[i].description), {});
    };
    readRows ("THE GLASS", texts::glassRows, std::size (texts::glassRows));
    readRows ("LIBRARY", texts::libraryRows, std::size (texts::libraryRows));

    shortcuts.currentSection = "VESK";
    shortcuts.add ({}, "QWERTY", texts::qwertyRow, {});
    shortcuts.addKey (juce::KeyPress ('z'), "Typing octave down",
                      act ([] (VeskAudioProcessorEditor& e) { e.stepTypingOctave (-1); }));
    shortcuts.addKey (juce::KeyPress ('x'), "Typing octave up",
                      act ([] (VeskAudioProcessorEditor& e) { e.stepTypingOctave (1); }));
    // Page 0 gets the key '1', page 1 the key '2' and so on. pageCount must not exceed the entries
    // in texts::pageNames.
    for (int page = 0; page < vesk::ui::frame::pageCount; ++page)
        shortcuts.addKey (juce::KeyPress ('1' + page), juce::String (texts::pageNames[page]) + " page",
                          act ([page] (VeskAudioProcessorEditor& e) { e.showPage (page); }));
    shortcuts.addKey (juce::KeyPress ('['), "Previous preset",
                      act ([] (VeskAudioProcessorEditor& e) { e.stepSound (-1); }));
    shortcuts.addKey (juce::KeyPress (']'), "Next preset", act ([] (VeskAudioProcessorEditor& e) { e.stepSound (1); }));
    // This row and the next are for reading only: keyPressed handles both keys itself before it
    // reaches the shortcut rows.
    shortcuts.add ({}, "ESC", "Close the Library (the sound stays), Anneal or this sheet", {});
    shortcuts.add ({}, "?", "Open this shortcut sheet", {});
}

void VeskAudioProcessorEditor::showShortcutSheet()
{
    if (!beforeTyping() || !prepareControl (nullptr))
        return;
    // shortcutSheet must be set when this returns, as the next line uses it.
    vantor4::ui::showShortcutSheet (shortcutSheet, *this, shortcuts);
    shortcutSheet->setBounds (getLocalBounds());
}

bool VeskAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const bool escape = key == juce::KeyPress::escapeKey;
    // While a text field has focus, other keys are left unhandled so that typing neither plays
    // notes nor runs shortcuts. Escape only takes the focus back, so closing a panel needs another
    // press.
    if (textFieldHasFocus())
    {
        if (!escape)
            return false;
        dropTypedNotes();
        grabKeyboardFocus();
        return true;
    }

    // One press closes one layer, the sheet before Anneal before the Library. With none open the
    // key stays unhandled.
    if (escape)
    {
        if (isSheetShowing())
            shortcutSheet->dismiss();
        else if (isAnnealShowing())
            anneal->setVisible (false);
        else if (isLibraryShowing())
            closeLibrary();
        else
            return false;
        return true;
    }

    // The Library is not tested here, so notes and shortcuts still work while it is open.
    if (isAnnealShowing() || isSheetShowing())
        return false;

    if (key.getTextCharacter() == '?')
    {
        showShortcutSheet();
        return true;
    }

    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    // The typing keyboard gets plain keys first, so a key it accepts never reaches the Library
    // list or the shortcuts.
    if (plain && offerKeyToKeyboard (key))
        return true;

    if (isLibraryShowing() && !mods.isAnyModifierKeyDown() &&
        (key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey))
    {
        const int rows = libraryView->getNumRows();
        if (rows <= 0)
            return false;
        const bool down = key.getKeyCode() == juce::KeyPress::downKey;
        const int selected = libraryView->getSelectedRow();
        // With nothing selected, down starts at the first row and up at the last. Otherwise the
        // step is clamped: with 5 rows and row 4 selected, down gives 5, held to 4.
        const int row = selected < 0 ? (down ? 0 : rows - 1) : juce::jlimit (0, rows - 1, selected + (down ? 1 : -1));
        libraryView->selectRow (row);
        libraryView->loadRow (row);
        return true;
    }

    return vantor4::ui::ShortcutDispatch::runMatchingRow (shortcuts, key);
}

bool VeskAudioProcessorEditor::keyStateChanged (bool isKeyDown)
{
    // Drops the notes on a key change during text entry or under an overlay, because the keyboard
    // is not told of that change.
    if (textFieldHasFocus() || isAnnealShowing() || isSheetShowing())
    {
        dropTypedNotes();
        return false;
    }
    return keyboardKeyStateChanged (isKeyDown);
}

void VeskAudioProcessorEditor::stepTypingOctave (int delta)
{
    keyboard.shiftOctave (delta);
}

void VeskAudioProcessorEditor::dropTypedNotes()
{
    // Calls the keyboard's own focus-loss handler directly; the focus itself does not move.
    keyboard.focusLost (juce::Component::focusChangedDirectly);
}

bool VeskAudioProcessorEditor::offerKeyToKeyboard (const juce::KeyPress& key)
{
    return keyboard.keyPressed (key);
}

bool VeskAudioProcessorEditor::keyboardKeyStateChanged (bool isKeyDown)
{
    return keyboard.keyStateChanged (isKeyDown);
}
