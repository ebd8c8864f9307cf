/*
 * Synthetic mouse events are sent straight to a GlassFilter's handlers, and the outcome is read
 * back from the processor's parameters, the host's gesture counts and the undo history.
 * GlassFixture puts filter 1 in a known state and clears the counts last, so a test counts what
 * its own actions cause. The drag tests rest on one scale: 480 pixels of lens width cover 30 Hz to
 * 18 kHz, a ratio of 600, and 192 pixels of height cover the whole resonance range. Tests that
 * look at undo must call flushTree, because the tree records parameter changes there.
 */
#include "products/vesk/ui/glass/GlassFilter.h"
#include "tests/products/vesk/ui/filterdrive/PageFixture.h"

#include <cmath>

// The filter glass on the real processor: the measured response, the lens
// geometry, and the cutoff point's drag and double-click with their gestures
// and undo steps.

namespace vesk::ui::glass
{
namespace glass_filter_test
{
using controls_test::dragTo;
using controls_test::press;
using controls_test::release;

// A 528-pixel glass: s = 1, centre (264, 264), R = 240.
struct GlassFixture : filterdrive_test::PageFixture
{
    GlassFilter glass{ *processor };

    // The parameters are set before the glass gets its bounds, so geometry and point position
    // start from 1000 Hz and half resonance.
    GlassFixture()
    {
        set ("flt1Model", 0.0f);
        set ("flt1On", 1.0f);
        set ("flt1Cutoff", 1000.0f);
        set ("flt1Reso", 0.5f);
        face.addAndMakeVisible (glass);
        glass.setBounds (40, 40, 528, 528);
        // Cleared last: the four set calls above must not show up in the counts that the tests
        // compare with exact numbers.
        host.counts.clear();
    }

