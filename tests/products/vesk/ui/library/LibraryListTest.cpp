/*
 * Checks the sound list by calling its list-box model and key handler directly: where a click
 * stars instead of loading, which keys load, what Return in the search field selects, and how
 * stars reach the favourites file. The fixture shows three sounds in a known order and counts
 * loads through onSoundChanged, so a test can tell a load from a mere change of selection.
 */
#include "LibraryFixture.h"

#include "products/vesk/library/LibraryFolders.h"

using namespace vesk::ui::library_test;

namespace library_list_test
{
struct LibraryList : LibraryFixture
{
    int loads = 0;

    LibraryList()
    {
        useSounds ({ sound ("A", "Pad"), sound ("B", "Bass"), sound ("C", "Lead") });
        // The tests count on rows 0, 1 and 2 being A, B and C. useSounds has already built the
        // rows, so a changed order needs another rebuild.
        view->sortOrder = 1;
        view->rebuild (false);
        view->onSoundChanged = [this] { ++loads; };
    }

    // The row goes straight to the model, so only x matters for the hit. A double-click here sends
    // just the double-click call, without the single click that a real mouse would deliver first.
    void click (int row, float x, int clicks = 1)
    {
        auto& list = view->getList();
        if (clicks == 2)
            list.getModel()->listBoxItemDoubleClicked (row, leftClick (list, { x, 10.0f }, 2));
        else
            list.getModel()->listBoxItemClicked (row, leftClick (list, { x, 10.0f }));
    }

    void press (int keyCode) { view->getList().keyPressed (juce::KeyPress (keyCode)); }

    static juce::String favouritesBytes()
    {
        juce::MemoryBlock bytes;
        vesk::library::favouritesFile().loadFileAsData (bytes);
        return bytes.toString();
    }
};
} // namespace library_list_test

using library_list_test::LibraryList;

TEST_F (LibraryList, TheStarColumnEndsAtThirtyTimesTheScale)
{
    for (const int width : { 1280, 1920 })
    {
        setFaceWidth (width);
        const float s = view->getScale();
        const int before = loads;
        // At scale 1 x is 29.5 here and 30 below; at scale 1.5 it is 44.5 and 45. The edge itself
        // already belongs to the loading part.
        click (1, 30.0f * s - 0.5f);
        EXPECT_EQ (loads, before) << width;
        EXPECT_TRUE (view->getCatalogue().favourites.contains ("factory|B")) << width;
        click (1, 30.0f * s);
        EXPECT_EQ (loads, before + 1) << width;
        // Leaves B unstarred, so the second width starts from the same state as the first.
        click (1, 30.0f * s - 0.5f); // unstar again
        EXPECT_FALSE (view->getCatalogue().favourites.contains ("factory|B")) << width;
    }
    // A double-click in the star column neither loads nor closes; elsewhere it does both.
    int closes = 0;
    view->onCloseRequest = [&closes] { ++closes; };
    // The face is still 1920 wide, so the star column ends at 45: x 10 lies inside it and x 60
    // outside.
    click (0, 10.0f, 2);
    EXPECT_EQ (closes, 0);
    click (0, 60.0f, 2);
    EXPECT_EQ (closes, 1);
}

TEST_F (LibraryList, NavigationKeysLoadOnlyWhenTheSelectionMoves)
{
    view->selectRow (0);
    press (juce::KeyPress::upKey);
    EXPECT_EQ (loads, 0);
    EXPECT_EQ (view->getSelectedRow(), 0);

    for (const int key : { juce::KeyPress::leftKey, juce::KeyPress::rightKey })
        press (key);
    EXPECT_EQ (loads, 0);

    // With three rows a page down lands on the last one, so the next down key has nowhere to go
    // and must not load again.
    press (juce::KeyPress::pageDownKey);
    EXPECT_EQ (view->getSelectedRow(), 2);
    EXPECT_EQ (loads, 1);
    press (juce::KeyPress::downKey);
    EXPECT_EQ (loads, 1);
    press (juce::KeyPress::upKey);
    EXPECT_EQ (view->getSelectedRow(), 1);
    EXPECT_EQ (loads, 2);
}

TEST_F (LibraryList, SearchReturnSelectsTheFirstRowWithoutLoading)
{
    auto& field = view->getSearchField();
    // With nothing selected, row 0 can only come from the Return key.
    view->getList().deselectAllRows();
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    settleMessages();
    EXPECT_EQ (view->getSelectedRow(), 0);
    EXPECT_EQ (loads, 0);

    search ("nothing like it");
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    settleMessages();
    EXPECT_EQ (view->getSelectedRow(), -1);
}

TEST_F (LibraryList, FavouritesFileBytesAndTheFavouritesShelf)
{
    click (0, 5.0f);
    click (2, 5.0f);
    EXPECT_EQ (favouritesBytes(), "factory|A\r\nfactory|C\r\n");

    view->shelf = LibraryView::favouritesShelf;
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "A", "C" }));
    click (0, 5.0f); // unstarring on the Favourites shelf drops the row at once
    EXPECT_EQ (listed(), juce::StringArray ({ "C" }));
    // C has moved up to row 0, so the same click now removes the last favourite. The file then
    // holds a single line end instead of being empty.
    click (0, 5.0f);
    EXPECT_TRUE (listed().isEmpty());
    EXPECT_EQ (favouritesBytes(), "\r\n");
    EXPECT_TRUE (view->getStatusNote().isEmpty());
}

TEST_F (LibraryList, AFailedFavouritesWriteIsShownInTheNote)
{
    const auto file = vesk::library::favouritesFile();
    ASSERT_TRUE (file.createDirectory()); // a folder in the way: the file cannot be replaced
    // The child keeps the folder from being empty, since an empty one could simply be deleted to
    // make way for the file.
    file.getChildFile ("keep").replaceWithText ("x");
    click (1, 5.0f);
    EXPECT_TRUE (view->isStatusError());
    EXPECT_EQ (view->getStatusNote(), "Your favourites could not be saved. Check the preset folder.");
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
}
