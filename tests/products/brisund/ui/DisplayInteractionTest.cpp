/*
 * Drives the spectrum display with synthetic mouse, wheel and key events, then checks the stored
 * parameters, the selection, the undo names and the repainted areas. The fixture turns current
 * parameter values into pixel positions through the display's plot, so a test can aim at a line
 * wherever it now stands. The last tests publish gains to the engine and tick the display by hand,
 * so easing and delays run for a known number of frames. Band and crossover indexes count from
 * zero, while parameter ids count from one.
 */
#include "EditorFixture.h"

#include "tests/shared/ui/UiTestSupport.h"
#include "tests/support/RepaintCounter.h"

#include <cmath>

using namespace mbcui;

namespace
{
// JUCE carries the held button in the modifiers, so even a plain drag has to name the left button.
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

struct DisplayFixture : EditorFixture
{
    spectrum::Plot plot() { return display().plot(); }

    float bandCentre (int band)
    {
        // Five crossovers bound six bands, so band runs from 0 to 5.
        std::array<float, 5> x{};
        for (int i = 0; i < 5; ++i)
            x[(size_t)i] = get ("xover" + juce::String (i + 1));
        const auto span = spectrum::bandSpan (x, band);
        // The midpoint is taken between pixel positions, not frequencies, so it is the centre of
        // the band as drawn.
        return 0.5f * (plot().xOfFrequency (span.lowHz) + plot().xOfFrequency (span.highHz));
    }

    juce::Point<float> thresholdPoint (int band)
    {
        // Reads the parameter on each call: after a drag or wheel step, ask again rather than
        // reuse an old point.
        return { bandCentre (band), plot().yOfLevel (get ("band" + juce::String (band + 1) + "_thresh")) };
    }

    juce::Point<float> crossoverPoint (int index)
    {
        // The height of 200 is just a spot along the vertical line; the frequency sets x alone.
        return { plot().xOfFrequency (get ("xover" + juce::String (index + 1))), 200.0f };
    }

    void press (juce::Point<float> at, juce::ModifierKeys mods = left)
    {
        // Sends no mouse up, so a caller that needs the gesture finished must send one itself, as
        // dragTo does.
        display().mouseDown (mouse (display(), at, mods));
    }

