/*
 * Checks the cell layout and mouse handling of a row of words, and the release handling of a
 * single action word. Expected cells are worked out from string widths in the regular font at size
 * 13, so the row has to measure its words in that same font. Mouse events are built by hand and
 * passed straight to the components, with no window.
 */
#include "LibraryFixture.h"

#include "products/vesk/ui/type/Faces.h"

using namespace vesk::ui::library_test;

namespace library_words_test
{
float widthOf (const juce::String& word)
{
    return vesk::ui::type::regularFont (13.0f).getStringWidthFloat (word);
}

juce::MouseEvent rightClick (juce::Component& c, juce::Point<float> at)
{
    return talvane::test::mouseEvent (c, at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
}
} // namespace library_words_test

using namespace library_words_test;

TEST (LibraryWordRow, CellsSpreadOverTheWidthWithGaps)
{
    struct Case
    {
        juce::StringArray words;
        int width;
    };
    const Case cases[] = {
        { { "Best", "A-Z", "Pack" }, 160 },
        { { "Only" }, 160 },
        { { "Somewhat long", "Another long one", "Third" }, 60 }, // wider than the row: negative gap
    };
    for (const auto& c : cases)
    {
        LibraryView::WordRow row (c.words);
        row.setSize (c.width, 32);
        float total = 0.0f;
        for (const auto& w : c.words)
            total += widthOf (w);
        // The width left over is shared by the n - 1 gaps: three words totalling 100 in a row of
        // 160 get (160 - 100) / 2 = 30 each. A single word has no gap, which also avoids a
        // division by zero.
        const float gap = c.words.size() < 2 ? 0.0f : ((float)c.width - total) / (float)(c.words.size() - 1);
        // Half of extra goes on either side of the word, so a gap of 30 leaves 18 between two
        // cells. At 12 or less the cells touch, and a negative gap makes them narrower than their
        // words.
        const float extra = juce::jmin (12.0f, gap);
        float x = 0.0f;
        for (int i = 0; i < c.words.size(); ++i)
        {
            const auto cell = row.cellBounds (i, 1.0f);
            EXPECT_NEAR (cell.getX(), x - extra / 2.0f, 1e-3) << c.words[i];
            EXPECT_NEAR (cell.getWidth(), widthOf (c.words[i]) + extra, 1e-3) << c.words[i];
            EXPECT_EQ (cell.getHeight(), 32.0f);
            x += widthOf (c.words[i]) + gap;
        }
        if (c.words.size() == 1)
        {
            EXPECT_EQ (row.cellBounds (0, 1.0f), juce::Rectangle<float> (0.0f, 0.0f, widthOf ("Only"), 32.0f));
        }
    }

    // Words wider than the row overlap; each cell is narrower than its word
    // and wordAt gives the first cell that holds x.
    LibraryView::WordRow tight ({ "Somewhat long", "Another long one", "Third" });
    tight.setSize (60, 32);
    const auto first = tight.cellBounds (0, 1.0f), second = tight.cellBounds (1, 1.0f);
    EXPECT_LT (first.getWidth(), widthOf ("Somewhat long"));
    EXPECT_LT (second.getX(), first.getX() + widthOf ("Somewhat long"));
    // The first cell ends exactly where the second starts, and that shared edge belongs to the
    // second.
    EXPECT_EQ (tight.wordAt (second.getX() - 0.01f), 0);
    EXPECT_EQ (tight.wordAt (second.getX()), 1);
}

TEST (LibraryWordRow, EveryLeftPressCallsOnChangeAndTheRightButtonNothing)
{
    LibraryView::WordRow row ({ "Best", "A-Z", "Pack" });
    row.setSize (160, 32);
    juce::Array<int> calls;
    row.onChange = [&calls] (int i) { calls.add (i); };
    const auto middleOf = [&row] (int i) { return row.cellBounds (i, 1.0f).getCentre(); };
    row.mouseDown (LibraryFixture::leftClick (row, middleOf (2)));
    // Pressing the selected word again must still call onChange, so two entries are expected.
    row.mouseDown (LibraryFixture::leftClick (row, middleOf (2)));
    row.mouseDown (rightClick (row, middleOf (0)));
    EXPECT_EQ (calls, juce::Array<int> ({ 2, 2 }));
    EXPECT_EQ (row.getSelected(), 2);
}

TEST (LibraryActionWord, OnlyAReleaseInsideActs)
{
    LibraryView::ActionWord word ("Save");
    word.setSize (64, 32);
    int clicks = 0;
    word.onClick = [&clicks] { ++clicks; };
    const auto release = [&word] (juce::Point<float> at, juce::ModifierKeys mods)
    { word.mouseUp (talvane::test::mouseEvent (word, at, mods)); };
    // No press comes first: position and button at the release decide. The word is 64 by 32, so x
    // = 70 is past its right edge and y = -2 above its top.
    release ({ 70.0f, 10.0f }, {});
    release ({ 10.0f, -2.0f }, {});
    EXPECT_EQ (clicks, 0);
    release ({ 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (clicks, 0);
    release ({ 10.0f, 10.0f }, {});
    EXPECT_EQ (clicks, 1);
}
