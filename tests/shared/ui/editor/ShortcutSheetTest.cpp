/*
 * Checks the rows of a shortcut list and the sheet that shows them. Rows are built through the
 * list's add calls and copied into the sheet's inner list, whose ideal height and key texts decide
 * the panel's height and key column. The rows must be in place before setSize, which lays out the
 * sheet from what it holds. Later tests open the sheet over an owner, close it by key, click or
 * call, and count the dismissals.
 */
#include "shared/ui/editor/ShortcutSheet.h"
#include "shared/ui/editor/ShortcutList.h"

#include <gtest/gtest.h>

using namespace vantor4::ui;

// Modifiers are written as CTRL, ALT, SHIFT in that fixed order, and letters in upper case.
// Backspace and delete both read DELETE, so only the stored key press tells them apart.
TEST (ShortcutList, KeysTextOfKeyPresses)
{
    using KP = juce::KeyPress;
    using MK = juce::ModifierKeys;
    struct Case
    {
        KP key;
        const char* expected;
    };
    const Case cases[] = {
        { KP ('z', MK::ctrlModifier | MK::shiftModifier, 0), "CTRL SHIFT Z" },
        { KP (KP::deleteKey, MK::altModifier, 0), "ALT DELETE" },
        { KP (KP::spaceKey), "SPACE" },
        { KP (KP::backspaceKey), "DELETE" },
        { KP (KP::tabKey), "TAB" },
        { KP (KP::returnKey), "ENTER" },
        { KP (KP::escapeKey, MK::shiftModifier, 0), "SHIFT ESC" },
        { KP (KP::leftKey), "LEFT" },
        { KP (KP::rightKey), "RIGHT" },
        { KP (KP::upKey), "UP" },
        { KP (KP::downKey), "DOWN" },
        { KP ('a', MK::ctrlModifier | MK::altModifier | MK::shiftModifier, 'a'), "CTRL ALT SHIFT A" },
        { KP ('[', 0, '['), "[" },
        { KP (KP::F5Key), "F5" },
        { KP (KP::F5Key, MK::ctrlModifier, 0), "CTRL F5" },
        { KP (KP::homeKey, MK::shiftModifier, 0), "SHIFT HOME" },
    };
    for (const auto& c : cases)
    {
        ShortcutList list;
        list.addKey (c.key, "d", {});
        ASSERT_EQ (list.entries.size(), 1u);
        EXPECT_EQ (list.entries[0].keysText, juce::String (c.expected));
        ASSERT_EQ (list.entries[0].keyPresses.size(), 1);
        EXPECT_EQ (list.entries[0].keyPresses[0], c.key);
    }
}

TEST (ShortcutList, AddKeepsSectionKeysAndAction)
{
    ShortcutList list;
    int fired = 0;
    // The section is state of the list: both rows below take the value it holds when they are
    // added, so it has to be set first.
    list.currentSection = "EDIT";
    // One row can answer to several keys while its text names just one. add returns the list, so
    // addKey can follow in the same statement.
    list.add (toKeyPressArray ({ juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0),
                                 juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0) }),
              "CTRL Z", "Undo", [&] { ++fired; })
        .addKey (juce::KeyPress (juce::KeyPress::spaceKey), "Bypass", {});

    ASSERT_EQ (list.entries.size(), 2u);
    EXPECT_EQ (list.entries[0].section, "EDIT");
    EXPECT_EQ (list.entries[0].keyPresses.size(), 2);
    EXPECT_EQ (list.entries[0].description, "Undo");
    list.entries[0].action();
    EXPECT_EQ (fired, 1);
    EXPECT_EQ (list.entries[1].section, "EDIT");
    EXPECT_FALSE (list.entries[1].action);
}

TEST (ShortcutList, SevenStandardRows)
{
    // The columns are the ordinary key text, the Pro Tools key text and the description. The
    // second and sixth rows alone differ: fine drag goes from SHIFT to CMD, click to reset from
    // CMD to ALT.
    const char* rows[7][3] = {
        { "Drag", "Drag", "Adjust" },
        { "SHIFT + drag", "CMD + drag", "Fine adjust, 10x finer" },
        { "Wheel", "Wheel", "Step on the parameter grid" },
        { "SHIFT + wheel", "SHIFT + wheel", "Fine steps" },
        { "Double-click", "Double-click", "Reset to default; value box: type an exact value" },
        { "CMD + click", "ALT + click", "Reset to default" },
        { "ARROWS", "ARROWS", "Nudge one grid step; SHIFT = fine" },
    };

    for (const bool proTools : { false, true })
    {
        ShortcutList list;
        list.addStandardControls (proTools);
        EXPECT_EQ (list.currentSection, "CONTROLS");
        ASSERT_EQ (list.entries.size(), 7u);
        for (size_t i = 0; i < 7; ++i)
        {
            const auto& e = list.entries[i];
            EXPECT_EQ (e.keysText, juce::String (rows[i][proTools ? 1 : 0])) << i;
            EXPECT_EQ (e.description, juce::String (rows[i][2])) << i;
            EXPECT_EQ (e.section, "CONTROLS");
            EXPECT_TRUE (e.keyPresses.isEmpty());
            EXPECT_FALSE (e.action);
        }
    }

    // Outside Pro Tools (this test program) the plain call gives the ordinary wording.
    ShortcutList list;
    list.addStandardControls();
    EXPECT_EQ (list.entries[1].keysText, "SHIFT + drag");
}

