/*
 * These tests feed key presses straight to the editor's keyPressed through the fixture's press,
 * then read back what changed: the page, the overlays, the typing octave or the focus. The
 * returned bool matters as much as the state, since false means the editor left the key for
 * others. Two tests compare whole lists instead, the shortcut table and the options menu, entry by
 * entry in order. Each test starts with a new editor on page 0, so "nothing happened" is checked
 * as page 0 still being current.
 */
#include "tests/products/vesk/ui/editor/EditorShellFixture.h"

using namespace vesk_editor_test;

namespace editor_keys_test
{
// One expected line of the shortcut sheet. A null keys field also marks a row that must carry one
// key press and an action; a row with fixed text must have neither.
struct Row
{
    const char* section;
    const char* keys; // null: the key press's own text
    const char* description;
};

// Flattens the menu's top level into strings, with "---" for a separator, so one vector comparison
// covers the texts, their order and the grouping.
std::vector<juce::String> menuItems (const juce::PopupMenu& menu)
{
    std::vector<juce::String> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back (item.isSeparator ? juce::String ("---") : item.text);
    }
    return items;
}
} // namespace editor_keys_test

using namespace editor_keys_test;

TEST_F (EditorFixture, ShortcutRowsAreListedVerbatim)
{
    const Row rows[] = {
        { "THE GLASS", "DRAG A POINT",
          "EQ: Low and High set their gain, Mid moves in frequency and gain. Filter: Cutoff sideways, Resonance up and "
          "down" },
        { "THE GLASS", "SHIFT + DRAG", "Fine adjustment" },
        { "THE GLASS", "DOUBLE-CLICK", "Resets the point" },
        { "THE GLASS", "WHEEL / UP, DOWN", "EQ: steps the selected point's gain" },
        { "THE GLASS", "LEFT, RIGHT", "EQ: steps Mid's frequency" },
        { "LIBRARY", "CLICK", "Loads the sound; the Library stays open and the keys play it" },
        { "LIBRARY", "UP, DOWN", "The next or previous sound, loaded as you go" },
        { "LIBRARY", "DOUBLE-CLICK", "Loads the sound and closes the Library" },
        { "VESK", "QWERTY", "Musical typing: a w s e d f t g y h u j k o l p ; play C upward" },
        { "VESK", nullptr, "Typing octave down" },
        { "VESK", nullptr, "Typing octave up" },
        { "VESK", nullptr, "Play page" },
        { "VESK", nullptr, "Voice page" },
        { "VESK", nullptr, "Source page" },
        { "VESK", nullptr, "Filter page" },
        { "VESK", nullptr, "Drive page" },
        { "VESK", nullptr, "Effects page" },
        { "VESK", nullptr, "Output page" },
        { "VESK", nullptr, "Motion page" },
        { "VESK", nullptr, "Previous preset" },
        { "VESK", nullptr, "Next preset" },
        { "VESK", "ESC", "Close the Library (the sound stays), Anneal or this sheet" },
        { "VESK", "?", "Open this shortcut sheet" },
    };
    const auto& entries = editor->getShortcuts().entries;
    // The rows above are the tail of the list. Everything before the first "THE GLASS" entry must
    // belong to "CONTROLS", and nothing may follow the last row.
    auto first = std::find_if (entries.begin(), entries.end(), [] (const auto& e) { return e.section == "THE GLASS"; });
    ASSERT_NE (first, entries.end());
    EXPECT_TRUE (std::all_of (entries.begin(), first, [] (const auto& e) { return e.section == "CONTROLS"; }));
    // The loop below steps first once per row without checking for the end, so a length mismatch
    // has to stop the test here.
    ASSERT_EQ ((size_t)(entries.end() - first), std::size (rows));
    // One character for each row with null keys, in row order: 12 characters for 12 rows. The
    // index moves only on those rows, so "Filter page", the sixth of them, takes typed[5], which
    // is '4'.
    const char typed[] = "zx12345678[]";
    int pressIndex = 0;
    for (const auto& row : rows)
    {
        const auto& e = *first++;
        SCOPED_TRACE (row.description);
        EXPECT_EQ (e.section, row.section);
        EXPECT_EQ (e.description, juce::String::fromUTF8 (row.description));
        // Fixed text describes a gesture or a key handled elsewhere than in this entry, so there
        // is no key press to compare and no action to run.
        if (row.keys != nullptr)
        {
            EXPECT_EQ (e.keysText, row.keys);
            EXPECT_TRUE (e.keyPresses.isEmpty());
            EXPECT_FALSE ((bool)e.action);
            continue;
        }
        ASSERT_EQ (e.keyPresses.size(), 1);
        const auto key = e.keyPresses[0];
        EXPECT_EQ (key.getKeyCode(), (int)typed[pressIndex++]);
        EXPECT_EQ (key.getModifiers(), juce::ModifierKeys());
        // The entry holds no text character. JUCE's KeyPress comparison lets a text character of 0
        // match any other.
        EXPECT_EQ (key.getTextCharacter(), 0);
        EXPECT_EQ (e.keysText, vantor4::ui::ShortcutList::keysTextFor (key));
        EXPECT_TRUE ((bool)e.action);
    }
}

