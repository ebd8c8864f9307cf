/*
 * Checks how value changes are grouped into begin/end gestures as a host sees them. A
 * `GestureRecorder` listens to the parameter and writes down begin, value and end, while a fake
 * clock lets idle time pass without waiting. The slider tests reach the parameter through a JUCE
 * attachment; the later ones use a `GestureCoalescer` directly or through a value entry. In all of
 * them a begin must be matched by one end, even when a listener calls back into the coalescer or
 * destroys it halfway through a change.
 */
#include "UiTestSupport.h"

#include "shared/ui/FeelSlider.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/ParameterValueEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantor4;
using vantor4::test::FakeClock;
using vantor4::test::GestureRecorder;

namespace
{
struct Fixture
{
    Fixture()
    {
        // Both start at 0.5, the value that the expected results below count from. The host owns
        // the parameters; the pointers only borrow them.
        host.addParameter (gain = new juce::AudioParameterFloat ("gain", "Gain", 0.0f, 1.0f, 0.5f));
        host.addParameter (other = new juce::AudioParameterFloat ("other", "Other", 0.0f, 1.0f, 0.5f));
    }

    test::ParameterHost host;
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* other = nullptr;
    FakeClock clock;
};

// Plays a timeline in 10 ms steps: actions at given offsets, and the idle
// timer's ticks every 60 ms from the first action, as a running juce::Timer would.
template <typename Action, typename Tick>
void play (FakeClock& clock, std::initializer_list<int> actionTimes, Action action, Tick tick, int untilMs)
{
    // Times are relative to the clock's value on entry. At a time that has both, the action runs
    // before the tick, so an action at 300 ms is seen by the tick at 300 ms. With actions at 0 and
    // 100 and a 400 ms time-out, the gesture is due to end at 500; the tick at 480 is too early
    // and the one at 540 ends it, 440 ms after the last action.
    const auto start = clock.now;
    for (int t = 0; t <= untilMs; t += 10)
    {
        clock.now = start + (juce::uint32)t;
        for (int a : actionTimes)
            if (a == t)
                action (t);
        if (t > 0 && t % 60 == 0)
            tick();
    }
}
} // namespace

TEST (FeelSliderGesture, WheelBurstIsOneGestureEndingAfterIdle)
{
    Fixture f;
    ui::FeelSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setClock (f.clock.function());
    // The attachment has to be declared after the slider: it is then destroyed first and can still
    // remove itself from the slider's listeners.
    juce::SliderParameterAttachment attachment (*f.gain, slider);
    GestureRecorder rec (*f.gain, f.clock);

    play (
        f.clock, { 0, 100 },
        [&] (int t)
        {
            // Each notch needs its own event time, since a repeated one is dropped as a duplicate.
            // This time is separate from the fake clock, which drives the idle end.
            const auto e = test::makeMouseEvent (slider, { 10, 10 }, {}, 5000 + t);
            slider.mouseWheelMove (e, test::notch (0.4f));
        },
        [&] { slider.timerCallback(); }, 1000);

    EXPECT_EQ (rec.sequence(), "begin value value end");
    EXPECT_NEAR (f.gain->get(), 0.6f, 1e-6f);
    // The first event is the begin at offset 0, so adding 100 gives the time of the second notch.
    // The upper limit of 460 is the time-out plus one 60 ms timer period.
    const auto endAfterLastNotch = rec.last ("end")->timeMs - (rec.events.front().timeMs + 100);
    EXPECT_GE (endAfterLastNotch, 400u);
    EXPECT_LE (endAfterLastNotch, 460u);
}

