#include "tests/products/tarrow/ui/EditorFixture.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/RecordingRenderers.h"
#include "tests/support/RepaintCounter.h"

#include <algorithm>

using namespace skerrowui;

namespace
{
juce::ModifierKeys mods (int flags)
{
    return juce::ModifierKeys (flags);
}
} // namespace

struct TarrowEchoStage : TarrowEditorFixture
{
    void SetUp() override
    {
        TarrowEditorFixture::SetUp();
        settle();
        stageFrames (60);
    }

    void stageFrames (int n)
    {
        for (int i = 0; i < n; ++i)
            stage().advanceFrame (1000.0f / 60.0f);
    }

    juce::Point<float> head (int lane) { return stage().lane (lane).headPoint; }
    juce::Point<float> railPoint (int lane) { return { stage().timeLeft() + 4.0f, head (lane).y }; }
};

TEST_F (TarrowEchoStage, TimeRangeFollowsTheLongestLaneWithinItsLimits)
{
    // Readouts at their first values (500 and 375 ms), feedback under 65 %: 3.2 x 500 ms.
    EXPECT_NEAR (stage().getTimeRangeMs(), 1600.0f, 1.0f);

    set ("a_feedback", 80.0f);
    stageFrames (120);
    EXPECT_NEAR (stage().getTimeRangeMs(), 2250.0f, 1.0f) << "4.5 x the time above 65 %";

    skerrow::DelayReadout::write (processor->core.readout.timeMs[0], 4000.0f);
    stageFrames (200);
    EXPECT_NEAR (stage().getTimeRangeMs(), 16000.0f, 1.0f);

    skerrow::DelayReadout::write (processor->core.readout.timeMs[0], 20.0f);
    skerrow::DelayReadout::write (processor->core.readout.timeMs[1], 20.0f);
    stageFrames (200);
    EXPECT_NEAR (stage().getTimeRangeMs(), 400.0f, 1.0f);
}

TEST_F (TarrowEchoStage, DepthMappingIsInvertibleAndHeadsShrinkTowardTheBack)
{
    for (const float d : { -1.0f, -0.5f, 0.0f, 0.3f, 1.0f })
        EXPECT_NEAR (stage().yToDepth (stage().depthToY (d)), d, 1e-4f) << d;
    EXPECT_LT (stage().depthToY (1.0f), stage().depthToY (-1.0f));
    EXPECT_GT (stage().headSizeForDepth (-1.0f), stage().headSizeForDepth (1.0f));
}

TEST_F (TarrowEchoStage, ReducedEffectsHoldLevelsAndIdleRepaintsAreRare)
{
    stage().setReducedEffects (true);
    skerrow::DelayReadout::write (processor->core.readout.outputPeak[0], 0.9f);
    skerrow::DelayReadout::write (processor->core.readout.inputPeak, 0.9f);
    stageFrames (10);
    EXPECT_FLOAT_EQ (stage().lane (0).shownLevel, 0.3f);
    EXPECT_FLOAT_EQ (stage().lane (0).pulse, 0.0f);
    EXPECT_FLOAT_EQ (stage().getShownInputPeak(), 0.25f);

    stageFrames (200); // everything comes to rest
    const int before = stage().getRepaintCount();
    stageFrames (240);
    EXPECT_EQ (stage().getRepaintCount() - before, 2) << "one repaint in 120 still frames";
}

TEST_F (TarrowEchoStage, SyncedDragShowsTheDivisionsTimeCappedAt8Seconds)
{
    set ("a_sync", 1.0f);
    set ("a_division", 20.0f); // 1/1D: 6 s at 60 bpm, more at 10 bpm
    skerrow::DelayReadout::write (processor->core.readout.bpm, 10.0f);
    stageFrames (5);
    const auto from = head (0);
    const auto held = mods (juce::ModifierKeys::leftButtonModifier);
    stage().mouseDown (mouse (stage(), from, held));
    stage().mouseDrag (mouse (stage(), from + juce::Point<float> (0.0f, -5.0f), held));
    stageFrames (30);
    EXPECT_NEAR (stage().lane (0).shownTimeMs, 8000.0f, 1.0f);
    stage().mouseUp (mouse (stage(), from, {}));
}