    void dragTo (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
    {
        press (from, mods);
        display().mouseDrag (mouse (display(), to, mods));
        display().mouseUp (mouse (display(), to, mods));
    }

    void wheelAt (juce::Point<float> at, juce::int64 timeMs, float delta = 0.42f, juce::ModifierKeys mods = {})
    {
        // The caller supplies the event time, which keeps the spacing of wheel events independent
        // of how fast the test runs.
        display().mouseWheelMove (mouse (display(), at, mods, timeMs), notch (delta));
    }
};
} // namespace

TEST_F (DisplayFixture, ThresholdDragsSnapToWholeDecibelsAndTheZeroDetent)
{
    struct Case
    {
        float dragged, stored;
        bool shift;
    };
    // A drag ending 0.1 dB from a whole decibel snaps to it, while -17.7, 0.3 dB away, is kept.
    // Zero pulls from further off: -0.3 becomes 0. The last case repeats -17.9 with Shift, which
    // turns the snap off.
    const Case cases[] = {
        { -17.9f, -18.0f, false }, { -17.7f, -17.7f, false }, { -0.3f, 0.0f, false },
        { -30.1f, -30.0f, false }, { -17.9f, -17.9f, true },
    };
    for (const auto& c : cases)
    {
        // Starts each case from the same level, as the drag distance is measured from this line.
        set ("band1_thresh", -40.0f);
        const auto from = thresholdPoint (0);
        // With Shift the pointer moves four times as far for the same change.
        const float dy = plot().yOfLevel (c.dragged) - from.y;
        dragTo (from, from.translated (0.0f, c.shift ? 4.0f * dy : dy), c.shift ? shiftLeft : left);
        EXPECT_NEAR (get ("band1_thresh"), c.stored, 1e-4f) << c.dragged;
        EXPECT_FALSE (display().isPressGestureOpen());
    }
}

TEST_F (DisplayFixture, CrossoverDragsStopFivePercentShortOfTheNeighbours)
{
    const auto from = crossoverPoint (1);
    // The 600 pixels are meant to overshoot, so the limit and not the pointer decides the stored
    // value.
    dragTo (from, from.translated (600.0f, 0.0f));
    // With a five percent margin, 950 is 0.95 x 1000 and 126 below is 1.05 x 120, so these numbers
    // depend on the neighbours' default values.
    EXPECT_FLOAT_EQ (get ("xover2"), 950.0f);
    dragTo (crossoverPoint (1), crossoverPoint (1).translated (-900.0f, 0.0f));
    EXPECT_FLOAT_EQ (get ("xover2"), 126.0f);
    EXPECT_EQ (display().getSelectedCrossover(), 1);
}

TEST_F (DisplayFixture, WheelStepsLandOnTheSemitoneGridAndWholeDecibels)
{
    // 440 x 2^(k/12) for k = -3, -2, -1, stored as whole hertz.
    const float expected[] = { 370.0f, 392.0f, 415.0f };
    for (int i = 0; i < 3; ++i)
    {
        // The line moves with each step, so its position is worked out again before the next wheel
        // event.
        wheelAt (crossoverPoint (1), 1000 + 100 * i);
        EXPECT_FLOAT_EQ (get ("xover2"), expected[i]) << i;
    }
    vantor4::ui::FeelSpec semitone;
    semitone.mode = vantor4::ui::FeelSpec::logRatio;
    semitone.step = std::pow (2.0, 1.0 / 12.0);
    semitone.reference = 440.0;
    // Checks the grid step without the rounding to whole hertz: the stored 392 is slightly above
    // the grid's 391.995, and one step up must still reach 415.305.
    EXPECT_NEAR (vantor4::ui::stepOnGrid (392.0, 1, semitone, false, 20.0, 20000.0), 415.305, 1e-3);

    // Starting between whole decibels, the first notch goes just to the next one, -17, and the
    // second moves a full decibel to -16.
    set ("band1_thresh", -17.5f);
    wheelAt (thresholdPoint (0), 3000);
    EXPECT_FLOAT_EQ (get ("band1_thresh"), -17.0f);
    wheelAt (thresholdPoint (0), 3100);
    EXPECT_FLOAT_EQ (get ("band1_thresh"), -16.0f);
    display().getCoalescer().flush();
}

TEST_F (DisplayFixture, EveryGestureNamesItsUndoStep)
{
    // The order matters: the threshold drag moves band 2 off its default, which gives the later
    // reset something to undo. The points are computed when a step runs, so the double click finds
    // the line where the drag left it.
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "Crossover", [this] { dragTo (crossoverPoint (2), crossoverPoint (2).translated (30.0f, 0.0f)); } },
        { "Threshold", [this] { dragTo (thresholdPoint (1), thresholdPoint (1).translated (0.0f, 40.0f)); } },
        { "Solo", [this] { press (spectrum::soloBox (bandCentre (2)).getCentre()); } },
        { "Mute", [this] { press (spectrum::muteBox (bandCentre (2)).getCentre()); } },
        { "Reset threshold",
          [this] { display().mouseDoubleClick (mouse (display(), thresholdPoint (1), left, 0, 2)); } },
        { "Wheel edit", [this] { wheelAt (thresholdPoint (4), 5000); } },
        { "Low latency", [this] { editor->toggleLowLatency(); } },
    };
    for (const auto& [name, step] : steps)
    {
        step();
        EXPECT_EQ (undoNameWhenRecorded (name), juce::String (name));
        // Flushes what the coalescer still holds before the next step, so that a wheel edit is not
        // pending when another name is checked.
        display().getCoalescer().flush();
    }
    EXPECT_TRUE (get ("band3_solo") > 0.5f);
    EXPECT_TRUE (get ("band3_mute") > 0.5f);
    EXPECT_FLOAT_EQ (get ("band2_thresh"), -18.0f);
    EXPECT_TRUE (get ("lowLatency") > 0.5f);
}

