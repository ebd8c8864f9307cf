/*
 * Checks the editor's screen: its readout texts, the pitch trace, the parameter cells of the
 * design deck, the section tabs, the reference card and how much of it all is repainted. There is
 * no running timer to rely on: tests change the processor or push trace points, then call
 * frameUpdate by hand to bring the change to the screen. Drawing is judged by comparing snapshots
 * pixel by pixel or by counting repaints. Some state, such as the card's area, is set while
 * painting, so a snapshot must come before it is read or clicked.
 */
#include "tests/products/daskel/ui/DaskelEditorFixture.h"

#include "products/daskel/ui/ScreenTexts.h"
#include "tests/support/RepaintCounter.h"

#include <cstdlib>

using namespace daskel::test;

namespace screen_view_test
{
// Fills the processor's feed only; the screen picks the points up at the next frameUpdate.
// Unvoiced points carry note 0 along with the cleared flag.
void pushNotes (DaskelAudioProcessor& p, int n, bool voiced, float note = 57.0f)
{
    for (int i = 0; i < n; ++i)
    {
        daskel::ui::TracePoint point;
        point.voiced = voiced ? 1 : 0;
        point.pitchNote = voiced ? note : 0.0f;
        point.correctedNote = voiced ? note : 0.0f;
        p.traceFeed.push (point);
    }
}

// Scale 1 keeps image pixels equal to component coordinates, so positions taken from the layout
// can be looked up directly in the image.
juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// An exact comparison with no tolerance. The bounds are compared first because the loops run over
// a's size and read b at the same places.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Finds a cell among those the rail holds now; null means the shown stage and section have none
// for that parameter. The screen keeps ownership, so look the cell up again after a change of
// stage or section.
daskel::hw::SoftCellComponent* cellFor (daskel::hw::ScreenView& screen, const juce::String& id)
{
    for (auto& cell : screen.softCells)
        if (cell->getParameter().getParameterID() == id)
            return cell.get();
    return nullptr;
}

// Writes a PNG when DASKEL_SNAPSHOT_DIR names a folder (for looking at).
void keepSnapshot (juce::Component& c, const juce::String& name)
{
    const char* folder = std::getenv ("DASKEL_SNAPSHOT_DIR");
    if (folder == nullptr)
        return;
    const juce::File dir (folder);
    dir.createDirectory();
    juce::FileOutputStream out (dir.getChildFile (name + ".png"));
    // FileOutputStream opens an existing file at its end. Without the rewind and the truncation, a
    // second run would append its PNG to the old one.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (snapshotOf (c), out);
}
} // namespace screen_view_test

using namespace screen_view_test;

TEST (DaskelScreenTexts, ReadoutsCardTitleAndAutoTimes)
{
    daskel::analysis::Profile mix;
    mix.source = 1;
    mix.confidence = 0.874f;
    daskel::analysis::Profile take = mix;
    take.source = 2;
    const float speed = 0.7f;

    // The rows sit at the edges of the formats. A loudness of -99 counts as no reading, while
    // -98.96 is a value and rounds to -99.0. A reduction of -0.04 shows as 0.0 without a minus
    // sign. Note 0 is C-1, which puts 57 at A3, and 277 Hz takes the name of the nearest note,
    // C#4.
    const std::vector<std::pair<juce::String, juce::String>> cases = {
        { daskel::hw::referenceTitleText (false, &mix), "REFERENCE  MIX ISOLATED  CONFIDENCE 87 PERCENT" },
        { daskel::hw::referenceTitleText (true, &take), "PRESET TARGET  ACAPELLA  CONFIDENCE 87 PERCENT" },
        { daskel::hw::referenceTitleText (false, nullptr), "REFERENCE" },
        { daskel::hw::autoTimeText (true, &speed), "AUTO  0.1 MS" },
        { daskel::hw::autoTimeText (false, &speed), "AUTO  126 MS" },
        { daskel::hw::autoTimeText (false, nullptr), "AUTO  126 MS" }, // a missing speed counts as 0.7
        { daskel::hw::loudnessText (-99.0f), "-- LUFS S" },
        { daskel::hw::loudnessText (-98.96f), "-99.0 LUFS S" },
        { daskel::hw::loudnessText (-14.04f), "-14.0 LUFS S" },
        { daskel::hw::compressionText (-0.04f), "GR 0.0 DB" },
        { daskel::hw::compressionText (-3.26f), "GR -3.3 DB" },
        { daskel::hw::pitchNoteText (true, 440.0f), "A4" },
        { daskel::hw::pitchNoteText (true, 277.0f), "C#4" },
        { daskel::hw::pitchNoteText (false, 440.0f), "--" },
        { daskel::hw::centsText (true, -12.4f), "-12 CT" },
        { daskel::hw::centsText (false, 30.0f), "-- CT" },
        { daskel::hw::noteNameText (57), "A3" },
        { daskel::hw::noteNameText (0), "C-1" },
    };
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ (shown, expected);
}