TEST_F (TarrowEchoStage, DragsChangeWhatThePartUnderThePressMoves)
{
    const int W = stage().getWidth();
    struct Case
    {
        const char* name;
        int part; // 1 head, 2 rail
        int modifiers;
        juce::Point<float> move;
        bool synced;
        const char* id;
        float start, expected;
    };
    const Case cases[] = {
        { "3 px changes nothing", 1, 0, { 3.0f, 0.0f }, false, "a_time", 250.0f, 250.0f },
        { "a rail width is x8", 2, 0, { (float)W, 0.0f }, false, "a_time", 250.0f, 2000.0f },
        { "far right stops at 4 s", 2, 0, { 3.0f * W, 0.0f }, false, "a_time", 250.0f, 4000.0f },
        { "far left stops at 1 ms", 2, 0, { -3.0f * W, 0.0f }, false, "a_time", 250.0f, 1.0f },
        { "Shift moves a quarter",
          2,
          juce::ModifierKeys::shiftModifier,
          { 4.0f * W / 3.0f, 0.0f },
          false,
          "a_time",
          250.0f,
          500.0f },
        { "36 px is one note longer", 1, 0, { 36.0f, 0.0f }, true, "a_division", 13.0f, 15.0f },
        { "Alt raises feedback 0.22 %/px",
          1,
          juce::ModifierKeys::altModifier,
          { 0.0f, -100.0f },
          false,
          "a_feedback",
          40.0f,
          62.0f },
        { "Alt feedback stops at 120",
          2,
          juce::ModifierKeys::altModifier,
          { 1000.0f, -1000.0f },
          false,
          "a_feedback",
          40.0f,
          120.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("a_sync", c.synced ? 1.0f : 0.0f);
        set (c.id, c.start);
        set ("a_depth", 0.0f);
        stageFrames (60);
        const float time = get ("a_time");
        const auto from = c.part == 1 ? head (0) : railPoint (0);
        ASSERT_EQ (stage().targetAt (from).lane, 0);
        ASSERT_EQ ((int)stage().targetAt (from).part, c.part);
        // In several events, so a mid-drag Shift has nothing to jump over.
        dragBy (stage(), from, { c.move * 0.5f, c.move * 0.5f }, mods (c.modifiers));
        EXPECT_NEAR (get (c.id), c.expected, 0.02f * std::max (1.0f, c.expected));
        if (c.synced)
            EXPECT_FLOAT_EQ (get ("a_time"), time) << "a synced drag leaves the time alone";
    }
    EXPECT_EQ (undoNameWhenRecorded ("Stage drag"), "Stage drag");
}

TEST_F (TarrowEchoStage, ShiftPressedMidDragSlowsTheRestWithoutAJump)
{
    set ("a_sync", 0.0f);
    set ("a_time", 250.0f);
    stageFrames (60);
    const float W = (float)stage().getWidth();
    const auto from = railPoint (0);
    const auto held = mods (juce::ModifierKeys::leftButtonModifier);
    const auto fine = mods (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    stage().mouseDown (mouse (stage(), from, held));
    stage().mouseDrag (mouse (stage(), from + juce::Point<float> (W / 2.0f, 0.0f), held));
    EXPECT_NEAR (get ("a_time"), 250.0f * std::exp2 (1.5f), 1.0f);
    stage().mouseDrag (mouse (stage(), from + juce::Point<float> (W / 2.0f, 0.0f), fine));
    EXPECT_NEAR (get ("a_time"), 250.0f * std::exp2 (1.5f), 1.0f) << "pressing Shift moves nothing";
    stage().mouseDrag (mouse (stage(), from + juce::Point<float> (W, 0.0f), fine));
    stage().mouseUp (mouse (stage(), from + juce::Point<float> (W, 0.0f), {}));
    EXPECT_NEAR (get ("a_time"), 250.0f * std::exp2 (1.875f), 2.0f) << "the second half counts a quarter";
}

TEST_F (TarrowEchoStage, DoubleClicksResetDepthOnAHeadAndFeedbackElsewhere)
{
    set ("a_depth", 60.0f);
    set ("a_feedback", 90.0f);
    stageFrames (60);
    stage().mouseDoubleClick (mouse (stage(), head (0), mods (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_FLOAT_EQ (get ("a_depth"), 25.0f) << "back to the parameter's default";
    EXPECT_EQ (undoNameWhenRecorded ("Reset depth"), "Reset depth");
    stageFrames (60);
    stage().mouseDoubleClick (mouse (stage(), railPoint (0), mods (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_FLOAT_EQ (get ("a_feedback"), 38.0f);
    EXPECT_EQ (undoNameWhenRecorded ("Reset feedback"), "Reset feedback");
}

TEST_F (TarrowEchoStage, WheelTargetsAndReadout)
{
    set ("a_sync", 0.0f);
    set ("a_time", 512.0f); // on the semitone grid about 1 ms
    set ("a_feedback", 40.0f);
    set ("a_depth", 10.0f);
    stageFrames (60);
    const auto at = railPoint (0);
    juce::int64 t = 10000;
    const auto wheel = [&] (int flags)
    {
        t += 600;
        stage().mouseWheelMove (mouse (stage(), at, mods (flags), t), notch());
    };

    wheel (0);
    EXPECT_NEAR (get ("a_feedback"), 45.0f, 0.01f);
    stageFrames (1);
    ASSERT_EQ (stage().getReadoutRows(), 1);
    EXPECT_EQ (stage().getReadoutLabel (0), "FEEDBACK");
    EXPECT_EQ (stage().getReadoutValue (0), "45 %");
    EXPECT_NEAR (stage().getReadoutHoldMs(), 850.0f - 1000.0f / 60.0f, 0.01f);

    wheel (juce::ModifierKeys::altModifier);
    EXPECT_NEAR (get ("a_depth"), 15.0f, 0.01f);
    stageFrames (1);
    ASSERT_EQ (stage().getReadoutRows(), 1);
    EXPECT_EQ (stage().getReadoutLabel (0), "DEPTH");
    EXPECT_EQ (stage().getReadoutValue (0), "15 BACK");

    wheel (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
    EXPECT_NEAR (get ("a_depth"), 16.0f, 0.01f) << "Shift steps 1";

    wheel (juce::ModifierKeys::commandModifier);
    EXPECT_NEAR (get ("a_time"), 512.0f * std::exp2 (1.0f / 12.0f), 0.5f);
    stageFrames (1);
    EXPECT_EQ (stage().getReadoutLabel (0), "TIME");

    set ("a_sync", 1.0f);
    set ("a_division", 13.0f);
    stageFrames (5);
    wheel (juce::ModifierKeys::commandModifier);
    EXPECT_EQ ((int)get ("a_division"), 15) << "one note value longer";
    EXPECT_EQ (undoNameWhenRecorded ("Stage wheel"), "Stage wheel");

    set ("a_depth", 0.3f);
    stageFrames (60);
    stage().mouseWheelMove (mouse (stage(), at, mods (juce::ModifierKeys::altModifier), t + 10000),
                            juce::MouseWheelDetails{});
    stage().mouseWheelMove (mouse (stage(), at, mods (juce::ModifierKeys::altModifier), t + 10600), notch (-0.42f));
    EXPECT_NEAR (get ("a_depth"), 0.0f, 0.01f);
    stageFrames (1);
    EXPECT_EQ (stage().getReadoutValue (0), "MID");

    const float before = get ("a_feedback");
    stage().mouseWheelMove (mouse (stage(), { 2.0f, 2.0f }, {}, t + 20000), notch());
    EXPECT_FLOAT_EQ (get ("a_feedback"), before) << "empty stage changes nothing";
}

TEST_F (TarrowEchoStage, LaneMenuItemsAndActions)
{
    set ("b_character", 3.0f);
    const auto menu = stage().buildLaneMenu (1);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);
    EXPECT_EQ (texts.joinIntoString ("|"), "Engine B  GHOST|Engine on|Sync to host|Reverse repeats|-|Reset time|"
                                           "Reset feedback|Reset depth|Reset this engine|-|Copy B to A");

    for (const auto* suffix : EchoStageDisplay::engineSuffixes())
    {
        auto& from = parameter (skerrow::engineParamId (1, suffix));
        from.setValueNotifyingHost (
            juce::jlimit (0.0f, 1.0f, 1.0f - parameter (skerrow::engineParamId (0, suffix)).getValue()));
    }
    stage().applyLaneMenuResult (1, EchoStageDisplay::copyToOther);
    int copied = 0;
    for (const auto* suffix : EchoStageDisplay::engineSuffixes())
    {
        const float a = parameter (skerrow::engineParamId (0, suffix)).getValue();
        const float b = parameter (skerrow::engineParamId (1, suffix)).getValue();
        EXPECT_NEAR (a, b, 1e-6f) << suffix;
        copied += std::abs (a - b) <= 1e-6f ? 1 : 0;
    }
    EXPECT_EQ (copied, 21);
    EXPECT_EQ (undoNameWhenRecorded ("Copy B to A"), "Copy B to A");

    set ("a_time", 900.0f);
    stage().applyLaneMenuResult (0, EchoStageDisplay::resetTime);
    EXPECT_FLOAT_EQ (get ("a_time"), 500.0f);
    EXPECT_EQ (undoNameWhenRecorded ("Reset time"), "Reset time");
    const float on = get ("a_on");
    stage().applyLaneMenuResult (0, EchoStageDisplay::toggleOn);
    EXPECT_NE (get ("a_on"), on);
}

// The settled stage over its backdrop is kept as one picture: a new accent
// tints it at once, in every part of it, the emptiest corner included.
TEST_F (TarrowEchoStage, TheKeptStagePictureFollowsTheAccent)
{
    const auto corner = [this] {
        return stage()
            .createComponentSnapshot (stage().getLocalBounds(), true, 1.0f)
            .getClippedImage ({ 0, 0, 24, 24 });
    };
    const auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };
    stage().setStageOpacity (1.0f);
    stage().setAccentColour (juce::Colour (0xff3a7bd5), false);
    const auto first = corner();
    stage().setAccentColour (juce::Colour (0xffe0603a), false);
    EXPECT_GT (differing (first, corner()), 100);
    stage().setAccentColour (juce::Colour (0xff3a7bd5), false);
    EXPECT_EQ (differing (first, corner()), 0);
}

// The stage background is drawn at the next paint after a new inset, as
// laid out then: the picture is the one a fresh drawing of it gives.
TEST_F (TarrowEchoStage, ANewInsetPaintsTheStageAsLaidOut)
{
    const auto picture = [this] { return stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); };
    const auto differing = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };
    const auto accent = juce::Colour (0xff3a7bd5);
    stage().setStageOpacity (1.0f);
    stage().setAccentColour (accent, false);
    picture();
    stage().setBottomInset (37);
    picture(); // the lanes' sprites are kept from the second paint in a place
    const auto laidOut = picture();
    stage().setAccentColour (juce::Colour (0xffe0603a), false); // drawn afresh at the next paint
    stage().setAccentColour (accent, false);
    EXPECT_EQ (differing (laidOut, picture()), 0);
}

// While only the levels move, a frame repaints the lanes and the input
// column, not the whole stage; a lane's feedback moving repaints its rows
// across the stage, anything else beside the lanes' places and the time
// range (the tempo) all of it.
TEST_F (TarrowEchoStage, MovingLevelsRepaintOnlyTheLanesAndTheInputColumn)
{
    stage().setStageOpacity (1.0f);
    stageFrames (30);
    talvane::test::RepaintCounter counter (stage());
    for (int i = 0; i < 60; ++i)
    {
        if (i == 30) // what the first levels set moving has settled
        {
            counter.repaints = 0;
            counter.area = {};
        }
        const float level = i % 2 == 0 ? 0.9f : 0.1f;
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[0], level);
        skerrow::DelayReadout::write (processor->core.readout.inputPeak, level);
        stage().advanceFrame (1000.0f / 60.0f);
    }
    ASSERT_GT (counter.repaints, 0);
    const auto plot = stage().getPlotArea();
    EXPECT_GT (counter.area.getY(), (int)plot.getY() + 20) << "the rows above the lanes stay";
    EXPECT_LT (counter.area.getHeight(), stage().getHeight());

    counter.area = {};
    set ("a_feedback", 80.0f);
    stage().advanceFrame (1000.0f / 60.0f);
    EXPECT_EQ (counter.area.getWidth(), stage().getWidth());
    counter.area = {};
    skerrow::DelayReadout::write (processor->core.readout.bpm, 97.0f);
    stage().advanceFrame (1000.0f / 60.0f);
    EXPECT_EQ (counter.area, stage().getLocalBounds());
}

// Frames where only the levels move step them every frame and show them 30
// times a second; the last still frame shows where they came to rest.
TEST_F (TarrowEchoStage, MovingLevelsShowAtTheirOwnRate)
{
    stage().setStageOpacity (1.0f);
    stageFrames (30);
    const auto play = [&] (int i)
    {
        const float level = i % 2 == 0 ? 0.9f : 0.1f;
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[0], level);
        skerrow::DelayReadout::write (processor->core.readout.inputPeak, level);
        stage().advanceFrame (1000.0f / 60.0f);
    };
    for (int i = 0; i < 30; ++i)
        play (i);
    const int before = stage().getRepaintCount();
    int stepped = 0;
    for (int i = 30; i < 90; ++i)
    {
        const float was = stage().lane (0).shownLevel;
        play (i);
        stepped += stage().lane (0).shownLevel != was ? 1 : 0;
    }
    EXPECT_EQ (stepped, 60) << "every frame steps the levels";
    EXPECT_GE (stage().getRepaintCount() - before, 29);
    EXPECT_LE (stage().getRepaintCount() - before, 31);

    // Coming to rest, the last still frame repaints whatever the rate (at
    // any phase of it).
    for (int phase = 0; phase < 3; ++phase)
    {
        for (int i = 0; i < 30; ++i)
            play (i);
        for (int i = 0; i < phase; ++i)
            stage().advanceFrame (11.0f);
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[0], 0.0f);
        skerrow::DelayReadout::write (processor->core.readout.inputPeak, 0.0f);
        int lastAsked = -1, rested = -1;
        for (int i = 0; i < 300 && rested < 0; ++i)
        {
            const int count = stage().getRepaintCount();
            const bool moving = stage().advanceFrame (1000.0f / 60.0f);
            if (stage().getRepaintCount() != count)
                lastAsked = i;
            if (!moving)
                rested = i;
        }
        ASSERT_GT (rested, 0) << phase;
        EXPECT_EQ (lastAsked, rested - 1) << "the last moving frame shows where the levels rest, phase " << phase;
    }
}

// The selected lane's glow band, once still, is drawn from the stage picture
// kept with it: the same pixels as drawn over the stage directly.
TEST_F (TarrowEchoStage, TheKeptGlowBandLooksAsDrawnDirectly)
{
    const auto picture = [this] { return stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); };
    stage().setStageOpacity (0.5f);
    picture(); // the band shown weaker: the next picture draws it anew
    stage().setStageOpacity (1.0f);
    const auto direct = picture();
    const auto kept = picture();
    int differing = 0;
    for (int y = 0; y < direct.getHeight(); ++y)
        for (int x = 0; x < direct.getWidth(); ++x)
            differing += direct.getPixelAt (x, y) != kept.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

// Once the time range and tempo hold still, the beat lines, ticks and time
// labels are kept in the settled stage's picture with the band: later paints
// copy them, the same pixels as drawing them over the stage anew; a change
// of what places them (the lanes unsynced: no beat lines) draws it again.
TEST_F (TarrowEchoStage, TheSettledGridIsKeptInTheStagePicture)
{
    const auto picture = [this] { return stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); };
    const auto settledPictures = [&]
    {
        stage().setStageOpacity (0.5f);
        picture(); // fading: the grid drawn directly
        stage().setStageOpacity (1.0f);
        const int before = stage().getGridRenders();
        const auto direct = picture(); // the band not yet still: drawn directly
        const auto first = picture(), second = picture();
        EXPECT_TRUE (talvane::test::samePixels (first, direct));
        EXPECT_TRUE (talvane::test::samePixels (second, direct));
        EXPECT_EQ (stage().getGridRenders(), before + 1);
        return direct;
    };
    const auto synced = settledPictures();
    set ("a_sync", 0.0f);
    set ("b_sync", 0.0f);
    settle();
    stageFrames (120);
    const auto unsynced = settledPictures();
    EXPECT_FALSE (talvane::test::samePixels (synced, unsynced));
}

// A time range that creeps its last fractions of a pixel has its grid drawn
// anew; once it creeps no more the grid is kept where it rests: the picture
// of drawing it there anew.
TEST_F (TarrowEchoStage, TheKeptGridRestsWhereTheTimeRangeRests)
{
    const auto picture = [this] { return stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); };
    skerrow::DelayReadout::write (processor->core.readout.timeMs[0], 520.0f);
    const int before = stage().getGridRenders();
    for (int i = 0; i < 600; ++i)
    {
        stage().advanceFrame (1000.0f / 60.0f);
        picture();
    }
    ASSERT_GT (stage().getGridRenders(), before);
    const auto kept = picture();
    stage().setStageOpacity (0.5f);
    picture();
    stage().setStageOpacity (1.0f);
    const auto direct = picture(); // the band not still: all drawn anew
    EXPECT_TRUE (talvane::test::samePixels (kept, direct));
}

