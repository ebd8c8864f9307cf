/*
 * These tests cover the editor as a window: its size and proportions, page switching, the overlays
 * that cover the pages, and the first paint. Several turn on claims: showing a page makes busy
 * controls abandon what they are doing, and requests made from inside that abandon meet a claim
 * still running. BusyGroup from the fixture stands in for such a control and runs a callback at
 * just that moment.
 */
#include "tests/host/WindowCapture.h"
#include "tests/products/vesk/ui/editor/EditorShellFixture.h"

using namespace vesk_editor_test;

namespace editor_shell_test
{
// The size a host's resize to `asked` ends at, moving the right and bottom edges.
juce::Rectangle<int> constrained (VeskAudioProcessorEditor& editor, int width, int height)
{
    // checkBounds rewrites bounds in place. The flags say that the bottom and right edges are
    // being dragged, and the wide limits keep the screen size out of the result.
    juce::Rectangle<int> bounds (0, 0, width, height);
    editor.getConstrainer()->checkBounds (bounds, editor.getBounds(), { 0, 0, 10000, 10000 }, false, false, true, true);
    return bounds;
}
} // namespace editor_shell_test

TEST_F (EditorFixture, OpensOnThePlayPageAtTheDesignSizeAndKeepsItsProportions)
{
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 860);
    EXPECT_EQ (editor->getCurrentPage(), 0);
    EXPECT_TRUE (pageShown (0));
    for (int page = 1; page < 8; ++page)
        EXPECT_FALSE (pageShown (page)) << page;
    EXPECT_EQ (editor->getFrame().getBounds(), editor->getLocalBounds());

    struct Case
    {
        int askWidth, askHeight, width, height;
    };
    // The width decides and the height follows at 860/1280: 1600 gives 1075 whatever height was
    // asked. Widths are held to 1120..1920, so 800 becomes 1120 with height 752 (752.5 cut down),
    // and 2400 becomes 1920 with height 1290.
    const Case cases[] = { { 1600, 1075, 1600, 1075 }, { 1600, 860, 1600, 1075 },  { 800, 500, 1120, 752 },
                           { 1120, 700, 1120, 752 },   { 2400, 1600, 1920, 1290 }, { 1920, 1400, 1920, 1290 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.askWidth) + " x " + juce::String (c.askHeight));
        const auto got = editor_shell_test::constrained (*editor, c.askWidth, c.askHeight);
        EXPECT_EQ (got.getWidth(), c.width);
        EXPECT_EQ (got.getHeight(), c.height);
    }

    editor->setSize (1600, 1075);
    EXPECT_EQ (editor->getFrame().getBounds(), juce::Rectangle<int> (0, 0, 1600, 1075));
    // The Anneal panel has not been opened here, yet it must already follow the window's size.
    EXPECT_EQ (editor->getAnneal().getBounds(), juce::Rectangle<int> (0, 0, 1600, 1075));
}

TEST_F (EditorFixture, ShowPageClampsAndTheSamePageDoesNothing)
{
    // Indices outside 0..7 go to the nearest end: 12 to 7 and -3 to 0.
    editor->showPage (12);
    EXPECT_EQ (editor->getCurrentPage(), 7);
    EXPECT_TRUE (pageShown (7));
    EXPECT_FALSE (pageShown (0));
    // The frame keeps its own page pointer and index, and the rail its selected tab; all three
    // must move together with the editor's page.
    EXPECT_EQ (editor->getFrame().currentPage, editor->getPage (7));
    EXPECT_EQ (editor->getFrame().currentPageIndex, 7);
    EXPECT_EQ (editor->getFrame().rail.selected, 7);

    editor->showPage (-3);
    EXPECT_EQ (editor->getCurrentPage(), 0);
    EXPECT_FALSE (pageShown (7));

    // The current page again changes nothing, not even its visibility.
    editor->getPage (0)->setVisible (false);
    // The page was hidden by hand, so a call that did its work again would show it.
    editor->showPage (0);
    EXPECT_FALSE (pageShown (0));
}

// A switch or overlay asked for while another claim runs is refused whole.
TEST_F (EditorFixture, RefusedClaimsChangeNothing)
{
    BusyGroup group;
    editor->addAndMakeVisible (group);
    // Runs inside abandon, while the claim made by showPage (3) is still going on.
    group.whileAbandoning = [this]
    {
        editor->showPage (5);
        editor->openLibrary();
        editor->openAnneal();
        editor->showShortcutSheet();
    };
    editor->showPage (3);
    // Exactly one: the four refused requests must not have made the group abandon again.
    EXPECT_EQ (group.abandons, 1);
    EXPECT_EQ (editor->getCurrentPage(), 3);
    EXPECT_TRUE (pageShown (3));
    EXPECT_FALSE (pageShown (5));
    EXPECT_FALSE (editor->isLibraryShowing());
    EXPECT_FALSE (editor->isAnnealShowing());
    EXPECT_FALSE (editor->isSheetShowing());
    editor->removeChildComponent (&group);
}