TEST (ShortcutSheet, TokenClasses)
{
    EXPECT_TRUE (ShortcutSheet::isKeycapToken ("SHIFT"));
    EXPECT_TRUE (ShortcutSheet::isKeycapToken ("CMD"));
    EXPECT_TRUE (ShortcutSheet::isKeycapToken ("ESC"));
    EXPECT_TRUE (ShortcutSheet::isKeycapToken ("ARROWS"));
    EXPECT_FALSE (ShortcutSheet::isKeycapToken ("+"));
    EXPECT_FALSE (ShortcutSheet::isKeycapToken (""));
    EXPECT_FALSE (ShortcutSheet::isKeycapToken ("wheel"));
    EXPECT_FALSE (ShortcutSheet::isKeycapToken ("drag"));
    EXPECT_FALSE (ShortcutSheet::isKeycapToken ("Drag"));
    EXPECT_FALSE (ShortcutSheet::isKeycapToken ("Double-click"));

    // "SHIFT + wheel" is a keycap, a plain "+" and a plain "wheel", each followed by 4 px.
    const float expected = ShortcutSheet::tokenWidth ("SHIFT") + ShortcutSheet::tokenWidth ("+") +
                           ShortcutSheet::tokenWidth ("wheel") + 12.0f;
    EXPECT_FLOAT_EQ (ShortcutSheet::keyWidth ("SHIFT + wheel"), expected);
    EXPECT_GT (ShortcutSheet::tokenWidth ("SHIFT"), 12.0f);
}

namespace
{
std::vector<ShortcutList::Entry> standardRows()
{
    ShortcutList list;
    list.addStandardControls (false);
    return list.entries;
}
} // namespace

TEST (ShortcutSheet, IdealHeightCountsHeadersAndRows)
{
    ShortcutSheet sheet;
    EXPECT_EQ (sheet.list.getIdealHeight(), 4);

    sheet.list.entries = standardRows();
    EXPECT_EQ (sheet.list.getIdealHeight(), 24 + 7 * 25 + 4);

    ShortcutList more;
    more.currentSection = "EDIT";
    more.addKey (juce::KeyPress (juce::KeyPress::spaceKey), "Bypass", {});
    // Appended after the CONTROLS rows, the EDIT row opens a second section. A later header takes
    // 34 px where the first takes 24, so the height grows from 203 by 34 + 25 to 262.
    for (auto& e : more.entries)
        sheet.list.entries.push_back (e);
    EXPECT_EQ (sheet.list.getIdealHeight(), 24 + 7 * 25 + 34 + 25 + 4);

    // A first row without a section has no header.
    ShortcutSheet plain;
    ShortcutList noSection;
    noSection.addKey (juce::KeyPress (juce::KeyPress::spaceKey), "Bypass", {});
    plain.list.entries = noSection.entries;
    EXPECT_EQ (plain.list.getIdealHeight(), 25 + 4);
}

TEST (ShortcutSheet, PanelGeometry)
{
    ShortcutSheet sheet;
    sheet.list.entries = standardRows();

    sheet.setSize (1000, 700);
    // The list needs 24 + 7 * 25 + 4 = 203 px and the panel adds 72, giving 275, well under 80 %
    // of 700. Centred, x is (1000 - 620) / 2 = 190 and y is (700 - 275) / 2 = 212.5, cut to 212.
    EXPECT_EQ (sheet.panelBounds, juce::Rectangle<int> (190, 212, 620, 275));
    // The viewport leaves 22 px at either side, 40 above and 32 below. Its height, 275 - 72 = 203,
    // equals the list's, so these rows need no scrolling.
    EXPECT_EQ (sheet.viewport.getBounds(), juce::Rectangle<int> (212, 252, 576, 203));
    EXPECT_EQ (sheet.list.getWidth(), 620 - 44 - 8 - 2);
    EXPECT_EQ (sheet.list.getHeight(), 203);
    EXPECT_GE (sheet.list.keyColumnWidth, 110);
    EXPECT_LE (sheet.list.keyColumnWidth, 240);
    // The widest key text, here SHIFT + wheel, sets the column for all rows, rounded up to whole
    // pixels and held between 110 and 240.
    EXPECT_EQ (sheet.list.keyColumnWidth,
               juce::jlimit (110, 240, (int)std::ceil (ShortcutSheet::keyWidth ("SHIFT + wheel"))));

    sheet.setSize (250, 700);
    // The width stops shrinking at 280, so on a 250 px sheet the panel overhangs equally at both
    // sides: (250 - 280) / 2 = -15.
    EXPECT_EQ (sheet.panelBounds.getWidth(), 280);
    EXPECT_EQ (sheet.panelBounds.getX(), -15);

    // A short sheet: 80 % of the height, but never below 97.
    sheet.setSize (800, 100);
    EXPECT_EQ (sheet.panelBounds.getHeight(), 97);
    sheet.setSize (800, 300);
    // The rows ask for 275, but 80 % of 300 is 240, so the list no longer fits and has to scroll.
    EXPECT_EQ (sheet.panelBounds.getHeight(), 240);
    EXPECT_EQ (sheet.panelBounds.getWidth(), 620);
    sheet.setSize (500, 300);
    EXPECT_EQ (sheet.panelBounds.getWidth(), 440);
}