// While only the levels move, painting only the areas a frame asks for
// leaves what a whole paint draws: no repeat, dot or label the levels change
// is missed, with a lane reversed and one oscillating.
TEST_F (TarrowEchoStage, LevelFramesRepaintEverythingTheLevelsChange)
{
    struct Areas : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return false; }
        bool invalidate (const juce::Rectangle<int>& r) override
        {
            areas.add (r);
            return false;
        }
        void releaseResources() override {}
        juce::RectangleList<int> areas;
    };
    set ("b_reverse", 1.0f);
    set ("a_feedback", 105.0f);
    skerrow::DelayReadout::write (processor->core.readout.timeMs[1], 150.0f); // B's faint last repeats in view
    stage().setCoveredArea ({});
    stage().setStageOpacity (1.0f);
    stageFrames (240);
    const auto whole = [this] { return stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); };
    auto shown = whole();
    auto* asked = new Areas();
    stage().setCachedComponentImage (asked);
    int worst = 0, repainted = 0;
    for (int i = 0; i < 40; ++i)
    {
        const float level = 0.05f + 0.06f * (float)(i % 5); // rising steps pulse the lanes
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[0], level);
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[1], 0.3f - level);
        skerrow::DelayReadout::write (processor->core.readout.inputPeak, level);
        asked->areas.clear();
        stage().advanceFrame (1000.0f / 30.0f);
        if (asked->areas.isEmpty())
            continue;
        ++repainted;
        {
            juce::Graphics g (shown);
            if (g.reduceClipRegion (asked->areas))
                stage().paintEntireComponent (g, false);
        }
        stage().setCachedComponentImage (nullptr);
        // Right of the input column (kept while it moves, drawn directly
        // when still: a few levels apart), the lanes alone.
        const int from = (int)stage().timeLeft() + 20;
        const auto lanes = juce::Rectangle<int> (from, 0, stage().getWidth() - from, stage().getHeight());
        worst = std::max (
            worst, talvane::test::largestDifference (shown.getClippedImage (lanes), whole().getClippedImage (lanes)));
        asked = new Areas();
        stage().setCachedComponentImage (asked);
    }
    stage().setCachedComponentImage (nullptr);
    EXPECT_GT (repainted, 20);
    EXPECT_LE (worst, 1);
}

