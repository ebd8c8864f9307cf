/*
 * Opens the mix knob's value entry and passes shortcut keys straight to the editor, which must
 * refuse them and leave slot, freeze, bypass and the guide alone.
 */
#include "EditorFixture.h"

using namespace cavorn::ui;

TEST_F (EditorFixture, NoShortcutFiresWhileATextFieldHasFocus)
{
    auto* entry = knob (mixKnob).getEntry();
    ASSERT_NE (entry, nullptr);
    entry->beginEditing();
    ASSERT_TRUE (entry->isEditing());
    // Without real focus in a text field, the refusals below would prove nothing.
    ASSERT_NE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);

    for (auto key :
         { juce::KeyPress ('a'), juce::KeyPress ('f'), juce::KeyPress ('b'),
           juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?'), juce::KeyPress (juce::KeyPress::escapeKey) })
        EXPECT_FALSE (editor->keyPressed (key));
    EXPECT_FALSE (processor->usingB.load());
    EXPECT_LT (get ("freeze"), 0.5f);
    EXPECT_LT (get ("bypass"), 0.5f);
    EXPECT_EQ (sheet(), nullptr);
}