TEST (ShortcutSheet, EscapeClosesShiftEscapeDoesNot)
{
    juce::Component owner;
    owner.setSize (1000, 700);
    std::unique_ptr<ShortcutSheet> sheet;
    ShortcutList list;
    list.addStandardControls (false);
    showShortcutSheet (sheet, owner, list);
    ASSERT_NE (sheet, nullptr);
    EXPECT_EQ (sheet->getBounds(), owner.getLocalBounds());
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (sheet->list.entries.size(), 7u);

    int dismissed = 0;
    sheet->onDismiss = [&] { ++dismissed; };

    // A false return means the key was not used, which lets JUCE offer it to the parent component.
    // Escape closes the sheet only when no modifier is held.
    EXPECT_FALSE (sheet->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_FALSE (sheet->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (dismissed, 0);

    EXPECT_TRUE (sheet->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());
    EXPECT_EQ (dismissed, 1);

    // Showing again reuses the sheet and copies the current rows.
    list.addKey (juce::KeyPress (juce::KeyPress::spaceKey), "Bypass", {});
    auto* first = sheet.get();
    showShortcutSheet (sheet, owner, list);
    EXPECT_EQ (sheet.get(), first);
    EXPECT_EQ (sheet->list.entries.size(), 8u);
    EXPECT_TRUE (sheet->isVisible());

    sheet->dismiss();
    EXPECT_FALSE (sheet->isVisible());
    // The count reaches 2 although onDismiss was set once: the callback survives a new showing,
    // and a direct dismiss call runs it too.
    EXPECT_EQ (dismissed, 2);
}

TEST (ShortcutSheet, ClickOutsideThePanelCloses)
{
    juce::Component owner;
    owner.setSize (1000, 700);
    std::unique_ptr<ShortcutSheet> sheet;
    ShortcutList list;
    list.addStandardControls (false);
    showShortcutSheet (sheet, owner, list);
    int dismissed = 0;
    sheet->onDismiss = [&] { ++dismissed; };

    auto click = [&] (juce::Point<float> at)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // The sheet is both event component and originator, so the point is in its own
        // coordinates. Using it as the mouse-down position too makes a click without a drag.
        const juce::MouseEvent e (source, at, {}, 1.0f, 0, 0, 0, 0, sheet.get(), sheet.get(), juce::Time(), at,
                                  juce::Time(), 1, false);
        sheet->mouseDown (e);
    };

    // With this size and these rows the panel spans x 190 to 810 and y 212 to 487, as in
    // PanelGeometry: this point is inside it, the next one outside.
    click ({ 500.0f, 350.0f });
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (dismissed, 0);

    click ({ 20.0f, 20.0f });
    EXPECT_FALSE (sheet->isVisible());
    EXPECT_EQ (dismissed, 1);
}

TEST (ShortcutSheet, AccessibleTextsAndFollowsParentSize)
{
    ShortcutSheet sheet;
    EXPECT_EQ (sheet.getTitle(), "Keyboard shortcuts");
    EXPECT_EQ (sheet.getDescription(), "The plugin's shortcut and gesture guide");
    EXPECT_TRUE (sheet.getWantsKeyboardFocus());
    EXPECT_EQ (
        sheet.getTooltip(),
        juce::String::fromUTF8 ("KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes"));
    EXPECT_EQ (sheet.viewport.getViewedComponent(), &sheet.list);
    EXPECT_EQ (sheet.viewport.getScrollBarThickness(), 8);
    EXPECT_TRUE (sheet.viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (sheet.viewport.isHorizontalScrollBarShown());

    juce::Component parent;
    parent.setSize (640, 480);
    parent.addAndMakeVisible (sheet);
    // The parent is resized after the sheet was added, so the bounds below can come only from
    // following the parent, not from joining it.
    parent.setSize (900, 600);
    EXPECT_EQ (sheet.getBounds(), juce::Rectangle<int> (0, 0, 900, 600));
    parent.removeChildComponent (&sheet);
}