// The settled stage's picture is kept in the window's format, ARGB or RGB,
// so that it is copied into it by rows: the same pixels either way.
TEST_F (TarrowEchoStage, TheSettledStageIsKeptInTheWindowsFormat)
{
    stage().setStageOpacity (1.0f);
    stage().setCoveredArea ({});
    const auto paintInto = [this] (juce::Image::PixelFormat format)
    {
        juce::Image image (format, stage().getWidth(), stage().getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            stage().paintEntireComponent (g, true);
        }
        EXPECT_EQ (stage().getKeptPictureFormat(), format);
        return image;
    };
    paintInto (juce::Image::ARGB); // the lanes' sprites are kept from the second paint in a place
    const auto argb = paintInto (juce::Image::ARGB);
    const auto rgb = paintInto (juce::Image::RGB);
    EXPECT_TRUE (talvane::test::samePixels (argb, rgb));
}

namespace
{
// Software rendering that counts the images it resamples (drawn other than
// moved by whole pixels).
struct ResampleCounter : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        const auto d = stack->transform.getTransformWith (t);
        const auto whole = [] (float v) { return std::abs (v - std::round (v)) < 1.0f / 256.0f; };
        if (!d.isOnlyTranslation() || !whole (d.getTranslationX()) || !whole (d.getTranslationY()))
            ++resampled;
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    int resampled = 0;
};
} // namespace

