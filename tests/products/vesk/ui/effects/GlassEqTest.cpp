/*
 * Checks a three-point EQ display by driving it as a user and a host would, then reading back
 * parameters, curve values and gesture counts. The fixture fixes the display at 528 px square, so
 * pixel offsets convert to decibels and hertz by known factors. Mouse and key events go through
 * the display into the processor's parameters, and the curve is read from those same parameters.
 * As an independent reference, a sine is run through the engine's EQ stage and its change in level
 * compared with the drawn curve. Gesture counts add up within a test, so later expectations
 * include the earlier drags.
 */
#include "products/vesk/ui/glass/GlassEq.h"
#include "products/vesk/engine/EffectStages.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

#include <cmath>

// The EQ in the glass: its curve against the rack's own filtering, the drag,
// key and wheel rules, and gestures that a host ends from inside begin.

namespace vesk::ui::glass
{
namespace glass_eq_test
{
using controls_test::dragTo;
using controls_test::press;
using controls_test::release;

// At 528 px wide the design scale is 1: the lens has radius 240 about (264, 264).
constexpr float kCentre = 264.0f;
constexpr float kRadius = 240.0f;

// Puts 30 Hz on the lens's left edge (x = 24) and 18 kHz on its right edge (x = 504), with equal
// frequency ratios taking equal widths. The range spans a ratio of 600, so 900 Hz lands at 24 +
// 480 * log(30) / log(600), about 279.
float expectedX (double hz)
{
    return kCentre - kRadius + 2.0f * kRadius * (float)(std::log (hz / 30.0) / std::log (600.0));
}

struct GlassEqFixture : controls_test::ControlsFixture
{
    GlassEq eq{ *processor };

    GlassEqFixture()
    {
        face.addAndMakeVisible (eq);
        eq.setBounds (0, 0, 528, 528);
    }

    // Presses on a point, drags by (dx, dy) in one move, releases.
    void dragPoint (int point, float dx, float dy, juce::ModifierKeys mods = {})
    {
        // The start is read at the time of the call, so a drag that follows another change begins
        // where the point now sits.
        const auto from = eq.pointPosition (point);
        eq.mouseDown (press (eq, from, 1000, mods));
        eq.mouseDrag (dragTo (eq, from, from + juce::Point<float> (dx, dy), 1100, mods));
        eq.mouseUp (release (eq, from, from + juce::Point<float> (dx, dy)));
    }

