/*
 * Works the controls of the editor's two engine columns with simulated mouse events and direct
 * parameter changes, then reads back values, texts, enabled states and undo names. The suites
 * share one fixture under different alias names. Parameter changes reach the texts and enabled
 * states on the next frame, so the tests call frame or showPage before reading those.
 */
#include "tests/products/tarrow/ui/EditorFixture.h"

using namespace skerrowui;

namespace
{
juce::ModifierKeys shift()
{
    return juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
}
} // namespace

using TarrowTimeBlock = TarrowEditorFixture;

TEST_F (TarrowTimeBlock, TextsFollowTheParametersOnTheNextFrame)
{
    auto& block = editor->column (0).getTimeBlock();
    set ("a_sync", 0.0f);
    // The unit is chosen before rounding: 999.6 is still below 1000, so it shows as 1000 ms and
    // not as 1.00 s.
    set ("a_time", 999.6f);
    frame();
    EXPECT_EQ (block.getMainText(), "1000 ms");
    set ("a_time", 1000.0f);
    frame();
    EXPECT_EQ (block.getMainText(), "1.00 s");
    set ("a_sync", 1.0f);
    set ("a_division", 13.0f);
    frame();
    EXPECT_EQ (block.getMainText(), "1/4");
    // A quarter note at 120 bpm lasts 60000 / 120 = 500 ms.
    EXPECT_EQ (block.getSubText(), "500.0 ms at 120.0 bpm");
    set ("a_timeMode", 1.0f);
    frame();
    EXPECT_EQ (block.getModeButton().getButtonText(), "FADE");
}

TEST_F (TarrowTimeBlock, FreeScrubStartsAfterFourPixelsAndDoublesPer150)
{
    auto& block = editor->column (0).getTimeBlock();
    set ("a_sync", 0.0f);
    set ("a_time", 250.0f);
    const juce::Point<float> press (20.0f, 20.0f);
    ASSERT_TRUE (block.getScrubArea().contains (press.toInt()));

    dragBy (block, press, { { 0.0f, -3.0f } });
    EXPECT_FLOAT_EQ (get ("a_time"), 250.0f) << "3 px do nothing";

    // The two moves add up to 150 px, one doubling. The pixels used to pass the threshold count as
    // well: without the first four the result would be near 491.
    dragBy (block, press, { { 0.0f, -75.0f }, { 0.0f, -75.0f } });
    EXPECT_NEAR (get ("a_time"), 500.0f, 0.5f);

    set ("a_time", 250.0f);
    dragBy (block, press, { { 75.0f, -75.0f } });
    EXPECT_NEAR (get ("a_time"), 500.0f, 0.5f) << "up and right count together";

    set ("a_time", 250.0f);
    // 150 of 600 px is a quarter of a doubling, so 250 becomes about 297.3 ms.
    dragBy (block, press, { { 0.0f, -150.0f } }, shift());
    EXPECT_NEAR (get ("a_time"), 250.0f * std::exp2 (0.25f), 0.5f) << "Shift needs 600 px to double";
    EXPECT_EQ (undoNameWhenRecorded ("Delay time"), "Delay time");
}

TEST_F (TarrowTimeBlock, SyncedScrubStepsByNoteLengthAndStopsAtTheEnds)
{
    auto& block = editor->column (0).getTimeBlock();
    set ("a_sync", 1.0f);
    set ("a_division", 13.0f);
    const float time = get ("a_time");
    // 24 px make one step. Steps follow the length of the notes and not their index, which is why
    // 13 goes to 15 and not to 14.
    dragBy (block, { 20.0f, 30.0f }, { { 0.0f, -24.0f } });
    EXPECT_EQ ((int)get ("a_division"), 15) << "1/4 to the next longer, 1/2T";
    EXPECT_FLOAT_EQ (get ("a_time"), time);

    // 30 steps up and then 40 steps down both run past the list, so the division must stop at its
    // ends, 20 and 0, without wrapping.
    dragBy (block, { 20.0f, 30.0f }, { { 0.0f, -24.0f * 30.0f } });
    EXPECT_EQ ((int)get ("a_division"), 20);
    dragBy (block, { 20.0f, 30.0f }, { { 0.0f, 24.0f * 40.0f } });
    EXPECT_EQ ((int)get ("a_division"), 0) << "1/64T is the shortest";
}