TEST (FeelSliderGesture, DuplicateWheelEventTimeIsDropped)
{
    Fixture f;
    ui::FeelSlider slider;
    slider.setClock (f.clock.function());
    juce::SliderParameterAttachment attachment (*f.gain, slider);
    GestureRecorder rec (*f.gain, f.clock);

    const auto e = test::makeMouseEvent (slider, { 10, 10 }, {}, 7000);
    slider.mouseWheelMove (e, test::notch (0.4f));
    // Same event, same time 7000: the value stays at one step, 0.5 + 0.05 = 0.55, and does not
    // reach 0.6.
    slider.mouseWheelMove (e, test::notch (0.4f));
    EXPECT_EQ (rec.count ("value"), 1);
    EXPECT_NEAR (f.gain->get(), 0.55f, 1e-6f);
}

TEST (FeelSliderGesture, PressEndsOpenNudge)
{
    Fixture f;
    ui::FeelSlider slider;
    slider.setBounds (0, 0, 200, 30);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setClock (f.clock.function());
    juce::SliderParameterAttachment attachment (*f.gain, slider);
    GestureRecorder rec (*f.gain, f.clock);

    slider.mouseWheelMove (test::makeMouseEvent (slider, { 10, 10 }, {}, 100), test::notch (0.4f));
    ASSERT_EQ (rec.sequence(), "begin value");

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (test::makeMouseEvent (slider, { 100, 15 }, left, 200));
    // `rfind` with position 0 tests for a prefix. What follows the second begin is left open, as
    // the press may also move the value to the pointer.
    EXPECT_EQ (rec.sequence().rfind ("begin value end begin", 0), 0u) << rec.sequence();
    slider.mouseUp (test::makeMouseEvent (slider, { 100, 15 }, {}, 250));
    // The release has to close the drag's gesture as well, so none is left hanging.
    EXPECT_EQ (rec.count ("begin"), rec.count ("end"));
}

TEST (FeelSliderGesture, ArrowKeysNudgeOnlyWithoutCtrlOrAlt)
{
    Fixture f;
    ui::FeelSlider slider;
    slider.setClock (f.clock.function());
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);

    // One coarse step is 0.05 of the travel: 0.5 goes to 0.55. The Shift step below is 0.01, from
    // 0.55 down to 0.54.
    EXPECT_TRUE (slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NEAR (slider.getValue(), 0.55, 1e-9);
    EXPECT_TRUE (slider.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (slider.getValue(), 0.54, 1e-9); // Shift is fine in every host
    // Returning false leaves the key for someone else to handle, and the value must not move.
    EXPECT_FALSE (slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::altModifier, 0)));
    EXPECT_NEAR (slider.getValue(), 0.54, 1e-9);
    slider.endNudgeGesture();
}

TEST (FeelSliderGesture, RangeLinearNudgeFromBetweenStepsLandsOnNextBoundary)
{
    ui::FeelSlider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.525);
    slider.nudge (1, false);
    EXPECT_NEAR (slider.getValue(), 0.55, 1e-9);
    slider.nudge (-2, false);
    EXPECT_NEAR (slider.getValue(), 0.45, 1e-9);
    slider.endNudgeGesture();
}

TEST (FeelSliderGesture, ResetClickIsOneGestureToResetValue)
{
    Fixture f;
    ui::FeelSlider slider;
    slider.setBounds (0, 0, 200, 30);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    juce::SliderParameterAttachment attachment (*f.gain, slider);
    ui::FeelSpec feel;
    feel.resetValue = 0.25;
    slider.setFeel (feel);
    GestureRecorder rec (*f.gain, f.clock);

    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    // Left to itself, a press at x = 180 of 200 would pull the value close to 0.9. Ending at 0.25
    // shows that the reset replaces the normal press, and the end arrives without a mouse-up.
    slider.mouseDown (test::makeMouseEvent (slider, { 180, 15 }, ctrlLeft));
    EXPECT_EQ (rec.sequence(), "begin value end");
    EXPECT_NEAR (f.gain->get(), 0.25f, 1e-6f);
}