    bool key (int code, juce::ModifierKeys mods = {}) { return eq.keyPressed (juce::KeyPress (code, mods, 0)); }
};

// The level of a sine after the rack's EQ stage, in dB against its input.
double measuredDb (const fx::EffectSettings& settings, double hz, double rate)
{
    fx::EqStage stage;
    stage.prepare (rate);
    // The test tones are even whole frequencies, so the measured half second holds whole cycles
    // (50 Hz gives 25) and the energy sums carry no part-cycle error.
    const int n = (int)rate; // one second; the last half is measured
    std::vector<float> left ((size_t)n), right ((size_t)n);
    for (int i = 0; i < n; ++i)
        left[(size_t)i] = right[(size_t)i] = (float)std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
    // At 48 kHz this makes 187 blocks of 256 samples and a last one of 128, which the min keeps
    // inside the buffers.
    for (int start = 0; start < n; start += 256)
        stage.process (left.data() + start, right.data() + start, std::min (256, n - start), settings);
    double in = 0.0, out = 0.0;
    // Skipping the first half leaves the filters' start-up transient out of the sums.
    for (int i = n / 2; i < n; ++i)
    {
        const double x = std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        in += x * x;
        out += (double)left[(size_t)i] * left[(size_t)i];
    }
    // Energies are compared, so a phase shift from the filters does not matter. Four times the
    // energy reads as about 6.02 dB.
    return 10.0 * std::log10 (out / in);
}
} // namespace glass_eq_test

using glass_eq_test::GlassEqFixture;

TEST_F (GlassEqFixture, FlatSettingsDrawAFlatCurveWithPointsAtTheBandFrequencies)
{
    for (const double hz : { 30.0, 120.0, 900.0, 6000.0, 18000.0 })
        EXPECT_NEAR (eq.responseDb (hz), 0.0, 1e-3) << hz;

    const double frequencies[] = { 60.0, 900.0, 9000.0 };
    for (int point = 0; point < 3; ++point)
    {
        const auto p = eq.pointPosition (point);
        EXPECT_NEAR (p.x, glass_eq_test::expectedX (frequencies[point]), 0.01f) << point;
        EXPECT_NEAR (p.y, glass_eq_test::kCentre, 0.01f) << point;
    }
}

TEST_F (GlassEqFixture, TiltLowersTheLowShelfAndRaisesTheHighShelfByThreeDecibels)
{
    // The outer probes sit at the far ends: 1 Hz, and 23999 Hz, just under the Nyquist limit of
    // the 48 kHz used when no rate is set. There each shelf has reached its full gain. At 900 Hz
    // the opposite shelves nearly cancel, hence the wider tolerance.
    set ("eqTilt", 1.0f);
    EXPECT_NEAR (eq.responseDb (1.0), -3.0, 0.01);
    EXPECT_NEAR (eq.responseDb (23999.0), 3.0, 0.01);
    EXPECT_NEAR (eq.responseDb (900.0), 0.0, 0.5);
}

TEST_F (GlassEqFixture, TheCurveIsTheRacksMeasuredResponse)
{
    // The curve depends on the sample rate, so the processor must be given the rate that the
    // measurement uses.
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    fx::EffectSettings settings;
    settings.eqLowGain = 6.0f;
    settings.eqMidGain = -9.0f;
    settings.eqMidFreq = 2000.0f;
    settings.eqHighGain = 4.0f;
    settings.eqTilt = 0.3f;
    // Copied from the struct, so the display and the measured stage work from the same numbers.
    set ("eqLowGain", settings.eqLowGain);
    set ("eqMidGain", settings.eqMidGain);
    set ("eqMidFreq", settings.eqMidFreq);
    set ("eqHighGain", settings.eqHighGain);
    set ("eqTilt", settings.eqTilt);

    for (const double hz : { 50.0, 150.0, 700.0, 2000.0, 4500.0, 12000.0 })
        EXPECT_NEAR (eq.responseDb (hz), glass_eq_test::measuredDb (settings, hz, 48000.0), 0.05) << hz;
}

TEST_F (GlassEqFixture, AnUnpreparedProcessorIsDrawnAtFortyEightKilohertz)
{
    // Large boosts high in the band make the rate visible: 12 kHz is half of Nyquist at 48 kHz but
    // a quarter of it at 96 kHz, and a digital filter's shape is squeezed towards Nyquist.
    set ("eqHighGain", 12.0f);
    set ("eqMidGain", 9.0f);
    set ("eqMidFreq", 8000.0f);
    ASSERT_EQ (processor->getSampleRate(), 0.0);
    const double unprepared = eq.responseDb (12000.0);

    processor->setRateAndBufferSizeDetails (48000.0, 256);
    EXPECT_DOUBLE_EQ (eq.responseDb (12000.0), unprepared);
    processor->setRateAndBufferSizeDetails (96000.0, 256);
    EXPECT_GT (std::abs (eq.responseDb (12000.0) - unprepared), 0.1);
}

TEST_F (GlassEqFixture, DragsMoveGainsAndTheMidFrequencyWithinTheirLimits)
{
    const float fullScale = 0.42f * glass_eq_test::kRadius; // 18 dB of travel

    // 100.8 px upwards asks for +18 dB, at 5.6 px per dB, and the gain stops at 15.
    dragPoint (GlassEq::low, 0.0f, -fullScale);
    EXPECT_FLOAT_EQ (get ("eqLowGain"), 15.0f);
    EXPECT_EQ (counts ("eqLowGain").begins, 1);
    EXPECT_EQ (counts ("eqLowGain").ends, 1);

    set ("eqHighGain", 0.0f);
    // Shift makes the drag ten times finer, so 18 dB of travel yields 1.8 dB.
    dragPoint (GlassEq::high, 0.0f, -fullScale, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (get ("eqHighGain"), 1.8f, 1e-3f);

    // 480 px is the full width of the frequency scale, a ratio of 600, so both sideways drags
    // overshoot: 900 Hz would become 540 kHz, and 8 kHz about 13 Hz.
    dragPoint (GlassEq::mid, 2.0f * glass_eq_test::kRadius, 0.0f);
    EXPECT_FLOAT_EQ (get ("eqMidFreq"), 8000.0f);
    dragPoint (GlassEq::mid, -2.0f * glass_eq_test::kRadius, 0.0f);
    EXPECT_FLOAT_EQ (get ("eqMidFreq"), 100.0f);
    EXPECT_FLOAT_EQ (get ("eqMidGain"), 0.0f); // sideways only

    // A press away from every point starts nothing.
    eq.mouseDown (controls_test::press (eq, { 264.0f, 120.0f }));
    EXPECT_EQ (eq.getDragged(), GlassEq::none);
}

TEST_F (GlassEqFixture, KeysStepTheSelectedPointAndReturnAsksForItsValueBox)
{
    int edited = -1;
    eq.onEditPoint = [&] (int point) { edited = point; };
    EXPECT_FALSE (key (juce::KeyPress::returnKey)); // nothing selected

    dragPoint (GlassEq::low, 0.0f, 0.0f); // selects without moving
    ASSERT_EQ (eq.getSelected(), GlassEq::low);
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_NEAR (get ("eqLowGain"), 1.0f, 1e-4f);
    EXPECT_TRUE (key (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (get ("eqLowGain"), 1.1f, 1e-4f);
    // Low has no frequency to step, so the sideways key is refused, and so is a step with Ctrl
    // held.
    EXPECT_FALSE (key (juce::KeyPress::leftKey));
    EXPECT_FALSE (key (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_EQ (edited, GlassEq::low);

    // Sideways keys step Mid by a factor of 1.1. Starting on a power of 1.1, about 956 Hz, puts
    // the next step down at about 869 Hz, and rounding to that grid would not change the result.
    const float onGrid = std::pow (1.1f, 72.0f);
    set ("eqMidFreq", onGrid);
    dragPoint (GlassEq::mid, 0.0f, 0.0f);
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_NEAR (get ("eqMidFreq"), onGrid / 1.1f, 0.05f);
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_NEAR (get ("eqMidGain"), -1.0f, 1e-4f);
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_EQ (edited, GlassEq::mid);

    // The wheel steps the point under the mouse, selected or not.
    const auto high = eq.pointPosition (GlassEq::high);
    // Mid is still selected from the drag above, so a change in High shows that the mouse position
    // decides.
    eq.mouseWheelMove (talvane::test::mouseEvent (eq, high, {}, { 5000 }), talvane::test::wheelNotch (0.42f));
    EXPECT_NEAR (get ("eqHighGain"), 1.0f, 1e-4f);
}

TEST_F (GlassEqFixture, AHostThatEndsTheDragFromInsideBeginGetsOneEndAndNoValue)
{
    const auto from = eq.pointPosition (GlassEq::high);
    eq.mouseDown (glass_eq_test::press (eq, from));
    bool once = true;
    // The gesture opens with the first move, not with the press, so this runs inside that move's
    // begin and the release arrives before a value is written. The drag must then notice that it
    // is over and write nothing.
    host.reenter = [&]
    {
        // The flag is cleared before the release, so a nested callback cannot release again.
        if (std::exchange (once, false))
            eq.mouseUp (glass_eq_test::release (eq, from, from));
    };
    eq.mouseDrag (glass_eq_test::dragTo (eq, from, from + juce::Point<float> (0.0f, -40.0f)));
    host.reenter = nullptr;

    EXPECT_EQ (counts ("eqHighGain").begins, 1);
    EXPECT_EQ (counts ("eqHighGain").ends, 1);
    EXPECT_EQ (counts ("eqHighGain").sets, 0);
    EXPECT_FLOAT_EQ (get ("eqHighGain"), 0.0f);

    // Hiding the display in the middle of a drag closes its gesture too.
    eq.mouseDown (glass_eq_test::press (eq, from));
    eq.mouseDrag (glass_eq_test::dragTo (eq, from, from + juce::Point<float> (0.0f, -40.0f)));
    EXPECT_EQ (counts ("eqHighGain").begins, 2);
    // Hiding must close the open gesture without a release event. The value dragged so far is
    // kept, not put back.
    eq.setVisible (false);
    EXPECT_EQ (counts ("eqHighGain").ends, 2);
    EXPECT_GT (get ("eqHighGain"), 0.0f);
}

TEST_F (GlassEqFixture, DoubleClickResetsAGainOnlyWhenItIsNotAlreadyZero)
{
    const auto doubleClick = [&]
    {
        // The position is looked up on each call, since the point moves when its gain or frequency
        // is set.
        eq.mouseDoubleClick (talvane::test::mouseEvent (eq, eq.pointPosition (GlassEq::mid),
                                                        juce::ModifierKeys::leftButtonModifier, { 2000, 2, false }));
    };
    // At 0 dB there is nothing to reset, and the host must not see an empty gesture.
    doubleClick();
    EXPECT_EQ (counts ("eqMidGain").begins, 0);
    EXPECT_EQ (counts ("eqMidGain").sets, 0);

    set ("eqMidGain", 6.0f);
    set ("eqMidFreq", 3000.0f);
    doubleClick();
    EXPECT_FLOAT_EQ (get ("eqMidGain"), 0.0f);
    EXPECT_FLOAT_EQ (get ("eqMidFreq"), 3000.0f);
    EXPECT_EQ (counts ("eqMidGain").begins, 1);
    EXPECT_EQ (counts ("eqMidGain").ends, 1);
}
} // namespace vesk::ui::glass
