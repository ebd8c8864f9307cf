/*
 * Checks the shelf column, the note about packs and the tag words. The shelf and tag tests take
 * positions from the component's own row or cell bounds, send mouse events there and then read the
 * view's filters and rows. The functions behind the pack note need no view or processor, so their
 * tests run without the fixture.
 */
#include "LibraryFixture.h"

#include "products/vesk/ui/type/Faces.h"

using namespace vesk::ui::library_test;
using vesk::ui::library::PackNoteSource;

namespace library_shelves_test
{
// Gives each item as kind and label, such as "2:Aurora". Kind -1 is a heading, 0 a shelf, 1 a type
// and 2 a pack.
juce::StringArray shelfLabels (LibraryView& view)
{
    juce::StringArray labels;
    for (const auto& item : view.getShelves().items)
        labels.add (juce::String (item.kind) + ":" + item.label);
    return labels;
}

// Clicks the middle of the shelf item with this label.
void clickShelf (LibraryView& view, const juce::String& label)
{
    // Takes the first item with the label, so of two packs with the same name only the upper one
    // can be clicked. An unknown label fails the test but does not end it.
    auto& shelves = view.getShelves();
    for (int i = 0; i < (int)shelves.items.size(); ++i)
        if (shelves.items[(size_t)i].label == label)
        {
            const auto row = shelves.rowBounds (i, view.getScale());
            shelves.mouseDown (LibraryFixture::leftClick (shelves, row.getCentre()));
            return;
        }
    ADD_FAILURE() << "no shelf " << label;
}
} // namespace library_shelves_test

using namespace library_shelves_test;

TEST_F (LibraryFixture, ShelfItemsRunShelvesTypesThenPacksWithYourSoundsAlways)
{
    // Packs run by order number and then by name: Aurora and Zephyr share 1, so Aurora comes
    // first. Its second entry has order 3 and becomes an item of its own, because one name with
    // two orders is not merged.
    useSounds ({ initSound(), sound ("A", "Pad"), sound ("B", "Bass", "Zephyr", 1), sound ("C", "Bass", "Legacy", 9),
                 sound ("D", "Lead", "Aurora", 1), sound ("E", "Lead", "Aurora", 3) });
    // The types are listed in full although no sound here is an 808, Keys, Pluck or FX. Your
    // sounds appears without any user sound and stands before Legacy.
    const juce::StringArray expected{ "0:Featured", "0:Favourites",  "0:All sounds", "-1:Type",  "1:Bass",
                                      "1:808",      "1:Lead",        "1:Pad",        "1:Keys",   "1:Pluck",
                                      "1:FX",       "-1:Packs",      "2:Factory",    "2:Aurora", "2:Zephyr",
                                      "2:Aurora",   "2:Your sounds", "2:Legacy" };
    EXPECT_EQ (shelfLabels (*view), expected);

    // Rows: headings 34 high, items 26; a heading is never hit.
    auto& shelves = view->getShelves();
    // Three items of 26 put the heading at 78, and its 34 put item 4 at 112, which is 168 at scale
    // 1.5. So 90 falls in the heading and 115 in item 4.
    EXPECT_EQ (shelves.rowBounds (3, 1.0f), juce::Rectangle<float> (0.0f, 78.0f, 208.0f, 34.0f));
    EXPECT_EQ (shelves.rowBounds (4, 1.5f).getY(), 168.0f);
    EXPECT_EQ (shelves.itemAt (90.0f), -1);
    EXPECT_EQ (shelves.itemAt (115.0f), 4);
}

TEST_F (LibraryFixture, ShelfClicksChooseAndToggleAndNarrowComponentsIgnoreThem)
{
    useSounds ({ initSound(), sound ("A", "Pad"), sound ("B", "Bass", "Zephyr", 1) });
    // Starts on another shelf, so the click on All sounds has something to change.
    view->shelf = LibraryView::featuredShelf;
    clickShelf (*view, "All sounds");
    EXPECT_EQ (view->shelf, LibraryView::allShelf);
    clickShelf (*view, "Pad");
    EXPECT_EQ (view->typeFilter, "Pad");
    EXPECT_EQ (view->getRows().size(), 1u);
    // A second click on the active type or pack clears that filter again.
    clickShelf (*view, "Pad");
    EXPECT_EQ (view->typeFilter, "");
    clickShelf (*view, "Zephyr");
    EXPECT_EQ (view->packFilter, "Zephyr");
    clickShelf (*view, "Zephyr");
    EXPECT_EQ (view->packFilter, "");

    auto& shelves = view->getShelves();
    shelves.setSize (8, 600);
    // At a normal width this point is the middle of the Featured row (0 to 26), so a click that
    // got through would change the shelf from All sounds.
    shelves.mouseDown (leftClick (shelves, { 4.0f, 13.0f }));
    EXPECT_EQ (view->shelf, LibraryView::allShelf);
    shelves.mouseMove (leftClick (shelves, { 4.0f, 13.0f }));
    EXPECT_EQ (shelves.getHovered(), -1);
}