// At 100 points a second the ring spans 6.4 s: labels for 0 s to 6 s; a rate
// below 10 counts as 10.
TEST (DaskelScreenTexts, TheTimeAxisFollowsTheFeedRate)
{
    const auto labels = daskel::hw::axisLabels (100.0f, 900.0f);
    EXPECT_EQ (labels.joinIntoString (" "), "-0s -1s -2s -3s -4s -5s -6s");
    // 6.4 s at 100 points a second is 640 points. A rate of 5 is raised to 10, and 640 / 10 gives
    // 64 s.
    EXPECT_FLOAT_EQ (daskel::hw::traceSeconds (5.0f), 64.0f);
    // One label per whole second with zero included: 0 to 64 makes 65, and at 50 points a second
    // the span of 12.8 s gives 0 to 12, so 13.
    EXPECT_EQ (daskel::hw::axisLabels (5.0f, 900.0f).size(), 65);
    EXPECT_EQ (daskel::hw::axisLabels (50.0f, 900.0f).size(), 13);
}

// Eight points draw no trace, nine do; an unvoiced stretch leaves a gap.
TEST_F (DaskelEditorFixture, TheTraceNeedsNinePointsAndBreaksAtSilence)
{
    auto& screen = editor->screen;
    // The picture without a trace, against which every later one in this test is held.
    const auto empty = snapshotOf (screen);
    pushNotes (*processor, 8, true);
    editor->frameUpdate (16.7f);
    EXPECT_TRUE (sameImages (snapshotOf (screen), empty));

    // The ninth point, added to the eight already in the feed.
    pushNotes (*processor, 1, true);
    editor->frameUpdate (16.7f);
    EXPECT_FALSE (sameImages (snapshotOf (screen), empty));

    // 9 voiced, 60 silent, 60 voiced: the middle of the silence stays clear.
    pushNotes (*processor, 60, false);
    pushNotes (*processor, 60, true);
    editor->frameUpdate (16.7f);
    const auto traced = snapshotOf (screen);
    const auto plot = screen.plotArea;
    const int y = (int)(plot.getY() + plot.getHeight() / 2.0f);
    // The 129 points pushed so far span 128 steps across the plot. Points 9 to 68 are silent, so
    // 39 lies in the middle of the gap, and 100 lies in the last voiced stretch. Both are read at
    // half height, where the constant note 57 is drawn.
    const auto columnOf = [&plot] (int j) { return (int)(plot.getX() + (float)j * plot.getWidth() / 128.0f); };
    EXPECT_EQ (traced.getPixelAt (columnOf (39), y), empty.getPixelAt (columnOf (39), y));
    EXPECT_NE (traced.getPixelAt (columnOf (100), y), empty.getPixelAt (columnOf (100), y));
    keepSnapshot (*editor, "daskel-screen-trace");
}