// While the stage fades in only its opacity moves: once each place was drawn
// twice, the lanes' sprites and the glow column are copied and the band
// widened from a few columns, and no image is resampled into the stage at any
// opacity.
TEST_F (TarrowEchoStage, AFadingStageResamplesNoImageOnceItsPlacesAreKept)
{
    stage().setCoveredArea ({});
    stage().setStageOpacity (0.3f);
    for (int i = 0; i < 2; ++i)
        talvane::test::paintWholeThrough<ResampleCounter> (stage(), [] (auto&) {});
    for (const float opacity : { 0.3f, 0.6f, 0.95f })
    {
        stage().setStageOpacity (opacity);
        talvane::test::paintWholeThrough<ResampleCounter> (stage(), [&] (auto& renderer)
                                                           { EXPECT_EQ (renderer.resampled, 0) << opacity; });
    }
}

// While audio plays on a settled stage only the levels move, the input
// column's width with them by a fraction of a pixel: once each place was
// drawn, no frame resamples an image (sprites, glow band or input column).
TEST_F (TarrowEchoStage, PlayingLevelsResampleNoImageOnceTheirPlacesAreKept)
{
    stage().setCoveredArea ({});
    stage().setStageOpacity (1.0f);
    const auto playFrame = [&] (int i)
    {
        skerrow::DelayReadout::write (processor->core.readout.inputPeak, i % 2 == 0 ? 0.2496f : 0.2482f);
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[0], i % 2 == 0 ? 0.11f : 0.09f);
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[1], i % 2 == 0 ? 0.04f : 0.03f);
        stage().advanceFrame (1000.0f / 60.0f);
    };
    for (int i = 0; i < 60; ++i)
    {
        playFrame (i);
        talvane::test::paintWholeThrough<ResampleCounter> (stage(), [] (auto&) {});
    }
    for (int i = 60; i < 90; ++i)
    {
        playFrame (i);
        talvane::test::paintWholeThrough<ResampleCounter> (stage(), [&] (auto& renderer)
                                                           { EXPECT_EQ (renderer.resampled, 0) << i; });
    }
}