TEST_F (DisplayFixture, ThresholdResetIsOneGestureAndOffBandsIgnoreTheirLine)
{
    set ("band3_thresh", -30.0f);
    vantor4::test::FakeClock clock;
    // Created after the set above, so the recorded sequence holds the reset alone.
    vantor4::test::GestureRecorder recorder (parameter ("band3_thresh"), clock);
    display().mouseDoubleClick (mouse (display(), thresholdPoint (2), left, 0, 2));
    EXPECT_FLOAT_EQ (get ("band3_thresh"), -18.0f);
    EXPECT_EQ (recorder.sequence(), "begin value end");

    // A band that is off: its line neither selects it nor moves; its chips still toggle.
    set ("band5_on", 0.0f);
    const auto line = thresholdPoint (4);
    // Moving up would raise the threshold if the line could be grabbed, so an unchanged -18 shows
    // that the drag was ignored.
    dragTo (line, line.translated (0.0f, -50.0f));
    EXPECT_FLOAT_EQ (get ("band5_thresh"), -18.0f);
    EXPECT_NE (display().getSelectedBand(), 4);
    EXPECT_NE (editor->getShownBand(), 4);
    press (spectrum::soloBox (bandCentre (4)).getCentre());
    EXPECT_TRUE (get ("band5_solo") > 0.5f);

    // A click in a band's area selects it, and the window shows its controls.
    press ({ bandCentre (3), 300.0f });
    EXPECT_EQ (display().getSelectedBand(), 3);
    EXPECT_EQ (editor->getShownBand(), 3);
    EXPECT_TRUE (bandKnob (3, BandControls::threshold).isVisible());
    EXPECT_FALSE (bandKnob (0, BandControls::threshold).isVisible());
}