// COMP's automatic FET times and TUNE's path held by TRACK are shown locked.
TEST_F (DaskelEditorFixture, SoftCellsShowLockedAndStoredStates)
{
    // With c1Manual at 0 the attack and release cells are locked and show the automatic times for
    // the speed, while the threshold stays unlocked in this test's terms but is marked as stored.
    // Setting it to 1 clears both states.
    set ("c1Manual", 0.0f);
    set ("c1Speed", 0.7f);
    design (3);
    auto& screen = editor->screen;
    auto* attack = cellFor (screen, "c1Attack");
    auto* release = cellFor (screen, "c1Release");
    ASSERT_NE (attack, nullptr);
    ASSERT_NE (release, nullptr);
    EXPECT_TRUE (attack->isLocked());
    EXPECT_EQ (attack->lockedText(), "AUTO  0.1 MS");
    EXPECT_EQ (release->lockedText(), "AUTO  126 MS");
    ASSERT_NE (cellFor (screen, "c1Thresh"), nullptr);
    EXPECT_TRUE (cellFor (screen, "c1Thresh")->isStored());
    set ("c1Manual", 1.0f);
    EXPECT_FALSE (attack->isLocked());
    EXPECT_FALSE (cellFor (screen, "c1Thresh")->isStored());

    set ("mode", 0.0f);
    set ("tunePath", 1.0f);
    // Another stage has other cells, so the attack and release pointers from above are not used
    // past this call.
    editor->showStage (1);
    auto* path = cellFor (screen, "tunePath");
    ASSERT_NE (path, nullptr);
    EXPECT_TRUE (path->isLocked());
    EXPECT_TRUE (path->isStored());
    // The locked text names the path in force under TRACK, whatever tunePath itself holds.
    EXPECT_EQ (path->lockedText(), "CLASSIC (TRACK)");
    set ("mode", 1.0f);
    EXPECT_FALSE (path->isLocked());
    ASSERT_NE (screen.noteKeyboard, nullptr);
    EXPECT_EQ (screen.noteKeyboard->getTitle(), "Allowed tuning notes");
}

// The reveal opens the deck over 220 ms (at once with reduced effects); the
// cells show only once the deck is 30 high.
TEST_F (DaskelEditorFixture, TheDesignRevealOpensAndClosesTheDeck)
{
    auto& screen = editor->screen;
    editor->setDesignView (true);
    // Switching the view only starts the reveal; it moves on with the frames.
    EXPECT_FLOAT_EQ (screen.reveal, 0.0f);
    EXPECT_FALSE (screen.softCells.front()->isVisible());
    // Twenty frames of 16.7 ms make 334 ms, comfortably past the 220 ms of the reveal.
    for (int i = 0; i < 20; ++i)
        editor->frameUpdate (16.7f);
    EXPECT_FLOAT_EQ (screen.reveal, 1.0f);
    // Worked out for a screen of 1084 by 441: the deck's band runs from y = 283 to 405, and the
    // area is inset by 2 at the top and bottom, giving y = 285 and a height of 118.
    EXPECT_EQ (screen.deckArea,
               juce::Rectangle<float> (16.0f, 441.0f - 36.0f - 122.0f + 2.0f, 1084.0f - 32.0f, 118.0f));
    EXPECT_TRUE (screen.softCells.front()->isVisible());
    ASSERT_NE (screen.noteKeyboard, nullptr);
    EXPECT_TRUE (screen.noteKeyboard->isVisible());
    EXPECT_TRUE (screen.scope.isVisible());
    EXPECT_GT (screen.scope.getWidth(), 200);
    keepSnapshot (*editor, "daskel-screen-design");

    editor->setDesignView (false);
    // The scope is hidden as soon as the view is switched off, before a frame has run, while the
    // reveal still has to run back.
    EXPECT_FALSE (screen.scope.isVisible());
    for (int i = 0; i < 20; ++i)
        editor->frameUpdate (16.7f);
    EXPECT_FLOAT_EQ (screen.reveal, 0.0f);
    EXPECT_FALSE (screen.softCells.front()->isVisible());

    editor->setReducedEffects (true);
    editor->setDesignView (true);
    // No frameUpdate in between: with reduced effects the deck is open when setDesignView returns.
    EXPECT_FLOAT_EQ (screen.reveal, 1.0f);
    EXPECT_TRUE (screen.softCells.front()->isVisible());
}