TEST_F (TarrowTimeBlock, TapsSetTheFreeTimeAndSwitchSyncOffInOneUndoStep)
{
    auto& block = editor->column (0).getTimeBlock();
    set ("a_sync", 1.0f);
    block.tap (10000.0);
    block.tap (10400.0);
    EXPECT_NEAR (get ("a_time"), 400.0f, 0.1f);
    EXPECT_FLOAT_EQ (get ("a_sync"), 0.0f);
    // The gaps are now 400 and 600 ms. The result, 400 + 0.6 * 200 = 520, leans towards the newer
    // gap, where a plain average would give 500.
    block.tap (11000.0);
    EXPECT_NEAR (get ("a_time"), 520.0f, 0.1f);
    EXPECT_EQ (undoNameWhenRecorded ("Tap tempo"), "Tap tempo");
    // A pause this long starts a new count, so the time stays put until another tap follows.
    block.tap (14000.0);
    EXPECT_NEAR (get ("a_time"), 520.0f, 0.1f) << "a 3 s pause only restarts";

    block.toggleTimeMode();
    EXPECT_FLOAT_EQ (get ("a_timeMode"), 1.0f);
    EXPECT_EQ (undoNameWhenRecorded ("Time mode"), "Time mode");
}

TEST_F (TarrowTimeBlock, DoubleClickResetsOnlyInsideTheScrubArea)
{
    auto& block = editor->column (0).getTimeBlock();
    set ("a_sync", 0.0f);
    set ("a_time", 900.0f);
    // The centre of the sync button lies in the block but outside the scrub area, so the
    // double-click there must leave the time alone.
    const auto buttons = block.getSyncButton().getBounds().getCentre().toFloat();
    block.mouseDoubleClick (mouse (block, buttons, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ (get ("a_time"), 900.0f);
    block.mouseDoubleClick (mouse (block, { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (get ("a_time"), 500.0f, 0.01f);
}

using TarrowDepthRail = TarrowEditorFixture;

TEST_F (TarrowDepthRail, GrabKeepsItsOffsetNearTheThumbAndJumpsElsewhere)
{
    auto& rail = editor->column (0).getDepthRail();
    set ("a_depth", 0.0f);
    frame();
    const float thumb = DepthRail::xForValue (0.0f, rail.getWidth());
    const float y = (float)rail.getHeight() - 4.0f;
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // 8 px from the thumb counts as grabbing it. The offset is kept so that the value does not
    // jump on the press.
    rail.mouseDown (mouse (rail, { thumb + 8.0f, y }, held));
    EXPECT_FLOAT_EQ (rail.getGrabOffset(), 8.0f);
    EXPECT_NEAR (get ("a_depth"), 0.0f, 0.01f);
    rail.mouseUp (mouse (rail, { thumb + 8.0f, y }, {}));

    // 20 px away is too far to be a grab, so the offset is zero and the value goes straight to the
    // pointer.
    rail.mouseDown (mouse (rail, { thumb + 20.0f, y }, held));
    EXPECT_FLOAT_EQ (rail.getGrabOffset(), 0.0f);
    EXPECT_NEAR (get ("a_depth"), DepthRail::percentForPosition (thumb + 20.0f, 0.0f, rail.getWidth()), 0.01f);
    rail.mouseUp (mouse (rail, { thumb + 20.0f, y }, {}));
}

TEST_F (TarrowDepthRail, FineDragShiftWheelAndDoubleClick)
{
    auto& rail = editor->column (0).getDepthRail();
    set ("a_depth", 0.0f);
    const float thumb = DepthRail::xForValue (0.0f, rail.getWidth());
    const float length = DepthRail::railLength (rail.getWidth());
    const float y = (float)rail.getHeight() - 4.0f;
    const auto fine = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    rail.mouseDown (mouse (rail, { thumb, y }, fine));
    // Dragging over the full rail with Shift moves a tenth of the range. That gives 20, so the
    // whole range spans 200.
    rail.mouseDrag (mouse (rail, { thumb + length, y }, fine));
    rail.mouseUp (mouse (rail, { thumb + length, y }, shift()));
    EXPECT_NEAR (get ("a_depth"), 20.0f, 0.01f) << "a tenth of the range over the whole rail";

    set ("a_depth", 0.0f);
    // Undo works on the parameter tree, which takes up changes with a delay. Waiting here keeps
    // the set to 0 out of the transaction that the wheel steps are meant to fill.
    waitForTree ("a_depth", 0.0f);
    processor->undoManager.beginNewTransaction ("Before");
    // Ten notches with Shift move the value by 1 each. Their event times lie only 50 apart, and
    // they have to join into a single undo step.
    for (int i = 0; i < 10; ++i)
        rail.mouseWheelMove (mouse (rail, { thumb, y }, shift(), 1000 + i * 50), notch());
    EXPECT_NEAR (get ("a_depth"), 10.0f, 0.01f);
    EXPECT_EQ (undoNameWhenRecorded ("Depth"), "Depth");
    // The tree must hold the 10 before undo is called, or there would be nothing there to take
    // back.
    waitForTree ("a_depth", 10.0f);
    processor->undoManager.undo();
    EXPECT_NEAR (get ("a_depth"), 0.0f, 0.01f) << "the ten steps were one undo step";

    set ("a_depth", 60.0f);
    rail.mouseDoubleClick (mouse (rail, { thumb, y }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ (get ("a_depth"), 0.0f);
}

using TarrowEngineColumn = TarrowEditorFixture;

TEST_F (TarrowEngineColumn, EnablementAndHintsFollowFilterRoutingAndEchoLength)
{
    auto& a = editor->column (0);
    auto& b = editor->column (1);
    set ("a_filterType", 0.0f);
    // showPage refreshes the column by itself, so no frame is needed here, unlike after the filter
    // change below.
    a.showPage (EngineColumn::filter);
    EXPECT_FALSE (a.getPageKnob (EngineColumn::freq).isEnabled());
    EXPECT_FALSE (a.getPageKnob (EngineColumn::res).isEnabled());
    EXPECT_EQ (a.getHintText(),
               juce::String::fromUTF8 ("A: FILTER OFF — FREQ / RES stored; other engine stays separate"));
    set ("a_filterType", 1.0f);
    frame();
    EXPECT_TRUE (a.getPageKnob (EngineColumn::freq).isEnabled());
    EXPECT_EQ (a.getHintText(), "A: loop filter compounds per repeat; other engine stays separate");

    // In this routing engine A feeds the centre and B the sides. Pan therefore has no use in
    // either column, and width only in B.
    set ("routing", 3.0f);
    a.showPage (EngineColumn::out);
    b.showPage (EngineColumn::out);
    EXPECT_FALSE (a.getPageKnob (EngineColumn::pan).isEnabled());
    EXPECT_FALSE (a.getPageKnob (EngineColumn::width).isEnabled());
    EXPECT_FALSE (b.getPageKnob (EngineColumn::pan).isEnabled());
    EXPECT_TRUE (b.getPageKnob (EngineColumn::width).isEnabled());
    EXPECT_EQ (a.getHintText(),
               juce::String::fromUTF8 ("A: MID/SIDE center — PAN and WIDTH are stored; level remains active"));
    EXPECT_EQ (b.getHintText(), juce::String::fromUTF8 ("B: MID/SIDE sides — WIDTH sets their width; PAN is stored"));

    // Writes the readout directly in place of the audio engine, so the short-echo state can be
    // tested without running sound.
    skerrow::DelayReadout::write (processor->core.readout.shortEcho[0], 1.0f);
    a.showPage (EngineColumn::space);
    EXPECT_FALSE (a.getPageKnob (EngineColumn::diffuse).isEnabled());
    EXPECT_TRUE (a.getHintText().startsWith (juce::String::fromUTF8 ("A: SHORT ECHO — first echo")));
}

TEST_F (TarrowEngineColumn, ResetValuesAndPages)
{
    // The reset values belong to the engine and not just to the kind of knob: level returns to -3
    // in B but to 0 in A.
    EXPECT_DOUBLE_EQ (editor->column (1).getPageKnob (EngineColumn::level).getSlider().getDoubleClickReturnValue(),
                      -3.0);
    EXPECT_DOUBLE_EQ (editor->column (0).getPageKnob (EngineColumn::level).getSlider().getDoubleClickReturnValue(),
                      0.0);
    EXPECT_DOUBLE_EQ (editor->column (1).getFeedbackKnob().getSlider().getDoubleClickReturnValue(), 25.0);

    auto& a = editor->column (0);
    a.showPage (EngineColumn::space);
    // A knob is visible only while its own page is shown, so age and the noise button must hide
    // when the space page opens.
    EXPECT_TRUE (a.getPageKnob (EngineColumn::pitch).isVisible());
    EXPECT_FALSE (a.getPageKnob (EngineColumn::age).isVisible());
    EXPECT_FALSE (a.getNoiseButton().isVisible());
    EXPECT_TRUE (a.getTab (EngineColumn::space).getToggleState());
    EXPECT_EQ (a.getPageKnob (EngineColumn::pitch).getSlider().getTextFromValue (0.0), "OFF");
    EXPECT_EQ (a.getPageKnob (EngineColumn::pan).getSlider().getTextFromValue (-30.0), "L30");
}
