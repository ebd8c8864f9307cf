/*
 * Sends key presses and rail clicks to a real editor and checks the view, the shown stage, the
 * parameters and the shortcut sheet that result. The return value of keyPressed matters as much as
 * the effect: false means that the editor left the key unused. Digit keys count from 1 while
 * stages count from 0, so "5" shows stage 4. Other tests compare the sheet's rows and the OPTIONS
 * menu with exact lists, and the last one renders each station from values stored in the trace
 * feed.
 */
#include "tests/products/daskel/ui/DaskelEditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace daskel::test;

namespace
{
// Gives the press a text character as well as a key code. The letter tests below build a KeyPress
// from the code alone, which carries no character.
juce::KeyPress typed (juce::juce_wchar c, juce::ModifierKeys mods = {})
{
    return juce::KeyPress ((int)c, mods, c);
}

bool sheetShowing (DaskelAudioProcessorEditor& editor)
{
    return editor.keys.isSheetShowing();
}
} // namespace

// "5" from PLAY opens DESIGN on COLOR; Shift+5 is not a station key; a
// digit typed into a value entry stays there.
TEST_F (DaskelEditorFixture, DigitKeysSelectAStation)
{
    EXPECT_FALSE (editor->keyPressed (typed ('5', juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (editor->designView);

    EXPECT_TRUE (editor->keyPressed (typed ('5')));
    EXPECT_TRUE (editor->designView);
    EXPECT_EQ (editor->shownStage(), 4);
    // The rail, the scope and the deck each hold their own idea of the station, so one key press
    // has to move all three.
    EXPECT_EQ (editor->screen.rail.selectedStage, 4);
    EXPECT_EQ (editor->screen.scope.station(), 4);
    EXPECT_TRUE (editor->screen.scope.isVisible());
    EXPECT_EQ (knob (0).getComponentID(), "satDrive");

    EXPECT_TRUE (editor->keyPressed (typed ('8')));
    EXPECT_EQ (editor->shownStage(), 7);
    // There are eight stations, so 9 is left unused, and so is a digit with Ctrl; the stage stays
    // at 7.
    EXPECT_FALSE (editor->keyPressed (typed ('9')));
    EXPECT_FALSE (editor->keyPressed (typed ('2', juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (editor->shownStage(), 7);

    auto* entry = well (0);
    ASSERT_NE (entry, nullptr);
    entry->beginEditing();
    entry->getEditor().grabKeyboardFocus();
    // The check after this means something only if the entry's text editor really has the focus,
    // so the test stops here if grabbing it failed.
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &entry->getEditor());
    EXPECT_FALSE (editor->keyPressed (typed ('3')));
    EXPECT_EQ (editor->shownStage(), 7);
}

// The letter rows act through their key codes whatever the case; while the
// sheet is open only Escape acts, and closes it.
TEST_F (DaskelEditorFixture, LettersActAndTheOpenSheetTakesOnlyEscape)
{
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('B')));
    EXPECT_EQ (get ("bypass"), 1.0f);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('m')));
    EXPECT_EQ (get ("gmBypass"), 1.0f);
    // The starting mode is read rather than assumed; the test asks only that T changes it.
    const float mode = get ("mode");
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('t')));
    EXPECT_NE (get ("mode"), mode);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('V')));
    EXPECT_TRUE (editor->designView);
    // Ctrl+B is not the BYPASS key: it is left unused, and bypass keeps the 1 set by the first
    // press.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('b', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (get ("bypass"), 1.0f);

    EXPECT_TRUE (editor->keyPressed (typed ('?')));
    ASSERT_TRUE (sheetShowing (*editor));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('b')));
    // The question mark opens the sheet but does not close it.
    EXPECT_FALSE (editor->keyPressed (typed ('?')));
    EXPECT_FALSE (editor->keyPressed (typed ('3')));
    EXPECT_EQ (get ("bypass"), 1.0f);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheetShowing (*editor));
    // With the sheet closed the letters act again, and this second B takes bypass from 1 back to
    // 0.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('b')));
    EXPECT_EQ (get ("bypass"), 0.0f);
}

// The editor's own sections of the sheet, in order.
TEST_F (DaskelEditorFixture, ShortcutRowsOfTheEditor)
{
    std::vector<std::string> rows;
    bool sawControls = false;
    for (const auto& row : editor->keys.shortcuts.entries)
    {
        // The CONTROLS section only has to be present; its rows are kept out of the exact
        // comparison below.
        if (row.section == "CONTROLS")
            sawControls = true;
        else
            rows.push_back ((row.section + " | " + row.keysText + " | " + row.description).toStdString());
    }
    EXPECT_TRUE (sawControls);
    // Text and order both count, so adding, rewording or moving a row of the editor means changing
    // this list.
    const std::vector<std::string> expected{
        "DASKEL | V | Switch PLAY / DESIGN",
        "DASKEL | B | Toggle BYPASS",
        "DASKEL | M | Toggle MATCH A/B",
        "DASKEL | T | Switch TRACK / MIX",
        "DASKEL | 1 to 8 | Select a station; from Play it opens Design",
        "DASKEL | [ | Previous preset",
        "DASKEL | ] | Next preset",
        "DASKEL | O | Browse for a reference",
        "DASKEL | L | LEARN the take (start / cancel)",
        "DASKEL | ? | Open this shortcut sheet",
        "DASKEL | ESC | Close the sheet",
        "DASKEL GESTURES | Click a stage tile | Select that station (Design view)",
        "DASKEL GESTURES | Double-click a stage tile | Bypass that stage (Design view)",
        "DASKEL GESTURES | Wheel over a soft cell | Step its value; SHIFT = fine",
        "DASKEL GESTURES | Click a note key | Allow or remove that target note (TUNE)",
        "DASKEL GESTURES | Drop a file on the dock | Load it as the reference",
        "DASKEL GESTURES | Click the REF card | Collapse or expand the reasoning",
    };
    EXPECT_EQ (rows, expected);
}