// Section tabs rebuild the rail on their section; a new stage starts at section 0.
TEST_F (DaskelEditorFixture, SectionTabsChooseTheSoftRailsSection)
{
    // Opens the deck without the animation, so no frames are needed before the tabs are used.
    editor->setReducedEffects (true);
    design (2);
    auto& screen = editor->screen;
    // Stops the test if the count differs, since the tabs are indexed below.
    ASSERT_EQ (screen.sectionTabs.size(), 6u);
    EXPECT_EQ (screen.sectionTabs[0]->getButtonText(), "MAIN");
    EXPECT_TRUE (screen.sectionTabs[0]->getToggleState());
    EXPECT_EQ (screen.sectionTabs[2]->getTooltip(), "Show BAND 2 controls");

    screen.sectionTabs[2]->triggerClick();
    // The click and the rebuild that follows it both arrive as messages, so the loop has to run
    // before the section is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (screen.sectionPage, 2);
    EXPECT_NE (cellFor (screen, "eq2Freq"), nullptr);
    // dhOn serves as the counterpart: a cell from outside this section must not be on the rail.
    EXPECT_EQ (cellFor (screen, "dhOn"), nullptr);
    EXPECT_TRUE (screen.sectionTabs[2]->getToggleState());

    // A click whose message arrives after another stage was shown does nothing.
    screen.sectionTabs[3]->onClick();
    editor->showStage (3);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (screen.sectionPage, 0);
    EXPECT_NE (cellFor (screen, "c1Thresh"), nullptr);
}

// The card follows the target and its reasons; a click folds it, new reasons open it.
TEST_F (DaskelEditorFixture, TheReferenceCardFollowsTheTarget)
{
    auto& screen = editor->screen;
    editor->frameUpdate (16.7f);
    EXPECT_FALSE (screen.cardShown);

    processor->targetProfile.source = 1;
    processor->targetProfile.confidence = 0.874f;
    // Slots 0 and 3 are filled and the ones between stay empty; the card lists the filled ones in
    // slot order without gaps.
    processor->fitReport.texts[0].set ("Brighter top to meet the reference.");
    processor->fitReport.texts[3].set ("A little more room.");
    editor->frameUpdate (16.7f);
    EXPECT_TRUE (screen.cardShown);
    EXPECT_TRUE (screen.cardExpanded);
    EXPECT_FALSE (screen.cardIsPresetTarget);
    EXPECT_EQ (screen.reasoning.joinIntoString ("|"), "Brighter top to meet the reference.|A little more room.");
    EXPECT_EQ (screen.cardTitle(), "REFERENCE  MIX ISOLATED  CONFIDENCE 87 PERCENT");
    keepSnapshot (screen, "daskel-screen-card");
    snapshotOf (screen); // the card's area is where it was last painted
    ASSERT_FALSE (screen.cardArea.isEmpty());
    // 26 pixels for each of the two reasons and 100 for the rest, so 152.
    EXPECT_EQ (screen.cardArea.getHeight(), 26.0f * 2.0f + 100.0f);

    // The click is tested against the card's last painted area, which is why a snapshot precedes
    // it.
    screen.mouseUp (press (screen, screen.cardArea.getCentre(), left));
    EXPECT_FALSE (screen.cardExpanded);
    snapshotOf (screen);
    // Folded, the card is a tab of 78 by 18 whose right edge, 988 + 78 = 1066, stays 18 pixels
    // short of the screen's edge.
    EXPECT_EQ (screen.cardArea, juce::Rectangle<float> (1084.0f - 96.0f, 34.0f, 78.0f, 18.0f));
    screen.mouseUp (press (screen, screen.cardArea.getCentre(), left));
    EXPECT_TRUE (screen.cardExpanded);
    // The card has not been painted since it opened again, so its area is still the folded tab's,
    // and the click lands there and folds it.
    screen.mouseUp (press (screen, screen.cardArea.getCentre(), left));
    // A frame with the same reasons must leave the card as the user left it; only the changed list
    // further down opens it.
    editor->frameUpdate (16.7f);
    EXPECT_FALSE (screen.cardExpanded);

    processor->fitReport.texts[4].set ("Tuning held natural.");
    editor->frameUpdate (16.7f);
    EXPECT_TRUE (screen.cardExpanded);
    EXPECT_EQ (screen.reasoning.size(), 3);
}