TEST_F (EditorFixture, NumberKeysShowPagesOneToEight)
{
    // 9 and 0 are the digits without a page: both are refused and page 0 stays.
    EXPECT_FALSE (press (juce::KeyPress ('9', {}, '9')));
    EXPECT_EQ (editor->getCurrentPage(), 0);
    EXPECT_FALSE (press (juce::KeyPress ('0', {}, '0')));
    // The page index is the digit less one, so 4 gives index 3 and 8 gives index 7.
    EXPECT_TRUE (press (juce::KeyPress ('4', {}, '4')));
    EXPECT_EQ (editor->getCurrentPage(), 3); // Filter
    EXPECT_TRUE (pageShown (3));
    EXPECT_TRUE (press (juce::KeyPress ('8', {}, '8')));
    EXPECT_EQ (editor->getCurrentPage(), 7);
    // A modifier makes it another key.
    EXPECT_FALSE (press (juce::KeyPress ('2', juce::ModifierKeys::ctrlModifier, 0)));
    // Plain 2 would have gone to index 1; staying at 7 shows that Ctrl+2 was not taken for it.
    EXPECT_EQ (editor->getCurrentPage(), 7);
}

TEST_F (EditorFixture, EscapeClosesOnlyTheTopmostOverlay)
{
    // With no overlay open Escape is not consumed, and the same holds again at the end once both
    // are closed.
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    editor->openLibrary();
    // The sheet is opened over the library, so the first Escape must take the sheet alone and the
    // second the library.
    editor->showShortcutSheet();
    ASSERT_TRUE (editor->isSheetShowing());
    EXPECT_EQ (editor->getShortcutSheet()->getBounds(), editor->getLocalBounds());

    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->isSheetShowing());
    EXPECT_TRUE (editor->isLibraryShowing());
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->isLibraryShowing());
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (EditorFixture, KeysAreDeadWhileTheAnnealPanelShows)
{
    editor->openAnneal();
    ASSERT_TRUE (editor->isAnnealShowing());
    // One key of each kind: a note, a page, a preset and the sheet. None may get past the panel.
    for (const auto& key :
         { juce::KeyPress ('a', {}, 'a'), juce::KeyPress ('1', {}, '1'), juce::KeyPress (']', {}, ']'),
           juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?') })
        EXPECT_FALSE (press (key));
    EXPECT_EQ (editor->getCurrentPage(), 0);
    EXPECT_FALSE (editor->isSheetShowing());
    // JUCE's on-screen keyboard starts and stops typed notes from key state changes, not from
    // keyPressed, so this second route has to be closed as well.
    EXPECT_FALSE (editor->keyStateChanged (true));

    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->isAnnealShowing());
    // Closing the panel brings the keys back: 2 shows index 1.
    EXPECT_TRUE (press (juce::KeyPress ('2', {}, '2')));
    EXPECT_EQ (editor->getCurrentPage(), 1);
}

// "?" opens the sheet whatever modifiers make it.
TEST_F (EditorFixture, QuestionMarkOpensTheSheetWithAnyModifier)
{
    using M = juce::ModifierKeys;
    // Key code and text stay the same in every pass and only the modifiers vary, so it is the '?'
    // text that has to decide.
    for (const auto mods : { 0, (int)M::shiftModifier, M::shiftModifier | M::ctrlModifier,
                             M::shiftModifier | M::altModifier, M::shiftModifier | M::ctrlModifier | M::altModifier })
    {
        SCOPED_TRACE (mods);
        EXPECT_TRUE (press (juce::KeyPress ('/', M (mods), '?')));
        EXPECT_TRUE (editor->isSheetShowing());
        // Closing the sheet in each pass means the next pass proves a new opening, not one left
        // over.
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (editor->isSheetShowing());
    }
}

// Keys typed into a text field stay there; Escape leaves the field.
TEST_F (EditorFixture, NothingActsWhileATextFieldHasTheFocus)
{
    // A local that the editor does not own; it is taken out of the editor again at the end, before
    // it goes out of scope.
    juce::TextEditor field;
    editor->addAndMakeVisible (field);
    field.setBounds (10, 10, 100, 20);
    field.grabKeyboardFocus();
    // Without real focus the refusals below would prove nothing. Focus needs a showing component,
    // which the fixture's desktop window provides.
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    EXPECT_FALSE (press (juce::KeyPress ('3', {}, '3')));
    EXPECT_EQ (editor->getCurrentPage(), 0);
    EXPECT_FALSE (press (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_FALSE (editor->isSheetShowing());
    EXPECT_FALSE (editor->keyStateChanged (true));

    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (field.hasKeyboardFocus (false));
    // The focus must land on the editor itself, not just leave the field.
    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    editor->removeChildComponent (&field);
}

TEST_F (EditorFixture, OptionsMenuItemsInOrder)
{
    // The bytes e2 80 a6 are the UTF-8 ellipsis. They go through fromUTF8 because juce::String's
    // plain char constructor expects ASCII.
    const std::vector<juce::String> expected = { "OPTIONS",
                                                 "Show tooltips",
                                                 "Check for updates",
                                                 juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"),
                                                 "---",
                                                 "Tuning",
                                                 juce::String::fromUTF8 ("Load scale (.scl)\xe2\x80\xa6"),
                                                 juce::String::fromUTF8 ("Load keyboard map (.kbm)\xe2\x80\xa6"),
                                                 "Reset tuning to 12-TET",
                                                 "---",
                                                 juce::String::fromUTF8 ("Anneal from audio\xe2\x80\xa6") };
    EXPECT_EQ (menuItems (editor->buildOptionsMenu()), expected);
}

// z and x move the typing octave; Shift+z is another key; Caps Lock's
// capital Z is the same key.
TEST_F (EditorFixture, ZAndXShiftTheTypingOctaveWithoutModifiersOnly)
{
    auto& keyboard = editor->getKeyboard();
    // Octaves are compared with the starting one, so the default may change freely: z gives start
    // - 1 and x returns to start.
    const int start = keyboard.getKeyMapOctave();
    EXPECT_FALSE (press (juce::KeyPress ('z', juce::ModifierKeys::shiftModifier, 'Z')));
    EXPECT_EQ (keyboard.getKeyMapOctave(), start);
    EXPECT_TRUE (press (juce::KeyPress ('Z', {}, 'Z')));
    EXPECT_EQ (keyboard.getKeyMapOctave(), start - 1);
    EXPECT_TRUE (press (juce::KeyPress ('x', {}, 'x')));
    EXPECT_EQ (keyboard.getKeyMapOctave(), start);
    // A note key goes to the keyboard before any shortcut.
    EXPECT_TRUE (press (juce::KeyPress ('a', {}, 'a')));
    EXPECT_EQ (editor->getCurrentPage(), 0);
}