    // Presses on the point, moves by each step in turn, releases.
    void dragPoint (std::initializer_list<juce::Point<float>> steps, juce::ModifierKeys mods = {})
    {
        // The steps are relative to where the point sits at the press, so a test needs to know the
        // travel but not the starting pixel. Time runs on from 1000 at the press in steps of 20,
        // which keeps the events in order.
        auto at = glass.pointPosition();
        glass.mouseDown (press (glass, at, 1000, mods));
        juce::int64 t = 1100;
        for (const auto step : steps)
        {
            glass.mouseDrag (dragTo (glass, at, at + step, t += 20, mods));
            at += step;
        }
        glass.mouseUp (release (glass, at, at, t + 20));
    }
};
} // namespace glass_filter_test

using controls_test::dragTo;
using controls_test::press;
using controls_test::release;
using glass_filter_test::GlassFixture;

TEST (VeskFilterMeter, APassThroughSettingIsFlatAtZeroDecibels)
{
    FilterMeter meter;
    FilterSettings bypassed;
    bypassed.on = false; // the filter leaves the impulse as it is
    Response levels{};
    meter.measure (bypassed, levels);
    for (int l = 0; l < kResponsePoints; ++l)
        EXPECT_NEAR (levels[(size_t)l], 0.0f, 1.0e-3f) << l;
    // The ends of the frequency table fix the ratio of 600 on which the drag tests base their
    // expected values.
    EXPECT_NEAR (responsePointHz (0), 30.0, 1.0e-9);
    EXPECT_NEAR (responsePointHz (159), 18000.0, 1.0e-6);
}

TEST_F (GlassFixture, LevelsBelowTheFloorReadMinus96AndRunAlongTheLensBottom)
{
    // With the cutoff at the bottom of its range, the response near 18 kHz falls below the floor,
    // so the last level must be exactly -96 and not some lower value.
    set ("flt1Cutoff", 20.0f);
    set ("flt1Slope", 1.0f);
    set ("flt1Reso", 0.0f);
    const auto& levels = glass.response (1);
    EXPECT_FLOAT_EQ (levels.back(), -96.0f);
    for (const float v : levels)
        EXPECT_GE (v, -96.0f);

    const auto geo = glass.geometry();
    EXPECT_FLOAT_EQ (geo.radius, 240.0f);
    // 0 dB lies 48 pixels above the centre, at y = 216, and 24 dB take 100.8 pixels, which is 4.2
    // pixels per dB.
    EXPECT_FLOAT_EQ (geo.yOf (0.0f), 264.0f - 48.0f);
    EXPECT_FLOAT_EQ (geo.yOf (-24.0f), 264.0f - 48.0f + 100.8f);
    const auto path = glass.curvePath (levels);
    // At 4.2 pixels per dB the floor would be drawn at 216 + 96 * 4.2 = 619.2, so the path has to
    // be held at the lens bottom, 504.
    EXPECT_NEAR (path.getBounds().getBottom(), 264.0f + 240.0f, 1.0e-3f);
    EXPECT_NEAR (path.getBounds().getX(), 24.0f, 1.0e-3f);
    EXPECT_NEAR (path.getBounds().getRight(), 504.0f, 1.0e-3f);
}

TEST_F (GlassFixture, ALensDiameterSpansTheWholeScale)
{
    set ("flt1Cutoff", 30.0f);
    // Each half of the diameter multiplies the cutoff by the square root of 600: 30 Hz becomes
    // about 735 Hz, then 18000 Hz. Splitting the drag also checks that moves add up.
    dragPoint ({ { 240.0f, 0.0f }, { 240.0f, 0.0f } });
    EXPECT_NEAR (get ("flt1Cutoff"), 18000.0f, 18.0f);
}

TEST_F (GlassFixture, DragMathsWithShiftAndClamps)
{
    struct Case
    {
        float startHz, dx, dy;
        bool shift;
        float expectedHz, expectedReso;
    };
    // 48 pixels are a tenth of the 480-pixel scale, so the cutoff changes by 600^0.1, about 1.896:
    // 1000 Hz goes to about 1896 Hz. The same 48 pixels upwards add 48 / 192 = 0.25 resonance.
    // Shift divides both movements by ten, giving 600^0.01 and 0.025. The last two cases overshoot
    // on purpose and must stop at the parameter limits, 20 kHz with 1.0 and 20 Hz with 0.0.
    const float tenth = std::pow (600.0f, 0.1f);
    const Case cases[] = {
        { 1000.0f, 48.0f, -48.0f, false, 1000.0f * tenth, 0.75f },
        { 1000.0f, 48.0f, -48.0f, true, 1000.0f * std::pow (600.0f, 0.01f), 0.525f },
        { 1000.0f, -48.0f, 48.0f, false, 1000.0f / tenth, 0.25f },
        { 15000.0f, 480.0f, -480.0f, false, 20000.0f, 1.0f },
        { 40.0f, -480.0f, 480.0f, false, 20.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        set ("flt1Cutoff", c.startHz);
        set ("flt1Reso", 0.5f);
        dragPoint ({ { c.dx, c.dy } }, c.shift ? juce::ModifierKeys::shiftModifier : 0);
        EXPECT_NEAR (get ("flt1Cutoff"), c.expectedHz, c.expectedHz * 2.0e-3f) << c.startHz << " " << c.dx;
        EXPECT_NEAR (get ("flt1Reso"), c.expectedReso, 1.0e-4f) << c.startHz << " " << c.dy;
    }
    // The point stays on the 30 Hz .. 18 kHz scale.
    EXPECT_NEAR (glass.pointPosition().x, 24.0f, 1.0e-3f);
}

TEST_F (GlassFixture, OneUndoStepAndOneGesturePerDrag)
{
    flushTree();
    // The flush comes first, so the fixture's own parameter changes enter the history and are then
    // wiped; otherwise they would be left to undo at the end.
    processor->undoManager.clearUndoHistory();
    // The tree records its changes between the moves, as its timer would.
    auto at = glass.pointPosition();
    glass.mouseDown (press (glass, at));
    for (const auto step : { juce::Point<float> (10.0f, -5.0f), juce::Point<float> (10.0f, -5.0f),
                             juce::Point<float> (10.0f, -5.0f), juce::Point<float> (10.0f, 0.0f) })
    {
        glass.mouseDrag (dragTo (glass, at, at + step));
        at += step;
        // Recording in mid-drag could split the drag into several undo steps. One undo that
        // restores both values and leaves nothing to undo shows that it does not.
        flushTree();
    }
    glass.mouseUp (release (glass, at, at));
    EXPECT_EQ (counts ("flt1Cutoff").begins, 1);
    EXPECT_EQ (counts ("flt1Cutoff").ends, 1);
    EXPECT_EQ (counts ("flt1Cutoff").sets, 4);
    EXPECT_EQ (counts ("flt1Reso").begins, 1);
    EXPECT_EQ (counts ("flt1Reso").ends, 1);
    flushTree();

    ASSERT_TRUE (processor->undoManager.undo());
    flushTree();
    EXPECT_NEAR (get ("flt1Cutoff"), 1000.0f, 0.5f);
    EXPECT_NEAR (get ("flt1Reso"), 0.5f, 1.0e-4f);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (GlassFixture, DoubleClickResetsBothAndWritesNothingAtTheDefaults)
{
    auto& cutoff = parameter ("flt1Cutoff");
    auto& reso = parameter ("flt1Reso");
    // The fixture's values differ from both defaults, so both parameters get a gesture here. The
    // second double-click finds them at their defaults and must open no gesture.
    glass.mouseDoubleClick (press (glass, glass.pointPosition(), 1000));
    EXPECT_FLOAT_EQ (cutoff.getValue(), cutoff.getDefaultValue());
    EXPECT_FLOAT_EQ (reso.getValue(), reso.getDefaultValue());
    EXPECT_EQ (counts ("flt1Cutoff").begins, 1);
    EXPECT_EQ (counts ("flt1Cutoff").ends, 1);
    EXPECT_EQ (counts ("flt1Reso").begins, 1);

    host.counts.clear();
    glass.mouseDoubleClick (press (glass, glass.pointPosition(), 2000));
    EXPECT_EQ (counts ("flt1Cutoff").begins + counts ("flt1Cutoff").sets, 0);
    EXPECT_EQ (counts ("flt1Reso").begins + counts ("flt1Reso").sets, 0);
}

TEST_F (GlassFixture, TheGlassModelHasNoPoint)
{
    // A position can still be asked for under this model, but it must not be grabbed or reset,
    // even when the click lands exactly on it.
    set ("flt1Model", 4.0f);
    const auto at = glass.pointPosition();
    EXPECT_FALSE (glass.hitsPoint (at));
    glass.mouseDown (press (glass, at));
    EXPECT_FALSE (glass.isDragging());
    glass.mouseDoubleClick (press (glass, at, 2000));
    EXPECT_EQ (counts ("flt1Cutoff").sets + counts ("flt1Reso").sets, 0);
}

TEST_F (GlassFixture, AFilterSwitchEndsTheDrag)
{
    const auto at = glass.pointPosition();
    glass.mouseDown (press (glass, at));
    glass.mouseDrag (dragTo (glass, at, at + juce::Point<float> (20.0f, -10.0f)));
    ASSERT_TRUE (glass.isDragging());
    EXPECT_EQ (counts ("flt1Cutoff").ends, 0);

    // The switch has to close both open gestures itself, before the mouse is released. The late
    // move after it must not carry over to the second filter's cutoff.
    glass.showFilter (2);
    EXPECT_FALSE (glass.isDragging());
    EXPECT_EQ (counts ("flt1Cutoff").ends, 1);
    EXPECT_EQ (counts ("flt1Reso").ends, 1);
    glass.mouseDrag (dragTo (glass, at, at + juce::Point<float> (40.0f, -10.0f)));
    EXPECT_EQ (counts ("flt2Cutoff").sets, 0);
}

TEST_F (GlassFixture, ClicksOutsideTheLensNeverReachIt)
{
    EXPECT_TRUE (glass.hitTest (264, 264));
    // The lens top is at y = 264 - 240 = 24: a click at 25 is 239 pixels from the centre and
    // inside, one at 23 is 241 away and outside.
    EXPECT_TRUE (glass.hitTest (264, 25));
    EXPECT_FALSE (glass.hitTest (20, 20));
    EXPECT_FALSE (glass.hitTest (264, 23));
}
} // namespace vesk::ui::glass