// Nothing repaints the screen, the rail or the scope while nothing changes.
TEST_F (DaskelEditorFixture, IdleScreenPartsDoNotRepaint)
{
    editor->setReducedEffects (true);
    design (3);
    // Lets everything that changes after the stage was opened come to rest before counting begins.
    for (int i = 0; i < 10; ++i)
        editor->frameUpdate (16.7f);

    auto& screen = editor->screen;
    talvane::test::RepaintCounter screenCount (screen), railCount (screen.rail), scopeCount (screen.scope);
    screenCount.repaints = railCount.repaints = scopeCount.repaints = 0; // installing the counters repaints once
    // About one second of frames.
    for (int i = 0; i < 60; ++i)
        editor->frameUpdate (16.7f);
    EXPECT_EQ (screenCount.repaints, 0);
    EXPECT_EQ (railCount.repaints, 0);
    EXPECT_EQ (scopeCount.repaints, 0);

    // The counterpart to the zeros above: it shows that the counter does notice a repaint when
    // there is something new to draw.
    pushNotes (*processor, 9, true); // the trace shows from nine points
    editor->frameUpdate (16.7f);
    EXPECT_GT (screenCount.repaints, 0);
}

// A playing trace repaints the band its voice covers, not the screen, and
// the pieces it repaints add up to the picture a full repaint gives.
TEST_F (DaskelEditorFixture, APlayingTraceRepaintsOnlyItsBandAndLeavesNoTrail)
{
    auto& screen = editor->screen;
    // Starts as a full picture and is then updated only inside the areas the screen asked to
    // repaint, as a window would be.
    auto canvas = snapshotOf (screen);
    talvane::test::RepaintCounter counter (screen);
    // The sung note lies 0.3 above the corrected one, so the two lines differ. With marks set, the
    // point also carries the doubler flag and 3 dB of de-essing.
    const auto push = [this] (float note, bool voiced, bool marks)
    {
        daskel::ui::TracePoint point;
        point.voiced = voiced ? 1 : 0;
        point.pitchNote = voiced ? note + 0.3f : 0.0f;
        point.correctedNote = voiced ? note : 0.0f;
        point.doublerOn = marks ? 1 : 0;
        point.deEssDb = marks ? -3.0f : 0.0f;
        processor->traceFeed.push (point);
    };
    const auto plot = screen.plotArea;
    for (int frame = 0; frame < 40; ++frame)
    {
        // The notes walk from 55 to 59, every ninth frame is silent and every sixth carries marks,
        // so gaps and marks also travel through the repainted band.
        push (55.0f + (float)(frame % 5), frame % 9 != 4, frame % 6 == 0);
        push (57.0f, true, false); // the newest at the centre: the plot stays put
        counter.reset();
        editor->frameUpdate (16.7f);
        // Two points a frame make ten by frame 4, where the trace first appears. The limits on the
        // area hold from the frame after that.
        if (frame >= 5) // nine points before a trace shows
        {
            ASSERT_FALSE (counter.area.isEmpty());
            EXPECT_LT (counter.area.getHeight(), (int)plot.getHeight() / 2);
            EXPECT_LE (counter.area.getBottom(), screen.rail.getY());
        }
        // Paints the screen clipped to the requested area only. Anything the trace left behind
        // outside it stays on the canvas.
        juce::Graphics g (canvas);
        g.reduceClipRegion (counter.area);
        screen.paintEntireComponent (g, true);
    }
    // If an area had been too small in some frame, old pixels would remain and differ from the
    // full repaint.
    EXPECT_TRUE (sameImages (canvas, snapshotOf (screen)));
}
