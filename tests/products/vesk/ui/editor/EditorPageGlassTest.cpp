#include "products/vesk/ui/glass/GlassWindow.h"
#include "products/vesk/ui/glass/LensView.h"
#include "tests/products/vesk/ui/editor/EditorShellFixture.h"

using namespace vesk_editor_test;

namespace editor_page_glass_test
{
vesk::ui::glass::LensView* lensOf (VeskAudioProcessorEditor& editor)
{
    auto* window = dynamic_cast<vesk::ui::glass::GlassWindow*> (editor.getGlassWindow());
    return window != nullptr ? &window->getLens() : nullptr;
}
} // namespace editor_page_glass_test

using namespace editor_page_glass_test;
using PageId = vesk::ui::frame::PageId;

// Filter and Effects (its EQ shown first) put their glass view into the lens;
// a page without one leaves the lens empty.
TEST_F (EditorFixture, PageGlassViewIsMountedInTheLensAndLeavesWithThePage)
{
    auto* lens = lensOf (*editor);
    ASSERT_NE (lens, nullptr);
    for (const auto page : { PageId::Filter, PageId::Effects })
    {
        editor->showPage ((int)page);
        auto* view = editor->getPage ((int)page)->glassView();
        ASSERT_NE (view, nullptr) << (int)page;
        EXPECT_EQ (lens->getGlassView(), view) << (int)page;
        EXPECT_EQ (view->getParentComponent(), lens) << (int)page;

        editor->showPage ((int)PageId::Drive);
        EXPECT_EQ (lens->getGlassView(), nullptr) << (int)page;
        EXPECT_EQ (view->getParentComponent(), nullptr) << (int)page;
    }
}

TEST_F (EditorFixture, ChoosingAPageTabClosesTheLibrary)
{
    editor->openLibrary();
    ASSERT_TRUE (editor->isLibraryShowing());
    ASSERT_TRUE (editor->getFrame().rail.onPageChosen != nullptr);
    editor->getFrame().rail.onPageChosen (PageId::Filter);
    EXPECT_FALSE (editor->isLibraryShowing());
    EXPECT_EQ (editor->getCurrentPage(), (int)PageId::Filter);
    EXPECT_TRUE (pageShown ((int)PageId::Filter));
}

// Up and Down walk the library's list and load each row they land on; with no
// row selected Down takes the first and Up the last; both stop at the ends.
TEST_F (EditorFixture, LibraryUpAndDownPickClampAndLoad)
{
    editor->openLibrary();
    auto& library = editor->getLibrary();
    const int rows = library.getNumRows();
    ASSERT_GE (rows, 3);
    const auto nameAt = [&library] (int row)
    { return library.getCatalogue().sounds[(size_t)library.getRows()[(size_t)row]].name; };
    const auto loaded = [this] { return processor->parameters.state.getProperty ("patchName").toString(); };
    const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);

    library.selectRow (-1);
    ASSERT_EQ (library.getSelectedRow(), -1);
    EXPECT_TRUE (press (down));
    EXPECT_EQ (library.getSelectedRow(), 0);
    EXPECT_EQ (loaded(), nameAt (0));
    EXPECT_TRUE (press (up));
    EXPECT_EQ (library.getSelectedRow(), 0);

    library.selectRow (-1);
    EXPECT_TRUE (press (up));
    EXPECT_EQ (library.getSelectedRow(), rows - 1);
    EXPECT_EQ (loaded(), nameAt (rows - 1));
    EXPECT_TRUE (press (down));
    EXPECT_EQ (library.getSelectedRow(), rows - 1);
    EXPECT_TRUE (press (up));
    EXPECT_EQ (library.getSelectedRow(), rows - 2);
    EXPECT_EQ (loaded(), nameAt (rows - 2));
}

// Save while the library shows only moves the focus to the name field: the
// library stays open and nothing is saved.
TEST_F (EditorFixture, SaveWithTheLibraryOpenOnlyFocusesTheNameField)
{
    editor->openLibrary();
    auto& library = editor->getLibrary();
    library.getSearchField().grabKeyboardFocus();
    const auto status = library.getStatusNote();
    editor->getFrame().header.saveKey.onClick();
    EXPECT_TRUE (editor->isLibraryShowing());
    EXPECT_TRUE (library.getNameField().hasKeyboardFocus (false));
    EXPECT_EQ (library.getStatusNote(), status);
}
