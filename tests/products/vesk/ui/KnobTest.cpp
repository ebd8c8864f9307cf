/*
 * Checks how a knob turns drags, wheel, clicks and typed text into parameter changes, and how it
 * looks for a given value. The plain tests hand numbers straight to the feel, ring, glow and lens
 * functions. The fixture tests build a knob from a Spec, place it, send synthetic mouse events to
 * its slider, then read the parameter and the gesture counts back. A knob is placed before its
 * slider's centre is taken, and a press comes before the drags that belong to it. Begins and ends
 * have to pair up, however a gesture stops.
 */
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/KnobFeel.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

#include <cmath>

// The bound knob and its slider on the real processor's parameters.

namespace vesk::ui::obj
{
using controls_test::ControlsFixture;

namespace knob_test
{
// The groove is 54 wide and the knob 40, so an inset of 7 on each side centres one in the other.
// Tests that reuse this for a second knob shift the rectangles, since only the id varies here.
KnobA::Spec gainKnob (const juce::String& id = "outGain")
{
    KnobA::Spec s;
    s.id = id;
    s.label = "Output";
    s.tip = "Output\nThe level after everything.";
    s.grooveRect = { 100, 100, 54, 54 };
    s.knobRect = { 107, 107, 40, 40 };
    s.valueRect = { 95, 160, 64, 16 };
    return s;
}
} // namespace knob_test

TEST (VeskKnobFeel, RowsChosenByIdAndRange)
{
    struct Case
    {
        const char* id;
        float start, end, interval;
        double value;
        bool fine;
        double expected;
    };
    const double semitone = 440.0 * std::pow (2.0, 1.0 / 12.0);
    const double tenth = 440.0 * std::pow (2.0, 1.0 / 120.0);
    // A step goes to the next line of a grid, not by a fixed amount from the value. 1000 Hz lies
    // 14.2 semitones above 440, so one step up lands on semitone 15, about 1046.5 Hz. Ratios and
    // times multiply instead, by 1.12 and 1.1 in these rows, and polyMax follows its whole-number
    // interval. The rows for eqTilt and glideTime both move by a twentieth of their range: 2 / 20
    // = 0.1 and 5 / 20 = 0.25.
    const Case cases[] = {
        { "flt1Cutoff", 20.0f, 20000.0f, 0.0f, 440.0, false, semitone },
        { "flt1Cutoff", 20.0f, 20000.0f, 0.0f, 440.0, true, tenth },
        { "flt1Cutoff", 20.0f, 20000.0f, 0.0f, 1000.0, false, 440.0 * std::pow (2.0, 15.0 / 12.0) },
        { "dlyHp", 20.0f, 20000.0f, 0.0f, 440.0, false, semitone },
        { "outGain", -60.0f, 12.0f, 0.0f, 0.0, false, 0.5 },
        { "outGain", -60.0f, 12.0f, 0.0f, 0.0, true, 0.1 },
        { "eqLowGain", -18.0f, 18.0f, 0.0f, 0.0, false, 1.0 },
        { "cmpThreshold", -60.0f, 0.0f, 0.0f, -10.0, true, -9.9 },
        { "masterTune", -100.0f, 100.0f, 0.0f, 0.0, false, 10.0 },
        { "cmpRatio", 1.0f, 20.0f, 0.0f, 1.12, false, 1.12 * 1.12 },
        { "dlyTimeL", 1.0f, 2000.0f, 0.0f, std::pow (1.1, 60.0), false, std::pow (1.1, 61.0) },
        { "env1Attack", 0.001f, 10.0f, 0.0f, 1.0, true, 1.02 },
        { "polyMax", 1.0f, 64.0f, 1.0f, 16.0, false, 17.0 },
        { "eqTilt", -1.0f, 1.0f, 0.0f, 0.0, false, 0.1 },
        { "glideTime", 0.0f, 5.0f, 0.0f, 0.0, false, 0.25 }, // a time whose range starts at 0 is linear
    };
    for (const auto& c : cases)
    {
        const juce::NormalisableRange<float> range (c.start, c.end, c.interval);
        const auto feel = knobFeelFor (c.id, range, 0.0f);
        // The relative part of the tolerance suits values in the hundreds of hertz; the absolute
        // part keeps it above zero for small ones.
        EXPECT_NEAR (vantor4::ui::stepOnGrid (c.value, 1, feel, c.fine, c.start, c.end), c.expected,
                     1.0e-6 * std::abs (c.expected) + 1.0e-9)
            << c.id << " from " << c.value;
    }

    // Output gains: a detent at 0 within 0.35 dB, then a 1 dB grid within 0.15 dB.
    const auto out = knobFeelFor ("outGain", { -60.0f, 12.0f }, 0.0f);
    EXPECT_EQ (out.snapToDetent (0.3), 0.0);
    // 0.4 is outside both catches, 0.05 too far from 0 and 0.6 away from 1, so it must come back
    // unchanged.
    EXPECT_EQ (out.snapToDetent (0.4), 0.4);
    EXPECT_EQ (out.snapToDetent (2.9), 3.0);
    const auto gain = knobFeelFor ("eqLowGain", { -18.0f, 18.0f }, 0.0f);
    EXPECT_EQ (gain.snapToDetent (0.3), 0.0);
}

TEST (VeskKnob, RingStartsAtItsOriginAndFadesPastTheValue)
{
    // The flag picks the origin: 0 degrees when true, -135 when false. A bipolar ring is still
    // hidden at exactly half a degree either way, which keeps a sliver from showing at the centre.
    EXPECT_FALSE (KnobA::ringShown (0.0f, true));
    EXPECT_FALSE (KnobA::ringShown (0.5f, true));
    EXPECT_FALSE (KnobA::ringShown (-0.5f, true));
    EXPECT_TRUE (KnobA::ringShown (0.75f, true));
    EXPECT_FALSE (KnobA::ringShown (-135.0f, false));
    EXPECT_TRUE (KnobA::ringShown (-40.0f, false));

    // Bipolar at -40 degrees: lit from -40 to 0, sharp at 0, fading over 3 degrees below -40.
    EXPECT_EQ (KnobA::ringWeight (-20.0f, -40.0f, true), 1.0f);
    EXPECT_EQ (KnobA::ringWeight (0.0f, -40.0f, true), 1.0f);
    EXPECT_EQ (KnobA::ringWeight (1.0f, -40.0f, true), 0.0f);
    // The fade is linear: 1.5 of its 3 degrees past the value leaves half the weight. The origin
    // end has no fade, so one degree beyond it the weight is already 0.
    EXPECT_NEAR (KnobA::ringWeight (-41.5f, -40.0f, true), 0.5f, 1.0e-6f);
    EXPECT_EQ (KnobA::ringWeight (-44.0f, -40.0f, true), 0.0f);
    // Unipolar at 0 degrees: from -135 up, fading above 0.
    EXPECT_EQ (KnobA::ringWeight (-136.0f, 0.0f, false), 0.0f);
    EXPECT_NEAR (KnobA::ringWeight (1.5f, 0.0f, false), 0.5f, 1.0e-6f);
}

TEST (VeskKnob, GlowAndLensLevels)
{
    // state, lit, dimmed, glow, off -> glow
    EXPECT_EQ (KnobA::glowFor (2, true, false, false, false), 1.0f);
    EXPECT_EQ (KnobA::glowFor (1, true, false, false, false), 0.85f);
    EXPECT_EQ (KnobA::glowFor (0, true, false, true, false), 0.7f);
    EXPECT_EQ (KnobA::glowFor (0, true, false, false, false), 0.25f);
    // An unlit knob drops to the resting level even in state 2, whereas dimmed or off, in the two
    // rows below, forces 0 over every other input.
    EXPECT_EQ (KnobA::glowFor (2, false, false, false, false), 0.25f);
    EXPECT_EQ (KnobA::glowFor (2, true, true, false, false), 0.0f);
    EXPECT_EQ (KnobA::glowFor (2, true, false, false, true), 0.0f);

    // Lens: hover and press floors, the value glow in 1/20 steps, the heat floor.
    EXPECT_EQ (KnobA::lensFor (2, true, false, 0.3f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ (KnobA::lensFor (1, true, false, 0.3f, 0.0f, 0.0f), 0.25f);
    EXPECT_EQ (KnobA::lensFor (0, true, false, 0.3f, 0.0f, 0.0f), 0.0f);
    // The value glow is a product rounded to twentieths: 0.52 * 0.7 = 0.364, or 7.28 steps, which
    // becomes 7 and so 0.35.
    EXPECT_NEAR (KnobA::lensFor (0, true, false, 0.52f, 0.7f, 0.0f), 0.35f, 1.0e-6f); // 0.364 -> 7/20
    // The largest contribution wins, they are not added: the product is only 0.07, so the floor of
    // 0.25 for state 1 holds.
    EXPECT_NEAR (KnobA::lensFor (1, true, false, 0.1f, 0.7f, 0.0f), 0.25f, 1.0e-6f);
    EXPECT_NEAR (KnobA::lensFor (0, true, false, 0.0f, 0.0f, 0.4f), 0.4f, 1.0e-6f);
    EXPECT_EQ (KnobA::lensFor (1, false, false, 1.0f, 1.0f, 0.0f), 0.0f); // an unlit section: no lens light
    EXPECT_EQ (KnobA::lensFor (2, true, true, 1.0f, 1.0f, 0.0f), 0.0f);
}

TEST_F (ControlsFixture, KnobLensAreaWithoutAGrooveAndTheResetWords)
{
    KnobA::Spec s;
    s.id = "eqTilt";
    s.label = "Tilt";
    s.knobRect = { 100, 100, 40, 40 };
    s.valueRect = { 100, 145, 40, 14 };
    s.labelRect = { 80, 80, 80, 12 };
    KnobA knob (tree(), std::move (s));
    // The bounds are the union of the rectangles given: x from the label's 80 to 160, y from 80 to
    // the value's bottom at 145 + 14 = 159. The groove left empty adds nothing.
    EXPECT_EQ (knob.layoutBounds, juce::Rectangle<int> (80, 80, 80, 79));
    place (knob);
    // The knob grown by a quarter of its width on every side.
    EXPECT_EQ (knob.getLensRect(), juce::Rectangle<int> (10, 10, 60, 60));
    // With no tip in the Spec, the label alone heads the tooltip and the reset words follow on a
    // new line.
    EXPECT_EQ (knob.getValueText()->getTooltip(),
               "Tilt\nClick to type a value. Wheel steps, Shift is fine, Ctrl-click resets.");
}

TEST_F (ControlsFixture, KnobDragIsOneHostGestureAndFollowsTheHost)
{
    KnobA knob (tree(), knob_test::gainKnob());
    place (knob);
    auto& slider = knob.getSlider();
    int reentered = 0;
    // The hook repaints and reads the knob from inside a host callback, so a change must leave the
    // knob usable while it is still being reported. The counter proves that the hook ran.
    host.reenter = [&]
    {
        ++reentered;
        knob.repaint();
        (void)knob.getSlider().getValue();
    };

    const auto centre = slider.getLocalBounds().toFloat().getCentre();
    slider.mouseDown (controls_test::press (slider, centre));
    // Offsets are measured from the press point, and y grows downwards, so the five moves end 50
    // pixels up and raise the value.
    for (int i = 1; i <= 5; ++i)
        slider.mouseDrag (controls_test::dragTo (slider, centre, centre.translated (0.0f, -10.0f * (float)i)));
    slider.mouseUp (controls_test::release (slider, centre, centre.translated (0.0f, -50.0f)));

    const auto c = counts ("outGain");
    EXPECT_EQ (c.begins, 1);
    EXPECT_EQ (c.ends, 1);
    EXPECT_GE (c.sets, 1);
    EXPECT_GT (get ("outGain"), 5.0f);
    EXPECT_GT (reentered, 0);

    // The hook refers to locals of this test, while the host belongs to the fixture and outlives
    // them, so it is cleared before they go.
    host.reenter = nullptr;
    set ("outGain", -12.0f);
    EXPECT_FLOAT_EQ ((float)slider.getValue(), -12.0f);
}

TEST_F (ControlsFixture, HidingTheKnobMidDragEndsTheGestureExactlyOnce)
{
    KnobA knob (tree(), knob_test::gainKnob());
    place (knob);
    auto& slider = knob.getSlider();
    const auto centre = slider.getLocalBounds().toFloat().getCentre();
    slider.mouseDown (controls_test::press (slider, centre));
    slider.mouseDrag (controls_test::dragTo (slider, centre, centre.translated (0.0f, -20.0f)));
    ASSERT_EQ (counts ("outGain").begins, 1);

    // Hiding must close the gesture at once, because the button may come up elsewhere. The late
    // release and drag below must then neither end it again nor open a new one.
    knob.setVisible (false);
    EXPECT_EQ (counts ("outGain").ends, 1);
    slider.mouseUp (controls_test::release (slider, centre, centre.translated (0.0f, -30.0f)));
    slider.mouseDrag (controls_test::dragTo (slider, centre, centre.translated (0.0f, -40.0f)));
    EXPECT_EQ (counts ("outGain").ends, 1);
    EXPECT_EQ (counts ("outGain").begins, 1);
}

TEST_F (ControlsFixture, PressingASecondKnobCancelsTheFirstsValueBox)
{
    KnobA first (tree(), knob_test::gainKnob());
    auto spec = knob_test::gainKnob ("eqLowGain");
    spec.grooveRect = spec.grooveRect.translated (100, 0);
    spec.knobRect = spec.knobRect.translated (100, 0);
    spec.valueRect = spec.valueRect.translated (100, 0);
    KnobA second (tree(), std::move (spec));
    place (first);
    place (second);

    first.getValueText()->beginTyping();
    ASSERT_TRUE (first.getValueText()->isEditing());
    // The text differs from the parameter's current 0, so a commit in place of a cancel would show
    // up as 7.
    first.getValueText()->getEditor().setText ("7", false);

    auto& slider = second.getSlider();
    const auto centre = slider.getLocalBounds().toFloat().getCentre();
    slider.mouseDown (controls_test::press (slider, centre));
    EXPECT_FALSE (first.getValueText()->isEditing());
    EXPECT_EQ (get ("outGain"), 0.0f);          // cancelled, not committed
    EXPECT_EQ (counts ("eqLowGain").begins, 1); // and the drag started
    slider.mouseUp (controls_test::release (slider, centre, centre));
}

TEST_F (ControlsFixture, KnobWheelUsesEachEventOnceAndNeverWithAButtonHeld)
{
    KnobA knob (tree(), knob_test::gainKnob());
    place (knob);
    auto& slider = knob.getSlider();
    const auto centre = slider.getLocalBounds().toFloat().getCentre();
    const auto notch = talvane::test::wheelNotch (0.42f);

    // Both events carry the time 5000 and count as one, hence 0.5 and not 1.0. The next event has
    // a new time but a held button, so it is refused for that alone.
    slider.mouseWheelMove (talvane::test::mouseEvent (slider, centre, {}, { 5000 }), notch);
    slider.mouseWheelMove (talvane::test::mouseEvent (slider, centre, {}, { 5000 }), notch);
    EXPECT_FLOAT_EQ (get ("outGain"), 0.5f);

    slider.mouseWheelMove (talvane::test::mouseEvent (slider, centre, juce::ModifierKeys::leftButtonModifier, { 5100 }),
                           notch);
    EXPECT_FLOAT_EQ (get ("outGain"), 0.5f);

    slider.mouseWheelMove (talvane::test::mouseEvent (slider, centre, {}, { 5200 }), notch);
    EXPECT_FLOAT_EQ (get ("outGain"), 1.0f);
    // Once the drag is cancelled no gesture may stay open, whatever the wheel began.
    slider.cancelDrag();
    EXPECT_EQ (counts ("outGain").begins, counts ("outGain").ends);
}

TEST_F (ControlsFixture, KnobSnapPointsAndDeadZone)
{
    auto spec = knob_test::gainKnob();
    spec.snapPoints = { 0.0 };
    spec.snapWindow = 0.5;
    KnobA knob (tree(), std::move (spec));
    place (knob);
    auto& slider = knob.getSlider();
    const auto centre = slider.getLocalBounds().toFloat().getCentre();

    slider.mouseDown (controls_test::press (slider, centre));
    // With a window of 0.5 around 0, a dragged 0.3 is caught and 0.6 is not. The same 0.3 passes
    // when nothing is dragging, so snap points do not bend values that arrive another way.
    EXPECT_EQ (slider.snapValue (0.3, juce::Slider::absoluteDrag), 0.0);
    EXPECT_EQ (slider.snapValue (0.6, juce::Slider::absoluteDrag), 0.6);
    EXPECT_EQ (slider.snapValue (0.3, juce::Slider::notDragging), 0.3);
    slider.mouseUp (controls_test::release (slider, centre, centre));

    // Fine drag: the snap points let go.
    slider.mouseDown (controls_test::press (slider, centre, 2000, juce::ModifierKeys::shiftModifier));
    // One pixel of movement with Shift held takes the slider into a fine drag before snapValue is
    // asked.
    slider.mouseDrag (controls_test::dragTo (slider, centre, centre.translated (0.0f, -1.0f), 2100,
                                             juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (slider.snapValue (0.3, juce::Slider::absoluteDrag), 0.3);
    slider.mouseUp (controls_test::release (slider, centre, centre, 2200));

    KnobA::Spec low;
    low.id = "drvLowKeep";
    low.knobRect = { 300, 100, 40, 40 };
    low.valueRect = { 300, 145, 40, 14 };
    low.deadZone = std::make_pair (0.0, 20.0);
    KnobA keep (tree(), std::move (low));
    EXPECT_EQ (keep.getSlider().snapValue (10.0, juce::Slider::absoluteDrag), 0.0);
    // Unlike the snap points, the dead zone also applies when nothing is dragging. Its upper edge
    // is outside it: 19.9 falls to 0 but 20.0 stays.
    EXPECT_EQ (keep.getSlider().snapValue (19.9, juce::Slider::notDragging), 0.0);
    EXPECT_EQ (keep.getSlider().snapValue (20.0, juce::Slider::absoluteDrag), 20.0);
}

TEST_F (ControlsFixture, KnobDoubleClickResetsAndATypedValueIsOneUndoStep)
{
    KnobA knob (tree(), knob_test::gainKnob());
    place (knob);
    auto& slider = knob.getSlider();
    const auto centre = slider.getLocalBounds().toFloat().getCentre();
    set ("outGain", 6.0f);
    // Counts are compared with this snapshot, so what the setup above did to them does not matter.
    const auto before = counts ("outGain");
    slider.mouseDoubleClick (
        talvane::test::mouseEvent (slider, centre, juce::ModifierKeys::leftButtonModifier, { 3000, 2, false }));
    EXPECT_EQ (get ("outGain"), 0.0f);
    EXPECT_EQ (counts ("outGain").begins, before.begins + 1);
    EXPECT_EQ (counts ("outGain").ends, before.ends + 1);

    // The history is emptied after the reset, so that the one undo below can only take back the
    // typed value.
    processor->undoManager.clearUndoHistory();
    auto& text = *knob.getValueText();
    text.beginTyping();
    ASSERT_TRUE (text.isEditing());
    text.getEditor().setText ("-7.5 dB", false);
    EXPECT_TRUE (text.commitText());
    EXPECT_EQ (get ("outGain"), -7.5f);
    EXPECT_EQ (slider.getValue(), -7.5);
    // The undo entry may appear only after messages have run, so the loop dispatches them in 20 ms
    // slices and gives up after 3000 ms, which is 150 rounds.
    for (int waited = 0; waited < 3000 && !processor->undoManager.canUndo(); waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (processor->undoManager.canUndo());
    processor->undoManager.undo();
    EXPECT_EQ (get ("outGain"), 0.0f);
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST_F (ControlsFixture, KnobPictureIsCachedPerLook)
{
    KnobA knob (tree(), knob_test::gainKnob());
    place (knob);
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
    }
    {
        // Nothing changed since the first paint, so this one must reuse the picture. Only the
        // build count matters, which is why all three paints can share an image.
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
    }
    EXPECT_EQ (knob.pictureBuilds(), 1);
    set ("outGain", 6.0f);
    {
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
    }
    EXPECT_EQ (knob.pictureBuilds(), 2);
}

TEST_F (ControlsFixture, AKnobWithoutItsParameterStaysUnboundAndDisabled)
{
    KnobA::Spec s;
    s.id = "noSuchParameter";
    s.knobRect = { 0, 0, 40, 40 };
    KnobA knob (tree(), std::move (s));
    place (knob);
    EXPECT_FALSE (knob.isBound());
    EXPECT_FALSE (knob.getSlider().isEnabled());
    // A knob without its parameter has no value text, so callers must check the pointer before
    // using it.
    EXPECT_EQ (knob.getValueText(), nullptr);
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    // No result is compared: painting an unbound knob only has to get through without a parameter
    // to read.
    knob.paintEntireComponent (g, false);
}
} // namespace vesk::ui::obj
