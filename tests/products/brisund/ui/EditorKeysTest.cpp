/*
 * Hands key presses straight to the editor's keyPressed and checks what it returns and what
 * changes: shown band, parameters, A/B slot and shortcut sheet. The steps build on one another:
 * band 4, picked first, is the one M, S and B act on, and it must still be shown while a value
 * entry is open and while the sheet is up.
 */
#include "EditorFixture.h"

TEST_F (EditorFixture, KeysSelectBandsToggleTheShownBandAndLeaveTypingAlone)
{
    settle();
    // Keys count bands from one, getShownBand() from zero: 4 shows index 3.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('4', {}, '4')));
    EXPECT_EQ (editor->getShownBand(), 3);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('1', juce::ModifierKeys::shiftModifier, '!')));
    EXPECT_EQ (editor->getShownBand(), 3);

    // M toggles band4_mute in one undo step; S and B in either case.
    editor->keyPressed (juce::KeyPress ('M', {}, 'm'));
    EXPECT_TRUE (get ("band4_mute") > 0.5f);
    editor->keyPressed (juce::KeyPress ('S', {}, 'S'));
    EXPECT_TRUE (get ("band4_solo") > 0.5f);
    editor->keyPressed (juce::KeyPress ('b', {}, 'b'));
    EXPECT_FALSE (get ("band4_on") > 0.5f);
    editor->keyPressed (juce::KeyPress ('A', {}, 'a'));
    EXPECT_TRUE (processor->usingB.load());
    editor->keyPressed (juce::KeyPress ('a', {}, 'A'));
    EXPECT_FALSE (processor->usingB.load());

    // Undo and redo through the keys.
    set ("band4_ratio", 8.0f);
    // Runs the message loop in 20 ms turns until something can be undone, at most 150 turns or 3
    // s.
    for (int waited = 0; waited < 3000 && !processor->undoManager.canUndo(); waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (processor->undoManager.canUndo());
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (editor->keyPressed (
        juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));

    // Typing into an open value entry is never a shortcut.
    auto& mix = knobCaptioned ("MIX");
    mix.getReadout()->beginEditing();
    ASSERT_TRUE (mix.getReadout()->isEditing());
    // The two refusals below prove something only while a text editor holds the keyboard focus.
    ASSERT_NE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('s', {}, 's')));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('3', {}, '3')));
    EXPECT_TRUE (get ("band4_solo") > 0.5f);
    EXPECT_EQ (editor->getShownBand(), 3);
    mix.endInteraction();
    // Takes the focus back from the closed entry, so the next keys count as shortcuts again.
    editor->grabKeyboardFocus();

    // With the sheet open only Escape acts.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_TRUE (editor->isShortcutSheetShowing());
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('1', {}, '1')));
    // The key that opened the sheet does not close it.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_EQ (editor->getShownBand(), 3);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->isShortcutSheetShowing());
}