// OPTIONS: a header and four items, no separator; the last opens the sheet.
TEST_F (DaskelEditorFixture, OptionsMenuItems)
{
    auto menu = editor->buildOptionsMenu();
    std::vector<std::string> items;
    std::function<void()> showSheet;
    // Walks the menu's items without showing it, so no popup has to be opened or dismissed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.push_back ("---");
        else
            items.push_back ((item.isSectionHeader ? "# " : "") + item.text.toStdString());
        if (item.text == utf8 ("Keyboard shortcuts\xe2\x80\xa6"))
            showSheet = item.action;
    }
    EXPECT_EQ (items, (std::vector<std::string>{ "# OPTIONS", "Show tooltips", "Check for updates",
                                                 "Reduce visual effects", "Keyboard shortcuts\xe2\x80\xa6" }));
    // Calling an empty std::function throws, so the test stops here if the item was not found or
    // has no action.
    ASSERT_TRUE (showSheet != nullptr);
    showSheet();
    EXPECT_TRUE (sheetShowing (*editor));
}

// The rail selects the shown stage only in DESIGN; the scope shows only there.
TEST_F (DaskelEditorFixture, TheRailDrivesTheDesignDeck)
{
    auto& rail = editor->screen.rail;
    // The rail is eight equal tiles wide; a click lands 10 pixels inside tile i, clear of its left
    // edge.
    const float tile = (float)rail.getWidth() / 8.0f;
    auto clickTile = [&] (int i)
    {
        const juce::Point<float> at ((float)i * tile + 10.0f, 10.0f);
        rail.mouseDown (press (rail, at, left));
        rail.mouseUp (press (rail, at, left));
    };
    EXPECT_FALSE (editor->screen.scope.isVisible());
    clickTile (3);
    // In PLAY the click on tile 3 changes nothing, and the shown stage is still 1.
    EXPECT_EQ (editor->shownStage(), 1);

    editor->setDesignView (true);
    EXPECT_TRUE (editor->screen.scope.isVisible());
    clickTile (3);
    EXPECT_EQ (editor->shownStage(), 3);
    EXPECT_EQ (editor->screen.scope.station(), 3);
    EXPECT_EQ (knob (0).getComponentID(), "c1Amount");
}

// DESIGN stepped through the eight stations with a live feed: each frame of
// the window is drawn (not blank) and written as daskel-design-<n>.png.
TEST_F (DaskelEditorFixture, DesignStepsThroughEveryStation)
{
    // The test writes the feed itself in place of running audio, with voiced set and readings away
    // from rest so that the stations have something to draw.
    auto& feed = processor->traceFeed;
    feed.voiced.store (1);
    feed.compressionDb.store (-5.0f);
    feed.comp1Db.store (-4.0f);
    feed.comp2Db.store (-1.5f);
    feed.saturationHeat.store (0.6f);
    feed.doublerLevel.store (0.2f);
    feed.spaceLevel.store (0.1f);
    feed.riderGainDb.store (2.0f);
    feed.deHarshBandDb[3].store (-4.0f);

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("daskel-design");
    // The pictures go to the temporary folder unless the environment variable names another one.
    if (const char* dir = std::getenv ("DASKEL_SNAPSHOT_DIR"))
        folder = juce::File (dir);
    folder.createDirectory();

    for (int station = 0; station < 8; ++station)
    {
        // Station 0 is key '1' and station 7 is key '8'. A press that is not taken stops the test,
        // since the pictures after it would show the wrong station.
        ASSERT_TRUE (editor->keyPressed (juce::KeyPress ('1' + station, {}, (juce::juce_wchar) ('1' + station))));
        // The moving values give the traces a shape: over 40 frames the correction swings between
        // about -30 and 30 for nearly two cycles, and the gate gain stays between 0.3 and 0.9.
        for (int frame = 0; frame < 40; ++frame)
        {
            feed.correctionCents.store (30.0f * std::sin ((float)frame * 0.3f));
            feed.gateGain.store (0.6f + 0.3f * std::sin ((float)frame * 0.2f));
            editor->frameUpdate (16.7f);
        }
        EXPECT_EQ (editor->screen.scope.station(), station);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        // Every seventh pixel in both directions is sampled, which keeps the count quick. A blank
        // or nearly flat frame would give far fewer than 200 colours.
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 7)
            for (int x = 0; x < image.getWidth(); x += 7)
                colours.insert (image.getPixelAt (x, y).getARGB());
        EXPECT_GT (colours.size(), 200u) << station;
        juce::PNGImageFormat png;
        const auto file = folder.getChildFile ("daskel-design-" + juce::String (station) + ".png");
        // A JUCE FileOutputStream starts at the end of an existing file, so without this delete a
        // second run would append its picture to the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        png.writeImageToStream (image, out);
    }
}
