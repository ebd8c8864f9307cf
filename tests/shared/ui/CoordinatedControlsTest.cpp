/*
 * Checks that a selector and a combo box ask their `beforeInteraction` hook before they act. The
 * tests drive the controls directly with mouse events, keys and calls, then read back the
 * selection and, for the selector, the number of hook calls. A hook that returns false must leave
 * the selection as it was.
 */
#include "UiTestSupport.h"

#include "shared/ui/CoordinatedButton.h"
#include "shared/ui/CoordinatedCombo.h"
#include "shared/ui/CoordinatedSelector.h"

#include <gtest/gtest.h>

using namespace vantor4::ui;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

struct ChoiceHost
{
    // The host takes ownership of the parameter, so `choice` is a plain pointer, valid as long as
    // `host` lives.
    ChoiceHost() { host.addParameter (choice = new juce::AudioParameterChoice ("interval", "Interval", labels, 0)); }

    const juce::StringArray labels{ "+8", "+5", "+8+5", "-8", "DET" };
    vantor4::test::ParameterHost host;
    juce::AudioParameterChoice* choice = nullptr;
};
} // namespace

TEST (CoordinatedSelector, PressKeysAndRepeatedChoice)
{
    ChoiceHost h;
    CoordinatedSelector selector (*h.choice, h.labels, false, {});
    selector.setBounds (0, 0, 100, 20);
    int hookCalls = 0;
    selector.beforeInteraction = [&]
    {
        ++hookCalls;
        return true;
    };
    const auto press = [&] (float x) {
        selector.mouseDown (vantor4::test::makeMouseEvent (selector, { x, 5.0f }, left));
    };

    // Five labels share 100 pixels, 20 each, so x = 99 falls in the last segment, index 4.
    press (99.0f);
    EXPECT_EQ (selector.currentIndex(), 4);
    EXPECT_EQ (hookCalls, 1);

    press (100.0f); // outside
    press (90.0f);  // already selected: no hook
    EXPECT_EQ (hookCalls, 1);

    selector.choose (0);
    // Already at the first choice: the key is consumed, but the index stays at 0.
    EXPECT_TRUE (selector.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (selector.currentIndex(), 0);
    EXPECT_FALSE (
        selector.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (selector.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (selector.currentIndex(), 1);

    selector.beforeInteraction = [] { return false; };
    // Refused, so index 1 from the Down key stays.
    selector.choose (3);
    EXPECT_EQ (selector.currentIndex(), 1);
}

TEST (CoordinatedCombo, RefusedComboOpensNoPopupAndIgnoresKeys)
{
    CoordinatedComboT<juce::ComboBox> box;
    box.addItem ("one", 1);
    box.addItem ("two", 2);
    box.setSelectedId (1, juce::dontSendNotification);
    box.beforeInteraction = [] { return false; };
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (box.getSelectedId(), 1);
    box.showPopup();
    EXPECT_FALSE (box.isPopupActive());
}