// The backdrop waits for the next paint: a new size and then a new inset, as
// the window lays the stage out, draw it once.
TEST_F (TarrowEchoStage, ALayoutDrawsTheBackdropOnceAtTheNextPaint)
{
    const auto paint = [this] { stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); };
    paint();
    const int before = stage().getBackdropRenders();
    stage().setSize (stage().getWidth() - 40, stage().getHeight() - 20);
    stage().setBottomInset (stage().getBottomInset() + 11);
    EXPECT_EQ (stage().getBackdropRenders(), before);
    paint();
    EXPECT_EQ (stage().getBackdropRenders(), before + 1);
    paint();
    EXPECT_EQ (stage().getBackdropRenders(), before + 1);
}

// Each lane sprite is drawn from the part of it that holds anything: the
// same pixels as the whole sprite, large and small, at fractional places.
TEST_F (TarrowEchoStage, LaneSpritesDrawnFromTheirContentLookAsTheWholeSprite)
{
    const auto& l = stage().lane (0);
    const auto& bead = l.sprites[EchoStageDisplay::bead];
    EXPECT_LT (l.content[EchoStageDisplay::bead].getWidth() * l.content[EchoStageDisplay::bead].getHeight(),
               bead.getWidth() * bead.getHeight() / 3);
    const float sizes[] = { 11.3f, 38.6f, 97.2f };
    int worst = 0;
    for (size_t s = 0; s < EchoStageDisplay::numSprites; ++s)
        for (const float size : sizes)
        {
            const auto& sprite = l.sprites[s];
            const juce::Rectangle<float> area (7.4f, 5.7f, size * (float)sprite.getWidth() / (float)sprite.getHeight(),
                                               size);
            const auto draw = [&] (const juce::Image& image, juce::Rectangle<float> where)
            {
                juce::Image target (juce::Image::RGB, (int)area.getRight() + 10, (int)area.getBottom() + 10, true,
                                    juce::SoftwareImageType());
                juce::Graphics g (target);
                g.fillAll (juce::Colour (0xff14161c));
                g.setOpacity (0.9f);
                g.drawImage (image, where, juce::RectanglePlacement::stretchToFit);
                return target;
            };
            worst =
                std::max (worst, talvane::test::largestDifference (
                                     draw (sprite, area), draw (l.content[s], area.getProportion (l.contentBox[s]))));
        }
    EXPECT_LE (worst, 1);
}

