/*
 * Hands key presses straight to the editor and checks both the answer, which tells whether the key
 * was taken, and the parameter it moves.
 */
#include "GendleEditorFixture.h"

#include "tests/support/FindComponent.h"

TEST_F (Editor, KeysAndShortcutSheet)
{
    auto& e = *editor;
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('1')));
    EXPECT_EQ (get ("mode"), 0.0f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('4')));
    EXPECT_EQ (get ("mode"), 3.0f);
    // Either form toggles: key code B with the text b takes bypass from 0 to 1, and the bare key
    // code b takes it back to 0.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('B', juce::ModifierKeys(), 'b')));
    EXPECT_EQ (get ("bypass"), 1.0f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('b')));
    EXPECT_EQ (get ("bypass"), 0.0f);
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('x')));

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    auto* sheet = talvane::test::findComponent<vantor4::ui::ShortcutSheet> (e);
    ASSERT_NE (sheet, nullptr);
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('2'))); // only Escape while the sheet is open
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());

    // A key typed into a text field is never a shortcut.
    auto& text = e.inputKnob.getEntry()->getEditor();
    e.inputKnob.getEntry()->beginEditing();
    text.grabKeyboardFocus();
    ASSERT_TRUE (text.hasKeyboardFocus (false));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('1')));
    // Mode is still 3 from the '4' pressed earlier, so a '1' that got through would show here as
    // 0.
    EXPECT_EQ (get ("mode"), 3.0f);
}
