/*
 * Exercises the editor through its keys, chips, knobs, menu and painting, and reads the results
 * back from the processor's parameters and the components' state. The fixture supplies the editor,
 * the processor and a spy that records host gestures, so many tests check both the value reached
 * and that the gestures were closed. Mouse, click and timer handlers are called directly, so
 * nothing waits for a message loop. Steps within a test build on each other: a value or open panel
 * left by one step is often the starting point of the next.
 */
#include "SibbetEditorFixture.h"

#include "products/sibbet/ui/EditorTexts.h"
#include "products/sibbet/ui/StartingPoints.h"
#include "shared/services/presetmenu/PresetMenuItems.h"
#include "shared/ui/editor/ShortcutSheet.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/FindComponent.h"

using namespace sibbet::ui;
using sibbet::test::GestureSpy;

namespace
{
// The character is both key code and typed text, so Shift with 'B' looks like a real Shift+B and
// differs from Caps Lock only in its modifiers.
juce::KeyPress withMods (char c, int mods)
{
    return juce::KeyPress (c, juce::ModifierKeys (mods), (juce::juce_wchar)c);
}
} // namespace

TEST_F (SibbetEditorFixture, KeysWithExactModifiers)
{
    // b toggles bypass, also typed as B with Caps Lock; Shift+b and Ctrl+b do not.
    EXPECT_TRUE (key ('b'));
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
    EXPECT_TRUE (editor->getBypassChip().lit);
    EXPECT_TRUE (key (juce::KeyPress ('B', juce::ModifierKeys(), 'B')));
    EXPECT_FLOAT_EQ (get ("bypass"), 0.0f);
    EXPECT_FALSE (key (withMods ('B', juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (key (withMods ('b', juce::ModifierKeys::ctrlModifier)));
    EXPECT_FLOAT_EQ (get ("bypass"), 0.0f);
    // Two accepted presses make two gestures; the refused combinations must not open one.
    EXPECT_EQ (spy->count (GestureSpy::begin, "bypass"), 2);

    // 1, 2, 3 audition like a short click; the same key again returns to off.
    EXPECT_TRUE (key ('2'));
    // The listen value goes 0, 2, 3, 0, 1 through these presses: another mode's key switches
    // directly, without passing through off.
    EXPECT_FLOAT_EQ (get ("listen"), 2.0f);
    EXPECT_TRUE (key ('3'));
    EXPECT_FLOAT_EQ (get ("listen"), 3.0f);
    EXPECT_TRUE (key ('3'));
    EXPECT_FLOAT_EQ (get ("listen"), 0.0f);
    EXPECT_TRUE (key ('1'));
    EXPECT_FLOAT_EQ (get ("listen"), 1.0f);

    // d opens and closes the drawer; Escape closes the card first, then the drawer.
    EXPECT_TRUE (key ('d'));
    EXPECT_TRUE (editor->getDrawer().isVisible());
    EXPECT_TRUE (editor->getDrawerChip().lit);
    EXPECT_TRUE (key ('d'));
    EXPECT_FALSE (editor->getDrawer().isVisible());
    EXPECT_FALSE (editor->getDrawerChip().lit);

    key ('d');
    // The card is opened on top of the open drawer, so that the two Escapes below can show which
    // one closes first.
    editor->getInspectCard().show ({}, true);
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->getInspectCard().isVisible());
    EXPECT_TRUE (editor->getDrawer().isVisible());
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->getDrawer().isVisible());
    EXPECT_TRUE (spy->balanced());
}

TEST_F (SibbetEditorFixture, SheetAndTextFieldsTakeTheKeys)
{
    // ? opens the sheet whatever key makes it (Shift+/ here).
    EXPECT_TRUE (key (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    auto* sheet = talvane::test::findComponent<vantor4::ui::ShortcutSheet> (*editor);
    ASSERT_NE (sheet, nullptr);
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (sheet->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (sheet->getTitle(), "Keyboard shortcuts");
    // While the sheet is visible the shortcut must be refused and bypass stay at 0; once Escape
    // has hidden it, the same key works again.
    EXPECT_FALSE (key ('b'));
    EXPECT_FLOAT_EQ (get ("bypass"), 0.0f);
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());
    EXPECT_TRUE (key ('b'));
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);

    // Typing b into a value box types it.
    auto* entry = editor->knob (0).getEntry();
    entry->beginEditing();
    // Stops the test here if the box has no focus, because the next check depends on it: the
    // shortcut gives way only to a focused text field.
    ASSERT_TRUE (entry->getEditor().hasKeyboardFocus (false));
    EXPECT_FALSE (key ('b'));
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
    entry->cancelEditing();

    // The rows of the sheet: the kit's controls, the band rows, the keys, "?".
    const auto& rows = editor->getKeys().shortcuts.entries;
    // A lower bound lets rows be added without breaking the test, and makes sure that back() below
    // has a row to return.
    ASSERT_GE (rows.size(), 17u);
    EXPECT_EQ (rows.back().keysText, "?");
    EXPECT_EQ (rows.back().description, "Open this shortcut sheet");
    juce::StringArray sibbetKeys;
    // Rows without an action only describe something, so they are left out. The comparison below
    // is also sensitive to order.
    for (const auto& r : rows)
        if (r.section == "SIBBET" && r.action)
            sibbetKeys.add (r.keysText);
    EXPECT_EQ (sibbetKeys, juce::StringArray ({ "1", "2", "3", "D", "L", "B", "ESC" }));
}

TEST_F (SibbetEditorFixture, LearnWithoutMaterialSaysSo)
{
    // No audio has been played in this test, so learning has nothing to work with: the chip must
    // say so, in its tooltip and its accessible description alike, and the band must not move.
    EXPECT_TRUE (key ('l'));
    auto& chip = editor->getLearnChip();
    EXPECT_EQ (chip.getLabel(), "LEARN?");
    EXPECT_EQ (chip.getTooltip(), juce::String::fromUTF8 (texts::learnFailedTip));
    EXPECT_EQ (chip.getDescription(), juce::String::fromUTF8 (texts::learnFailedTip));
    EXPECT_FLOAT_EQ (get ("bandLo"), 4500.0f);
}

TEST_F (SibbetEditorFixture, SnapshotChipsSwapAndCopy)
{
    EXPECT_TRUE (editor->getSlotChip (true).lit);
    EXPECT_FALSE (editor->getSlotChip (false).lit);
    EXPECT_EQ (editor->getCopySlotChip().getTooltip(), juce::String::fromUTF8 (texts::copyTip));
    EXPECT_EQ (editor->getCopySlotChip().getDescription(), juce::String (texts::copyDescription));

    set ("amount", 80.0f);
    editor->selectSlot (true); // A while A is live: nothing
    EXPECT_FLOAT_EQ (get ("amount"), 80.0f);
    // B has never been filled, so switching to it keeps the live 80 instead of loading defaults.
    editor->selectSlot (false);
    EXPECT_TRUE (editor->getSlotChip (false).lit);
    EXPECT_FALSE (editor->getSlotChip (true).lit);
    EXPECT_FLOAT_EQ (get ("amount"), 80.0f) << "an empty slot takes the live values";
    set ("amount", 120.0f);
    // Leaving B stores its 120 first, which is why A comes back with 80 and the return to B finds
    // 120 again.
    editor->selectSlot (true);
    EXPECT_FLOAT_EQ (get ("amount"), 80.0f);
    editor->selectSlot (false);
    EXPECT_FLOAT_EQ (get ("amount"), 120.0f);

    // Copy while B is live puts B's values into A; the chips stay.
    editor->getCopySlotChip().onClick();
    EXPECT_TRUE (editor->getSlotChip (false).lit);
    // A held 80 before the copy, so reading 120 here proves that the copy reached it.
    editor->selectSlot (true);
    EXPECT_FLOAT_EQ (get ("amount"), 120.0f);
}

TEST_F (SibbetEditorFixture, KnobsStoredMarksAndExactEntry)
{
    auto& drawer = editor->getDrawer();
    auto& offset = drawer.knob (DrawerPanel::offsetKnob);
    auto& absThreshold = drawer.knob (DrawerPanel::absThresholdKnob);
    auto& link = drawer.knob (DrawerPanel::linkKnob);
    EXPECT_FALSE (offset.isStored());
    EXPECT_TRUE (absThreshold.isStored());
    EXPECT_FALSE (link.isStored()) << "Precise Surgical Stereo uses it";

    set ("thresholdMode", 1.0f);
    EXPECT_TRUE (offset.isStored());
    // JUCE keeps a component's alpha in 8 bits, so 0.5 comes back as 128 / 255, about 0.502; the
    // tolerance allows for that step. Full alpha is exact and is compared as such.
    EXPECT_NEAR (offset.getSlider().getAlpha(), 0.5f, 0.005f);
    EXPECT_NEAR (offset.getEntry()->getAlpha(), 0.65f, 0.005f);
    EXPECT_TRUE (offset.getEntry()->getTooltip().endsWith (
        " Stored: Used when threshold mode is Relative; editing prepares that mode."));
    EXPECT_FALSE (absThreshold.isStored());
    EXPECT_FLOAT_EQ (absThreshold.getSlider().getAlpha(), 1.0f);

    // Resizing keeps the notes.
    editor->setSize (1500, 900);
    EXPECT_TRUE (offset.getEntry()->getTooltip().contains ("Stored: "));

    // The link knob is used only in latency mode 0, so this change alone must mark it stored.
    set ("latencyMode", 1.0f);
    EXPECT_TRUE (link.isStored());

    // Typing -68 dBFS stores -30.
    auto* entry = absThreshold.getEntry();
    EXPECT_EQ (SibbetKnob::valueToText (entry->getCurrentValue(), "absThreshold"), "-68.00 dBFS");
    // Moves the value away from -30, which it already had, so that the typed text has to make a
    // real change: -68 + 38 = -30.
    set ("absThreshold", -45.0f);
    entry->beginEditing();
    entry->getEditor().setText ("-68 dBFS");
    EXPECT_TRUE (entry->commitText());
    EXPECT_FLOAT_EQ (get ("absThreshold"), -30.0f);
}

TEST_F (SibbetEditorFixture, ResetsAreOneGestureAndABoxClosesADrag)
{
    auto& range = editor->knob (1);
    auto& slider = range.getSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    set ("range", 12.0f);

    // Double-click resets to 6 dB as one gesture, also with the box open.
    range.getEntry()->beginEditing();
    // Cleared after the box is open, so only what the double-click itself sends is counted.
    spy->clear();
    slider.mouseDoubleClick (mouse (slider, centre));
    EXPECT_FLOAT_EQ (get ("range"), 6.0f);
    EXPECT_FALSE (range.getEntry()->isEditing());
    EXPECT_EQ (spy->count (GestureSpy::begin, "range"), 1);
    EXPECT_TRUE (spy->balanced());

    // Alt-click resets too.
    set ("range", 12.0f);
    spy->clear();
    // The button is down for the press, while the release carries only Alt, as the button is up by
    // then.
    slider.mouseDown (mouse (slider, centre, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    slider.mouseUp (mouse (slider, centre, juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (get ("range"), 6.0f);
    EXPECT_EQ (spy->count (GestureSpy::begin, "range"), 1);
    EXPECT_TRUE (spy->balanced());

    // The kit's reset click (Ctrl here) too.
    set ("range", 12.0f);
    spy->clear();
    // Asked from the kit instead of written out, so the test follows whichever modifier the kit
    // uses for a reset.
    const auto reset = vantor4::ui::feelModifiers().reset;
    slider.mouseDown (mouse (slider, centre, juce::ModifierKeys::leftButtonModifier | reset));
    slider.mouseUp (mouse (slider, centre, reset));
    EXPECT_FLOAT_EQ (get ("range"), 6.0f);
    EXPECT_EQ (spy->count (GestureSpy::begin, "range"), 1);
    EXPECT_TRUE (spy->balanced());

    // Opening the box mid-drag ends the drag: one complete gesture.
    spy->clear();
    // The press and the drag together open one gesture, which must still be open when the box
    // appears.
    slider.mouseDown (mouse (slider, centre));
    slider.mouseDrag (mouse (slider, centre.translated (0.0f, -30.0f)));
    EXPECT_EQ (spy->count (GestureSpy::begin, "range"), 1);
    EXPECT_EQ (spy->count (GestureSpy::end, "range"), 0);
    range.getEntry()->beginEditing();
    EXPECT_FALSE (slider.isDragActive());
    EXPECT_EQ (spy->count (GestureSpy::end, "range"), 1);
    range.getEntry()->cancelEditing();
    // The mouse button comes up after the box has already ended the drag, so this late release
    // must not send a second end.
    slider.mouseUp (mouse (slider, centre.translated (0.0f, -30.0f), 0));
    EXPECT_TRUE (spy->balanced());
}

TEST_F (SibbetEditorFixture, StartingPointsFromTheMenuAndThePresetChip)
{
    EXPECT_EQ (editor->getPresetChip().getLabel(), "Default");
    // JUCE reports 0 when a popup menu is dismissed without a choice, so nothing may change.
    editor->handlePresetMenuResult (0);
    EXPECT_EQ (editor->getPresetChip().getLabel(), "Default");

    spy->clear();
    // Menu results start at 1 because 0 means dismissed, so result 15 is factory index 14.
    editor->handlePresetMenuResult (15); // Wide Stack Sides
    EXPECT_EQ (editor->getPresetChip().getLabel(), "Wide Stack Sides");
    EXPECT_FLOAT_EQ (get ("stereoMode"), 2.0f);
    EXPECT_EQ (processor->sharedName.get().factoryIndex, 14);
    EXPECT_EQ (spy->gestureOrder().size(), 14);

    // A host restore shows its preset within one timer period.
    set ("amount", 42.0f);
    // The state makes a round trip through XML with only the shown preset changed, imitating a
    // host that restores a session saved with another preset.
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("tqlvShownPreset", 3);
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    processor->setStateInformation (blob.getData(), (int)blob.getSize());
    // Restoring state does not touch the chip by itself; it keeps the old name until the timer
    // callback compares and refreshes it.
    EXPECT_EQ (editor->getPresetChip().getLabel(), "Wide Stack Sides");
    editor->timerCallback();
    EXPECT_EQ (editor->getPresetChip().getLabel(), "Soprano Belt");

    // A user preset's name wins over a factory index.
    auto& menu = editor->getPresetMenu();
    ASSERT_TRUE (menu.savePreset ("My Voice", false).isOk());
    EXPECT_EQ (editor->getPresetChip().getLabel(), "My Voice");
    // With this callback detached, the chip's next changes cannot come from it. Clearing the
    // shared name then leaves the restored factory index as the only source, so the chip falls
    // back to "Soprano Belt".
    menu.onPresetsChanged = nullptr;
    processor->sharedName.clear();
    editor->refreshPresetChip();
    EXPECT_EQ (editor->getPresetChip().getLabel(), "Soprano Belt");
    // Fills the list straight from the store. Exactly one entry is expected, so the store must
    // hold nothing but the preset saved above.
    menu.entries = talvane::presets::limitEntries (menu.makeStore().list());
    ASSERT_EQ (menu.entries.size(), 1u);
    ASSERT_TRUE (menu.loadEntry (menu.entries[0]).isOk());
    EXPECT_EQ (editor->getPresetChip().getLabel(), "My Voice");
    // Refreshing again rebuilds the label from the stored name, so this shows that loading
    // recorded the name and did not just set the text.
    editor->refreshPresetChip();
    EXPECT_EQ (editor->getPresetChip().getLabel(), "My Voice");
}

TEST_F (SibbetEditorFixture, PresetMenuHasTwoColumnsAndTheUserSection)
{
    juce::PopupMenu menu;
    editor->buildPresetMenu (menu);
    juce::StringArray headers;
    bool save = false;
    // The iterator visits the top level only, as it is not asked to enter submenus, so the headers
    // and the save item must be there.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            headers.add (item.text);
        save = save || item.itemID == 10001;
    }
    EXPECT_EQ (headers.size(), 7);
    // A seventh header, after six others. JUCE's StringArray returns an empty string for an index
    // out of range, so a shorter list fails here without a crash.
    EXPECT_EQ (headers[6], "User");
    EXPECT_TRUE (save);
}

TEST_F (SibbetEditorFixture, PaintsTheWholeWindow)
{
    playEsses (2);
    editor->onFrame (1.0);
    editor->getDrawer().setVisible (true);
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto folder = talvane::test::snapshotFolder ("SIBBET_SNAPSHOT_DIR");
    // Written before the measurements, so the picture is there to look at when one of them fails.
    EXPECT_TRUE (talvane::test::writePng (shot, folder.getChildFile ("sibbet-editor-in-process.png")));
    const auto stats = talvane::test::measure (shot);
    // A blank or flat window would have few colours and one that dominates; these loose bounds
    // catch that without pinning the drawing.
    EXPECT_GT (stats.distinctColours, 500);
    EXPECT_LT (stats.dominantShare, 0.5);

    // Header and controls strip in #0D1116 with #1A1E25 hairlines at the
    // header's bottom and the strip's top.
    const auto& layout = editor->getLayout();
    const juce::Colour fill (0xff0d1116), hairline (0xff1a1e25);
    EXPECT_EQ (shot.getPixelAt (2, 2), fill);
    // getBottom() is one past the last row, so the hairline lies on the row before it.
    EXPECT_EQ (shot.getPixelAt (2, layout.header.getBottom() - 1), hairline);
    // The controls' band is found from the window's bottom: 128 for the band and 16 below it. At
    // the design size that is 680 - 144 = 536, and each length is rounded by itself at other
    // scales.
    const int stripTop = shot.getHeight() - sibbet::ui::scaled (layout.s, 128) - sibbet::ui::scaled (layout.s, 16);
    EXPECT_EQ (shot.getPixelAt (2, stripTop), hairline);
    // Four rows down is clear of the hairline, and x = 2 stays left of the controls.
    EXPECT_EQ (shot.getPixelAt (2, stripTop + 4), fill);
}