TEST (FeelSliderGesture, FineDragMovesAsFarAsATenthOfTheDistance)
{
    const auto dragBy = [] (float dx, juce::ModifierKeys mods)
    {
        ui::FeelSlider slider;
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setBounds (0, 0, 400, 30);
        slider.setRange (0.0, 1.0);
        // The default feel has a `fineDragFactor` of 0.1 and no snap grid, so no snapping can blur
        // the comparison.
        slider.setFeel ({});
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (test::makeMouseEvent (slider, { 200, 15 }, left));
        // Read after the press, because the press itself can move the value to the pointer. Only
        // the drag is measured.
        const auto start = slider.getValue();
        slider.mouseDrag (test::makeMouseEvent (slider, { 200 + dx, 15 }, mods.withFlags (left.getRawFlags())));
        const auto moved = slider.getValue() - start;
        slider.mouseUp (test::makeMouseEvent (slider, { 200 + dx, 15 }, {}));
        return moved;
    };

    // 100 pixels times 0.1 equals the 10 pixels of the plain drag.
    const auto fine = dragBy (100, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    const auto coarse = dragBy (10, {});
    EXPECT_GT (coarse, 0.0);
    EXPECT_NEAR (fine, coarse, 1e-6);
}

//==============================================================================
TEST (GestureCoalescer, FiveArrowNudgesAreOneGesture)
{
    Fixture f;
    ui::ParameterValueEntry entry (*f.gain, "Gain", "Gain");
    entry.getCoalescer().setClock (f.clock.function());
    GestureRecorder rec (*f.gain, f.clock);

    // The last key comes at 400 ms, so the end is due at 800 and arrives with the tick at 840.
    // Gaps of 100 ms between keys are well below the time-out and keep one gesture open. Five
    // steps of 0.05 lead from 0.5 to 0.75.
    play (
        f.clock, { 0, 100, 200, 300, 400 },
        [&] (int) { EXPECT_TRUE (entry.keyPressed (juce::KeyPress (juce::KeyPress::upKey))); },
        [&] { entry.getCoalescer().checkIdle(); }, 1200);

    EXPECT_EQ (rec.sequence(), "begin value value value value value end");
    EXPECT_NEAR (f.gain->get(), 0.75f, 1e-6f);
    const auto after = rec.last ("end")->timeMs - (rec.events.front().timeMs + 400);
    EXPECT_GE (after, 400u);
    EXPECT_LE (after, 460u);
}

// A drag keeps its gesture open however long the pointer rests; the usual
// idle end comes back with the default time-out.
TEST (GestureCoalescer, NeverIdleKeepsTheGestureUntilFlushed)
{
    Fixture f;
    ui::GestureCoalescer coalescer;
    coalescer.setParameter (f.gain);
    coalescer.setClock (f.clock.function());
    GestureRecorder rec (*f.gain, f.clock);
    EXPECT_EQ (coalescer.getIdleTimeout(), 400u);

    coalescer.setIdleTimeout (ui::GestureCoalescer::kNeverIdle);
    coalescer.setValue (0.6f);
    // A full minute, far beyond the default of 400 ms, must not end the gesture; only the explicit
    // flush does.
    f.clock.now += 60000;
    coalescer.checkIdle();
    EXPECT_TRUE (coalescer.isGestureOpen());
    coalescer.flush();
    EXPECT_EQ (rec.sequence(), "begin value end");

    coalescer.setIdleTimeout (400);
    coalescer.setValue (0.7f);
    f.clock.now += 401;
    coalescer.checkIdle();
    EXPECT_FALSE (coalescer.isGestureOpen());
}

TEST (GestureCoalescer, NonFiniteValueOpensNoGesture)
{
    Fixture f;
    ui::GestureCoalescer coalescer;
    coalescer.setParameter (f.gain);
    GestureRecorder rec (*f.gain, f.clock);

    // The check has to come before the begin, or the host would see a gesture without a usable
    // value.
    coalescer.setValue (std::numeric_limits<float>::quiet_NaN());
    coalescer.setValue (std::numeric_limits<float>::infinity());
    EXPECT_TRUE (rec.events.empty());
    EXPECT_FALSE (coalescer.isGestureOpen());
}

TEST (GestureCoalescer, FlushFromInsideBeginCloses)
{
    Fixture f;
    ui::GestureCoalescer coalescer;
    coalescer.setParameter (f.gain);
    GestureRecorder rec (*f.gain, f.clock);
    // The listener flushes while `setValue` is still announcing the begin. On return `setValue`
    // must notice that its gesture is gone, or it would send a value outside any gesture.
    rec.onBegin = [&] { coalescer.flush(); };

    coalescer.setValue (0.8f);
    EXPECT_EQ (rec.sequence(), "begin end"); // closed right after begin, value not set
    EXPECT_FLOAT_EQ (f.gain->get(), 0.5f);
    EXPECT_FALSE (coalescer.isGestureOpen());

    rec.onBegin = nullptr;
    coalescer.setValue (0.8f); // the next change opens a fresh gesture
    coalescer.flush();
    EXPECT_EQ (rec.sequence(), "begin end begin value end");
}

TEST (GestureCoalescer, FlushFromInsideValueChangeEndsOnce)
{
    Fixture f;
    ui::GestureCoalescer coalescer;
    coalescer.setParameter (f.gain);
    GestureRecorder rec (*f.gain, f.clock);
    // The flush inside the value callback already sends the end, so the later flush must find
    // nothing open and stay silent.
    rec.onValue = [&] { coalescer.flush(); };

    coalescer.setValue (0.8f);
    coalescer.flush();
    EXPECT_EQ (rec.sequence(), "begin value end");
}

TEST (GestureCoalescer, FlushFromBeforeBeginDropsTheChange)
{
    Fixture f;
    ui::GestureCoalescer coalescer;
    coalescer.setParameter (f.gain);
    GestureRecorder rec (*f.gain, f.clock);
    // This callback runs before the begin is sent. A flush at that point cancels the pending
    // change, so the host sees nothing at all.
    coalescer.setBeforeBegin ([&] { coalescer.flush(); });

    coalescer.setValue (0.8f);
    EXPECT_TRUE (rec.events.empty());
}

TEST (GestureCoalescer, OwnerDestroyedInsideBeginStillEndsOnce)
{
    Fixture f;
    auto coalescer = std::make_unique<ui::GestureCoalescer>();
    coalescer->setParameter (f.gain);
    GestureRecorder rec (*f.gain, f.clock);
    // This destroys the coalescer while its own `setValue` is on the stack. After the begin
    // returns, that call must not touch its members, yet the parameter still has to get its end.
    rec.onBegin = [&] { coalescer.reset(); };

    coalescer->setValue (0.8f);
    EXPECT_EQ (rec.sequence(), "begin end");
}

TEST (GestureCoalescer, RebindingEndsGestureOnOldParameter)
{
    Fixture f;
    ui::GestureCoalescer coalescer;
    coalescer.setParameter (f.gain);
    GestureRecorder recGain (*f.gain, f.clock);
    GestureRecorder recOther (*f.other, f.clock);

    coalescer.setValue (0.7f);
    // The end must go to the parameter that got the begin. Merely binding the new one sends it no
    // events.
    coalescer.setParameter (f.other);
    EXPECT_EQ (recGain.sequence(), "begin value end");
    EXPECT_TRUE (recOther.events.empty());
}

TEST (GestureCoalescer, NudgeWithZeroStepsOrZeroStep)
{
    Fixture f;
    ui::GestureCoalescer coalescer;
    coalescer.setParameter (f.gain);
    GestureRecorder rec (*f.gain, f.clock);

    // No steps means no change was asked for, so no gesture opens. A step size of zero is
    // different, as shown below.
    coalescer.nudge (0, {}, false);
    EXPECT_TRUE (rec.events.empty());

    ui::FeelSpec still;
    still.step = 0.0;
    coalescer.nudge (1, still, false); // unchanged value, but a gesture still opens
    EXPECT_TRUE (coalescer.isGestureOpen());
    EXPECT_FLOAT_EQ (f.gain->get(), 0.5f);
    coalescer.flush();
}
