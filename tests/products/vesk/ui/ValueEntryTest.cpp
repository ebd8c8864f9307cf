/*
 * Runs a value text through keys, clicks and painting, and checks the parameter, the host's
 * gestures and the undo history together. Arrow keys change the value in steps that a coalescer
 * gathers into one gesture until it is flushed. Return or a plain click opens the box, but a click
 * first has to be allowed by the window. Most tests share one helper that ties the entry to the
 * fixture's parameter, undo manager and window.
 */
#include "products/vesk/ui/obj/ValueText.h"
#include "products/vesk/ui/type/Faces.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The knob's value text as an exact-value entry: keys, the window's host and
// the undo history.

namespace vesk::ui::obj
{
using controls_test::ControlsFixture;

namespace value_entry_test
{
// The holder owns the entry and the returned reference is valid only as long as the holder keeps
// it. The holder is local to the test, so the entry goes before the window that contains it.
ValueText& entryOn (ControlsFixture& f, std::unique_ptr<ValueText>& holder, const juce::String& id)
{
    holder = std::make_unique<ValueText> (f.parameter (id), &f.processor->undoManager);
    // An arrow key moves the value by 1.0, or by 0.1 with Shift held.
    holder->setFeel (vantor4::ui::FeelSpec{ vantor4::ui::FeelSpec::offset, 1.0, 0.1 });
    f.face.addAndMakeVisible (*holder);
    holder->setBounds (10, 10, 80, 18);
    return *holder;
}
} // namespace value_entry_test

TEST_F (ControlsFixture, ValueEntryKeys)
{
    std::unique_ptr<ValueText> holder;
    auto& entry = value_entry_test::entryOn (*this, holder, "eqLowGain");
    const juce::KeyPress ret (juce::KeyPress::returnKey);
    const juce::KeyPress up (juce::KeyPress::upKey);
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    // Return is handled before the enablement test; a disabled entry stays closed.
    entry.setEnabled (false);
    // Handled and opened are separate matters: Return reports true while disabled and opens
    // nothing, whereas an arrow is passed on as not handled.
    EXPECT_TRUE (entry.keyPressed (ret));
    EXPECT_FALSE (entry.isEditing());
    EXPECT_FALSE (entry.keyPressed (up));
    entry.setEnabled (true);

    // Only Shift may be held with an arrow.
    EXPECT_FALSE (entry.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (get ("eqLowGain"), 0.0f);
    EXPECT_TRUE (entry.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (get ("eqLowGain"), -0.1f, 1.0e-5f);
    // Closes the gesture left open by the nudge, so the following checks start with nothing
    // pending.
    entry.getCoalescer().flush();

    // A refusing editable predicate swallows the key without a change.
    entry.isEditable = [] { return false; };
    EXPECT_TRUE (entry.keyPressed (up));
    EXPECT_NEAR (get ("eqLowGain"), -0.1f, 1.0e-5f);
    // An empty predicate means editable, which the Return below depends on to open the box.
    entry.isEditable = nullptr;

    // Escape only while the box is open.
    EXPECT_FALSE (entry.keyPressed (escape));
    EXPECT_TRUE (entry.keyPressed (ret));
    // Stops here if the box did not open, since the Escape check would prove nothing.
    ASSERT_TRUE (entry.isEditing());
    EXPECT_TRUE (entry.keyPressed (escape));
    EXPECT_FALSE (entry.isEditing());
}

TEST_F (ControlsFixture, ValueEntryAsksTheWindowBeforeTyping)
{
    std::unique_ptr<ValueText> holder;
    auto& entry = value_entry_test::entryOn (*this, holder, "eqLowGain");
    // The window can refuse typing, and the same click that opens the box when allowed must then
    // leave it closed.
    face.typingAllowed = false;
    entry.mouseDown (controls_test::press (entry, { 5.0f, 5.0f }));
    EXPECT_FALSE (entry.isEditing());
    face.typingAllowed = true;
    entry.mouseDown (controls_test::press (entry, { 5.0f, 5.0f }));
    EXPECT_TRUE (entry.isEditing());
    // The box must be closed again, or the checks after it would see the old editor.
    entry.cancelEditing();

    // A right click, or a left click with the right button held, does nothing.
    entry.mouseDown (talvane::test::mouseEvent (entry, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (entry.isEditing());
    entry.mouseDown (talvane::test::mouseEvent (
        entry, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (entry.isEditing());

    // Ctrl-click resets to the default in one gesture.
    set ("eqLowGain", 4.0f);
    // Counted after the value is set, so that only the gesture of the click itself is measured.
    const auto before = counts ("eqLowGain");
    entry.mouseDown (controls_test::press (entry, { 5.0f, 5.0f }, 1000, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (get ("eqLowGain"), 0.0f);
    EXPECT_EQ (counts ("eqLowGain").begins, before.begins + 1);
    EXPECT_EQ (counts ("eqLowGain").ends, before.ends + 1);
}

TEST_F (ControlsFixture, ValueEntryNudgesAreOneUndoStepNamedAdjustValue)
{
    std::unique_ptr<ValueText> holder;
    auto& entry = value_entry_test::entryOn (*this, holder, "eqLowGain");
    // Starts from an empty history, so the only step there is the one the nudges make.
    processor->undoManager.clearUndoHistory();
    const juce::KeyPress up (juce::KeyPress::upKey);
    EXPECT_TRUE (entry.keyPressed (up));
    EXPECT_TRUE (entry.keyPressed (up));
    // Both nudges are still one open gesture up to this point. Flushing ends it, giving a value of
    // 2 * 1.0 with one begin and one end.
    entry.getCoalescer().flush();
    EXPECT_EQ (get ("eqLowGain"), 2.0f);
    EXPECT_EQ (counts ("eqLowGain").begins, 1);
    EXPECT_EQ (counts ("eqLowGain").ends, 1);
    EXPECT_EQ (undoNameWhenRecorded ("Adjust value"), "Adjust value");

    // A single undo takes back both nudges, from 2 to 0.
    processor->undoManager.undo();
    EXPECT_EQ (get ("eqLowGain"), 0.0f);
}

TEST_F (ControlsFixture, LargeValueWithoutUnitCentresTheNumberAlone)
{
    // This entry needs no undo manager and no parent, because it is only painted and never edited.
    auto entry = std::make_unique<ValueText> (parameter ("polyMax"), nullptr);
    entry->largeValue = true;
    entry->valueSize = 28.0f;
    // The formatter leaves the unit empty, so neither a unit nor its gap may shift the number.
    entry->formatter = [] (float v) { return format::Shown{ juce::String (juce::roundToInt (v)), {} }; };
    entry->setBounds (0, 0, 200, 40);
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    // Paints at once without a window. The text's position and width are read afterwards.
    entry->paintEntireComponent (g, false);
    const float a = type::lightFont (28.0f).getStringWidthFloat ("16");
    EXPECT_FLOAT_EQ (entry->textWidth, a);
    // 100 is the middle of the width of 200. The left edge of the number is rounded to a whole
    // pixel, but its width is not.
    EXPECT_FLOAT_EQ (entry->textX, (float)juce::roundToInt (100.0f - a / 2.0f));
}
} // namespace vesk::ui::obj
