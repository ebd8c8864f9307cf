/*
 * Opens the gain knob's text editor in a window on the desktop and checks that a shortcut letter
 * is left to the text while it has keyboard focus.
 */
#include "tests/products/trennic/ui/EditorFixture.h"

using trennic::test::EditorFixture;

TEST (TrennicEditor, KeysGoToTheTextWhileAValueIsTyped)
{
    EditorFixture t;
    t.set (0, "active", 1.0f);
    auto& e = t.open();
    e.addToDesktop (0);
    e.setVisible (true);
    auto* param = t.processor.apvts.getParameter (corla::bandParamId (0, "gain"));
    EditorFixture::Gestures gestures;
    param->addListener (&gestures);
    auto& gain = e.getControlBar().knob (corla::ui::ControlBar::gainKnob).value;
    gain.showEditor();
    ASSERT_NE (gain.getCurrentTextEditor(), nullptr);
    gain.getCurrentTextEditor()->grabKeyboardFocus();
    if (!gain.getCurrentTextEditor()->hasKeyboardFocus (false))
        GTEST_SKIP() << "the window manager gave no focus";
    // False means the editor did not consume the key; bypass staying below 0.5 shows that the
    // shortcut did not act either.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('B')));
    EXPECT_LT (t.processor.apvts.getParameter ("bypass")->getValue(), 0.5f);
    e.removeFromDesktop();
}