TEST_F (DisplayFixture, ReturnOpensTheExactEntryOfTheLastCrossoverAndTypedValuesStayInTheirWindow)
{
    // No crossover has been clicked yet, so Return falls to the first one, index 0.
    EXPECT_TRUE (display().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (display().getOpenEntry(), 0);
    auto* first = display().getEntry (0);
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isVisible());
    EXPECT_TRUE (first->isEditing());
    EXPECT_EQ (first->getComponentID(), "xover1");
    EXPECT_TRUE (display().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (first->isVisible());

    press (crossoverPoint (1));
    // Released where it was pressed: this selects the crossover without moving it.
    display().mouseUp (mouse (display(), crossoverPoint (1), left));
    display().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    auto* second = display().getEntry (1);
    ASSERT_TRUE (second->isEditing());
    // 990 is past the limit below the third crossover, so committing it succeeds but stores 950,
    // the same stop a drag meets.
    second->getEditor().setText ("990", false);
    EXPECT_TRUE (second->commitText());
    EXPECT_FLOAT_EQ (get ("xover2"), 950.0f);
    // The entry is checked as hidden after a frame has run, not straight after the commit.
    frame();
    EXPECT_FALSE (second->isVisible());
    EXPECT_EQ (display().getOpenEntry(), -1);

    // The entry ignores the wheel and consumes plain arrows without acting.
    second->mouseWheelMove (mouse (*second, { 5.0f, 5.0f }, {}, 9000), notch());
    EXPECT_FLOAT_EQ (get ("xover2"), 950.0f);
    EXPECT_TRUE (second->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    // An unhandled key returns false, which lets JUCE offer it to the parent components.
    EXPECT_FALSE (second->keyPressed (juce::KeyPress ('a')));

    // Arrow keys on the display step the selected crossover by a semitone.
    display().keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    // 950 lies between the grid points 932.33 and 987.77, so the key goes to the lower one rather
    // than a full semitone down to about 897.
    EXPECT_FLOAT_EQ (get ("xover2"), 932.0f); // 440 x 2^(13/12), whole hertz
    display().getCoalescer().flush();
}

TEST_F (DisplayFixture, GainBarsFollowThePublishedGainChange)
{
    processor->engine.bandGainDb[1].publish (-30.0f);
    processor->engine.bandGainDb[2].publish (2.0f);
    // The shown value eases towards the published one; 80 ticks of 16.7 ms, about 1.3 s, let it
    // settle within the tolerance.
    for (int i = 0; i < 80; ++i)
        display().tick (16.7f);
    // The engine publishes gain, the display shows reduction: -30 dB becomes a positive 30, and
    // the label puts the minus sign back.
    EXPECT_NEAR (display().shownGainChange (1), 30.0f, 0.01f);
    EXPECT_EQ (display().gainLabelText (1), "-30.0");
    EXPECT_EQ (display().gainLabelText (2), "+2.0 LIFT");
    EXPECT_EQ (display().gainLabelText (0), "0.0");
    EXPECT_FLOAT_EQ (spectrum::gainBarHeight (display().shownGainChange (1), plot().height), 0.4f * plot().height);

    // Moving a crossover by automation rebuilds the background 12 ticks after the last change.
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        display().paintEntireComponent (g, false);
    }
    // The backdrop exists once the display has been painted, so the paint above must come before
    // the rebuild is tested.
    ASSERT_TRUE (display().hasBackground());
    set ("xover3", 1200.0f);
    // Eleven ticks stop one short of the delay, so the checks around the twelfth pin it from both
    // sides.
    for (int i = 0; i < 11; ++i)
        display().tick (16.7f);
    EXPECT_FALSE (display().needsBackgroundRebuild());
    display().tick (16.7f);
    EXPECT_TRUE (display().needsBackgroundRebuild());
}

// Moving gain bars and spectra repaint the plot (and what its strokes reach)
// only, not the labels and band controls below it; a rebuilt backdrop
// repaints the whole display. The gain alternates at the rate the display
// shows what moves, so each shown frame finds it moved.
TEST_F (DisplayFixture, MovingLevelsRepaintOnlyThePlot)
{
    // At a movedRate of 30 this is 2, so the gain below holds -20 for frames 0 and 1, then -2 for
    // frames 2 and 3.
    constexpr int framesPerShown = 60 / SpectrumCrossoverDisplay::movedRate;
    juce::Image canvas (juce::Image::ARGB, display().getWidth(), display().getHeight(), true);
    {
        juce::Graphics g (canvas);
        display().paintEntireComponent (g, false);
    }
    ASSERT_TRUE (display().hasBackground());
    talvane::test::RepaintCounter counter (display());
    for (int i = 0; i < 90; ++i)
    {
        if (i == 60) // the opening fades have ended
        {
            // Drops what the first 60 ticks repainted, since the fades may cover more than the
            // plot.
            counter.repaints = 0;
            counter.area = {};
        }
        processor->engine.bandGainDb[1].publish ((i / framesPerShown) % 2 == 0 ? -20.0f : -2.0f);
        display().tick (16.7f);
    }
    ASSERT_GT (counter.repaints, 0);
    EXPECT_EQ (counter.area.getY(), 0);
    // The 6 pixels leave room for strokes that reach past the plot's lower edge.
    EXPECT_LE (counter.area.getBottom(), (int)std::ceil (plot().height) + 6);
    // Guards the check above: the allowed area must itself end short of the display's bottom.
    EXPECT_LT (counter.area.getBottom(), display().getHeight());

    // Cleared so that the full bounds expected below can come from the rebuild alone and not from
    // earlier repaints.
    counter.area = {};
    set ("xover3", 1200.0f);
    for (int i = 0; i < 12; ++i)
        display().tick (16.7f);
    ASSERT_TRUE (display().needsBackgroundRebuild());
    EXPECT_EQ (counter.area, display().getLocalBounds());
}