TEST (LibraryPackNote, HomeBecomesTildeAndLongPathsBreakAtSeparatorsOnly)
{
    const juce::String home = "/home/someone";
    EXPECT_EQ (vesk::ui::library::wrapFolderPath ("/home/someone/x", home, 180.0f), "~/x");
    // Home is replaced only as a whole folder: someoneelse begins with the same letters but must
    // stay unshortened.
    EXPECT_EQ (vesk::ui::library::wrapFolderPath ("/home/someoneelse/x", home, 180.0f), "/home/someoneelse/x");

    const juce::String path = "/home/someone/.config/Talvane Audio/Vesk/A folder name far wider than the limit of "
                              "one line/Expansions";
    const auto wrapped = vesk::ui::library::wrapFolderPath (path, home, 180.0f);
    const auto lines = juce::StringArray::fromLines (wrapped);
    ASSERT_GE (lines.size(), 3);
    EXPECT_TRUE (wrapped.startsWith ("~/"));
    // With the line breaks removed, the text must equal the path with its home part as a tilde, so
    // wrapping neither loses nor adds a character.
    EXPECT_EQ (wrapped.removeCharacters ("\n"), "~" + path.substring (home.length()));
    const auto font = vesk::ui::type::regularFont (11.0f);
    for (const auto& line : lines)
    {
        // Every line ends at a separator (or the path's end) and only a lone folder may overrun.
        EXPECT_TRUE (line.endsWith ("/") || line == lines[lines.size() - 1]) << line;
        // A line may be too wide only if its first separator is also its last character, which
        // means it holds a single folder that cannot be broken further.
        if (font.getStringWidthFloat (line) > 180.0f)
        {
            EXPECT_EQ (line.indexOfChar ('/'), line.length() - 1) << line;
        }
    }
    EXPECT_TRUE (lines.contains ("A folder name far wider than the limit of one line/"));
}

TEST (LibraryPackNote, OnlyTheFirstSkippedFileAndOlderVersionsAreReported)
{
    PackNoteSource source;
    source.expansionFolder = juce::File ("/srv/packs");
    source.skipped.push_back ({ juce::File ("/srv/packs/one.xml"), "not a pack file" });
    source.skipped.push_back ({ juce::File ("/srv/packs/two.xml"), "too large" });
    EXPECT_EQ (vesk::ui::library::packNoteFor (source),
               "Packs you own go in:\n/srv/packs\nSkipped one.xml: not a pack file");

    source.skipped.clear();
    // An empty File has an empty path, so the heading stands with nothing after its line break.
    source.expansionFolder = juce::File();
    EXPECT_EQ (vesk::ui::library::packNoteFor (source), "Packs you own go in:\n");

    struct Case
    {
        const char* installed;
        const char* latest;
        bool reported;
    };
    // Versions compare number by number, not as text: 1.10 is newer than 1.2 because 10 is more
    // than 2. A part that is absent counts as zero, so 2.0 equals 2 while 1 is older than 1.0.1.
    const Case cases[] = {
        { "1.2", "1.10", true }, { "2.0", "2", false },   { "1.3", "1.2", false },
        { "1", "1.0.1", true },  { "1.0", "1.0", false },
    };
    for (const auto& c : cases)
    {
        PackNoteSource packs;
        packs.packs.push_back ({ "com.test.aurora", c.installed });
        packs.table["com.test.aurora"] = { "Aurora", c.latest };
        // Once a pack is installed the "Packs you own go in" lines are gone, so a pack that is up
        // to date gives an empty note.
        const auto expected = c.reported ? "Aurora " + juce::String (c.latest) + " is out (you have " + c.installed +
                                               "). Download it from your account."
                                         : juce::String();
        EXPECT_EQ (vesk::ui::library::packNoteFor (packs), expected) << c.installed << " " << c.latest;
    }
}

TEST_F (LibraryFixture, TagWordsKeepTheirHitMarginAtEveryScaleAndToggle)
{
    useSounds (
        { initSound(), sound ("A", "Pad", "Factory", 0, { "Warm" }), sound ("B", "Pad", "Factory", 0, { "Dark" }) },
        { "Warm", "Dark" });
    auto& tags = view->getTagWords();
    for (const int width : { 1280, 1920 })
    {
        setFaceWidth (width);
        tags.layoutCells();
        const float s = view->getScale();
        ASSERT_EQ (tags.cells.size(), 2u);
        const auto first = tags.cells[0];
        EXPECT_FLOAT_EQ (first.getY(), 2.0f * s);
        EXPECT_FLOAT_EQ (first.getHeight(), 16.0f * s);
        // The cells grow with the scale but the margin around them does not: 6 pixels to the sides
        // and 5 above and below at both widths. The probes sit 0.1 to either side of that edge.
        EXPECT_EQ (tags.tagAt ({ first.getX() - 5.9f, first.getCentreY() }), 0) << width;
        EXPECT_EQ (tags.tagAt ({ first.getX() - 6.1f, first.getCentreY() }), -1) << width;
        EXPECT_EQ (tags.tagAt ({ first.getCentreX(), first.getY() - 4.9f }), 0) << width;
        EXPECT_EQ (tags.tagAt ({ first.getCentreX(), first.getBottom() + 5.1f }), -1) << width;
        // Where the padded cells overlap the earlier word wins.
        const auto second = tags.cells[1];
        // With the first word ending at 100 and the second starting at 108, the probe at 103 is
        // still inside the first word's margin (up to 106) and gives 0. With the second starting
        // at 112, the probe at 107 gives 1.
        EXPECT_EQ (tags.tagAt ({ second.getX() - 5.0f, second.getCentreY() }),
                   second.getX() - 5.0f < first.getRight() + 6.0f ? 0 : 1);
    }
    setFaceWidth (1280);
    // The cells still hold positions for 1920, so they are laid out again before a click is aimed
    // at one.
    tags.layoutCells();
    tags.mouseDown (leftClick (tags, tags.cells[1].getCentre()));
    EXPECT_EQ (view->selectedTags, juce::StringArray ({ "Dark" }));
    EXPECT_EQ (listed(), juce::StringArray ({ "B" }));
    tags.mouseDown (leftClick (tags, tags.cells[1].getCentre()));
    EXPECT_TRUE (view->selectedTags.isEmpty());
}