// A lane settling creeps by far less than a pixel for many frames: the band
// kept drawn over the stage is kept through that, not resampled each frame,
// and is resampled again once the lane has really moved.
TEST_F (TarrowEchoStage, TheKeptGlowBandOutlastsACreepingLane)
{
    const auto paint = [this] { stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); };
    stage().setStageOpacity (1.0f);
    auto& l = stage().lane (stage().getSelectedLane());
    paint();
    paint();
    const int kept = stage().getBandResamplings();
    for (int i = 0; i < 3; ++i)
    {
        l.shownDepth += 1.0e-5f;
        paint();
    }
    EXPECT_EQ (stage().getBandResamplings(), kept);
    l.shownDepth += 0.05f;
    paint();
    paint();
    EXPECT_GT (stage().getBandResamplings(), kept);
}

// While the stage fades in, its picture is the backdrop with the settled
// stage blended over it at the stage's opacity (lanes off: they fade apart).
TEST_F (TarrowEchoStage, AFadingStageBlendsTheSettledPictureOverTheBackdrop)
{
    set ("a_on", 0.0f);
    set ("b_on", 0.0f);
    stageFrames (60);
    const auto at = [this] (float opacity)
    {
        stage().setStageOpacity (opacity);
        return stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f);
    };
    const auto bare = at (0.0f), full = at (1.0f), half = at (0.5f);
    int worst = 0;
    for (int y = 0; y < half.getHeight(); ++y)
        for (int x = half.getWidth() / 4; x < half.getWidth(); ++x) // right of the input column
        {
            const auto a = bare.getPixelAt (x, y), b = full.getPixelAt (x, y), c = half.getPixelAt (x, y);
            const auto mid = [] (juce::uint8 p, juce::uint8 q) { return ((int)p + (int)q) / 2; };
            worst = std::max ({ worst, std::abs (c.getRed() - mid (a.getRed(), b.getRed())),
                                std::abs (c.getGreen() - mid (a.getGreen(), b.getGreen())),
                                std::abs (c.getBlue() - mid (a.getBlue(), b.getBlue())) });
        }
    EXPECT_GT (talvane::test::largestDifference (bare, full), 8); // the stage shows over the backdrop
    EXPECT_LE (worst, 1);
}