// A host resize that arrives during a claim is laid out when the claim ends.
TEST_F (EditorFixture, AResizeRefusedByARunningClaimIsLaidOutWhenItEnds)
{
    BusyGroup group;
    editor->addAndMakeVisible (group);
    group.whileAbandoning = [this] { editor->setSize (1600, 1075); };
    editor->showPage (2);
    // The window itself takes the new size at once; only the layout of its children waits, and it
    // must be done by the time showPage returns.
    EXPECT_EQ (editor->getWidth(), 1600);
    EXPECT_EQ (editor->getFrame().getBounds(), juce::Rectangle<int> (0, 0, 1600, 1075));
    EXPECT_EQ (editor->getAnneal().getBounds(), juce::Rectangle<int> (0, 0, 1600, 1075));
    editor->removeChildComponent (&group);
}

TEST_F (EditorFixture, ClosingMidGestureEndsIt)
{
    BusyGroup group;
    editor->addAndMakeVisible (group);
    // The group is declared in the test and outlives the editor, so its count can still be read.
    // TearDown then resets an already empty pointer, which does nothing.
    editor.reset();
    EXPECT_EQ (group.abandons, 1);
}

TEST_F (EditorFixture, LibraryCoversThePlateAndTheCurrentTabClosesIt)
{
    editor->showPage (4);
    editor->openLibrary();
    EXPECT_TRUE (editor->isLibraryShowing());
    EXPECT_TRUE (editor->getFrame().libraryOpen);
    // Page 4 is hidden but stays the current page.
    EXPECT_FALSE (pageShown (4));

    // Not the do-nothing case of asking for the current page: with the library open, the same
    // index closes it and shows the page again.
    editor->showPage (4);
    EXPECT_FALSE (editor->isLibraryShowing());
    EXPECT_FALSE (editor->getFrame().libraryOpen);
    EXPECT_TRUE (pageShown (4));
    EXPECT_EQ (editor->getCurrentPage(), 4);

    editor->openLibrary();
    editor->showPage (1);
    EXPECT_FALSE (editor->isLibraryShowing());
    EXPECT_TRUE (pageShown (1));
    EXPECT_FALSE (pageShown (4));
}

TEST_F (EditorFixture, AnnealCoversTheWholeWindow)
{
    editor->openAnneal();
    EXPECT_TRUE (editor->isAnnealShowing());
    EXPECT_EQ (editor->getAnneal().getBounds(), editor->getLocalBounds());
}

// The strip's controls are drawn from the first paint on: each differs from
// the bare chassis behind it (the sill and the macro row show on the pages
// other than Play).
TEST_F (EditorFixture, OpensWithTheStripControlsDrawn)
{
    auto& controls = editor->getPerformanceControls();
    const auto& chassis = editor->getFrame().chassisImage();
    // Compares a snapshot with the chassis pixel by pixel over each control's area. The window is
    // at its design size and the snapshot at scale 1, so both images are read at the same
    // coordinates.
    const auto expectDrawn = [&] (const juce::Image& shot, std::initializer_list<juce::Component*> drawn)
    {
        for (auto* control : drawn)
        {
            // A failed ASSERT leaves only this lambda; the test goes on after the call.
            ASSERT_NE (control, nullptr);
            const auto area = editor->getLocalArea (control, control->getLocalBounds());
            SCOPED_TRACE (area.toString());
            int differing = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    differing += shot.getPixelAt (x, y) != chassis.getPixelAt (x, y) ? 1 : 0;
            // More than a quarter of the pixels must differ: for a 40 x 40 control, over 400 of
            // 1600. A few stray pixels are not enough.
            EXPECT_GT (differing, area.getWidth() * area.getHeight() / 4);
        }
    };
    const auto folder = talvane::test::snapshotFolder ("VESK_SNAPSHOT_DIR");
    const auto play = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    expectDrawn (play, { controls.outKnob });
    talvane::test::writePng (play, folder.getChildFile ("vesk-editor-opened-play.png"));

    editor->showPage (1);
    const auto voice = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    expectDrawn (voice, { controls.outKnob, controls.glideKnob, controls.macroKnobs[0] });
    talvane::test::writePng (voice, folder.getChildFile ("vesk-editor-opened-voice.png"));
}
