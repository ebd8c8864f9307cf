/*
 * Feeds made-up mouse, wheel and key input to a knob bound to a real parameter tree, then checks
 * what reaches the parameter. In the fixture tests make() builds the knob, drag() hands events
 * straight to its slider, value() reads the result back from the tree, and a GestureRecorder notes
 * how the change was bracketed by begin and end. GoogleTest builds a new fixture for each test, so
 * parameters start at their defaults, but within one test a drag starts from the value the last
 * step left. Number trimming, the layout arithmetic and the button attachment are checked without
 * dragging.
 */
#include "UiTestSupport.h"

#include "shared/ui/ButtonAttachment.h"
#include "shared/ui/PrecisionKnob.h"
#include "shared/ui/TrimTrailingZeros.h"

#include <gtest/gtest.h>

using vantor4::test::GestureRecorder;
using vantor4::test::makeMouseEvent;
using vantor4::ui::FeelSpec;
using vantor4::ui::PrecisionKnob;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

// The drag tests depend on these windows: a value 0.125 from a whole dB lies inside snapWindow and
// snaps, while one 0.25 away is caught only near 0 dB, by the wider detentWindow.
FeelSpec decibelFeel()
{
    FeelSpec feel;
    feel.mode = FeelSpec::offset;
    feel.step = 1.0;
    feel.fineStep = 0.1;
    feel.snapGrid = 1.0;
    feel.snapWindow = 0.15;
    feel.detentWindow = 0.35;
    return feel;
}

PrecisionKnob::Style testStyle()
{
    PrecisionKnob::Style style;
    // Both property names are read back from the slider by the readout test, so change them
    // together.
    style.stackedProperty = "testPrecision";
    style.rowProperty = "testRow";
    style.wideCaption = "LOOKAHEAD";
    return style;
}

// A tree with a continuous level (-60..0 dB, default -18), a free amount
// (0..100) and two stepped counts (1..20 and 0..4).
struct PrecisionKnobTest : ::testing::Test
{
    vantor4::test::ParameterHost host;
    // Keeps a reference to host, so it must be declared after it and destroyed before it. The
    // nullptr means there is no undo manager.
    juce::AudioProcessorValueTreeState state{
        host,
        nullptr,
        "PARAMETERS",
        { std::make_unique<juce::AudioParameterFloat> ("level", "Level", juce::NormalisableRange<float> (-60.0f, 0.0f),
                                                       -18.0f),
          std::make_unique<juce::AudioParameterFloat> ("amount", "Amount",
                                                       juce::NormalisableRange<float> (0.0f, 100.0f), 0.0f),
          std::make_unique<juce::AudioParameterFloat> ("voices", "Voices",
                                                       juce::NormalisableRange<float> (1.0f, 20.0f, 1.0f), 4.0f),
          std::make_unique<juce::AudioParameterFloat> ("taps", "Taps",
                                                       juce::NormalisableRange<float> (0.0f, 4.0f, 1.0f), 1.0f) }
    };
    vantor4::test::FakeClock clock;

    // The default reset suits "level"; tests on other parameters pass their own where it matters.
    // The knob is attached to state and must go before the fixture does.
    std::unique_ptr<PrecisionKnob> make (const char* id, FeelSpec feel, double reset = -18.0, int layout = 0)
    {
        auto knob = std::make_unique<PrecisionKnob> (state, id, "LEVEL", reset, feel, layout, testStyle());
        knob->setBounds (0, 0, 120, 140);
        knob->setVisible (true);
        return knob;
    }

    // Gives the plain value, not the 0 to 1 one. The id must be one of the four above, as the tree
    // returns a null pointer for an unknown one.
    float value (const char* id) { return state.getRawParameterValue (id)->load(); }

    // Presses the slider, moves the pointer by the offsets in turn and releases it.
    void drag (PrecisionKnob& knob, juce::ModifierKeys mods, std::initializer_list<juce::Point<float>> moves,
               bool release = true)
    {
        auto& slider = knob.getSlider();
        // The start lies below the 140 px high knob, which does no harm as no hit test takes
        // place. Offsets add up, and a negative y moves up: two moves of -120 end 240 px above the
        // press.
        juce::Point<float> at (60.0f, 300.0f);
        slider.mouseDown (makeMouseEvent (slider, at, mods));
        for (const auto& m : moves)
        {
            at += m;
            slider.mouseDrag (makeMouseEvent (slider, at, mods));
        }
        // With release false the button stays down and the gesture open, for tests that interrupt
        // a drag.
        if (release)
            slider.mouseUp (makeMouseEvent (slider, at, mods));
    }
};
} // namespace

TEST (TrimTrailingZeros, DropsOnlyTheZerosTheNumberDoesNotNeed)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Zeros go only after a decimal point, so "250" and "1000" stay whole and the inner zero of
    // "10.05" is kept. Text after the number survives, and a value trimmed to zero loses its minus
    // sign.
    const Case cases[] = {
        { "12.500 ms", "12.5 ms" },   { "3.00 dB", "3 dB" },
        { "-0.0 dB", "0 dB" },        { "-0.00 dB", "0 dB" },
        { "250 Hz", "250 Hz" },       { "0.500 %", "0.5 %" },
        { "100.0", "100" },           { "4.00:1", "4:1" },
        { "1000", "1000" },           { "MAX", "MAX" },
        { "-3.50 dB", "-3.5 dB" },    { "+2.0 LIFT", "+2 LIFT" },
        { "10.05 kHz", "10.05 kHz" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vantor4::ui::trimTrailingZeros (c.text), juce::String (c.expected)) << c.text;
}

TEST_F (PrecisionKnobTest, DragExtentFollowsTheRangeOfSteppedParameters)
{
    FeelSpec stepped;
    stepped.snapGrid = 1.0;
    // The extents agree with 8 px per grid unit and a floor of 120: voices spans 19 units, giving
    // 152, taps spans 4, where 32 is raised to 120, and level spans 60, giving 480. Without a
    // grid, amount gets 240.
    EXPECT_EQ (make ("amount", FeelSpec())->getSlider().getMouseDragSensitivity(), 240);
    EXPECT_EQ (make ("voices", stepped, 4.0)->getSlider().getMouseDragSensitivity(), 152);
    EXPECT_EQ (make ("taps", stepped, 1.0)->getSlider().getMouseDragSensitivity(), 120);
    EXPECT_EQ (make ("level", decibelFeel())->getSlider().getMouseDragSensitivity(), 480);
}

TEST_F (PrecisionKnobTest, OwnDragIsVerticalOverTheExtentSnapsAndShiftIsFineWithoutSnap)
{
    auto amount = make ("amount", FeelSpec(), 0.0);
    drag (*amount, left, { { 200.0f, 0.0f } });
    EXPECT_FLOAT_EQ (value ("amount"), 0.0f) << "sideways movement changes nothing";
    drag (*amount, left, { { 0.0f, -120.0f }, { 0.0f, -120.0f } });
    EXPECT_NEAR (value ("amount"), 100.0f, 1e-3f) << "the full extent covers the range";
    drag (*amount, left, { { 0.0f, 600.0f } });
    EXPECT_NEAR (value ("amount"), 0.0f, 1e-3f);

    // 97 px of 480 is 12.125 dB: -5.875 snaps to -6; with Shift a tenth of it, unsnapped.
    auto level = make ("level", decibelFeel());
    drag (*level, left, { { 0.0f, -97.0f } });
    EXPECT_NEAR (value ("level"), -6.0f, 1e-4f);

    // Puts the level back to the first drag's start, so the two results can be compared.
    level->getSlider().setValue (-18.0, juce::sendNotificationSync);
    drag (*level, shiftLeft, { { 0.0f, -97.0f } });
    // A tenth of 12.125 dB, giving -16.7875: the result is not rounded to the fineStep of 0.1
    // either.
    EXPECT_NEAR (value ("level"), -18.0f + 1.2125f, 1e-3f);

    // Near 0 dB the detent pulls harder than the grid.
    level->getSlider().setValue (-3.0, juce::sendNotificationSync);
    // 22 px of 480 is 2.75 dB, which leads to -0.25: too far from 0 for the 0.15 grid window, but
    // within the 0.35 detent.
    drag (*level, left, { { 0.0f, -22.0f } });
    EXPECT_FLOAT_EQ (value ("level"), 0.0f);
}

TEST_F (PrecisionKnobTest, ResetClickSetsTheResetValueWithoutDraggingAndRightClickIsInert)
{
    auto level = make ("level", decibelFeel(), -18.0);
    level->getSlider().setValue (-40.0, juce::sendNotificationSync);
    // Made after setValue, so that the events hold only what the drags below cause.
    GestureRecorder recorder (*state.getParameter ("level"), clock);

    drag (*level, right, { { 0.0f, -50.0f } });
    EXPECT_FLOAT_EQ (value ("level"), -40.0f);
    EXPECT_TRUE (recorder.events.empty());

    // As a plain drag these 150 px would add 18.75 dB. The value staying at the reset, with a
    // single "value" event, shows that the moves after the press are ignored.
    drag (*level, ctrlLeft, { { 0.0f, -100.0f }, { 0.0f, -50.0f } });
    EXPECT_FLOAT_EQ (value ("level"), -18.0f);
    EXPECT_EQ (recorder.sequence(), "begin value end");
    EXPECT_FALSE (level->getSlider().isDragActive());
}

TEST_F (PrecisionKnobTest, HidingOrDisablingDuringADragEndsItsGesture)
{
    const std::function<void (PrecisionKnob&, juce::Component&)> stops[] = {
        [] (PrecisionKnob& k, juce::Component&) { k.setVisible (false); },
        [] (PrecisionKnob& k, juce::Component&) { k.setEnabled (false); },
        [] (PrecisionKnob&, juce::Component& parent) { parent.setEnabled (false); },
    };
    for (const auto& stop : stops)
    {
        // Declared before the knob, so the knob is destroyed first and leaves a living parent.
        juce::Component parent;
        auto level = make ("level", decibelFeel());
        parent.addAndMakeVisible (*level);
        GestureRecorder recorder (*state.getParameter ("level"), clock);

        // The tree outlives each pass, so the level climbs 5 dB a time, to -13, -8 and -3; only
        // the gesture counts matter here.
        drag (*level, left, { { 0.0f, -40.0f } }, false);
        ASSERT_EQ (recorder.count ("begin"), 1);
        stop (*level, parent);
        EXPECT_EQ (recorder.count ("end"), 1);
        EXPECT_FALSE (level->getSlider().isDragActive());
    }
}

TEST_F (PrecisionKnobTest, SliderAndReadoutEndEachOthersInteractions)
{
    auto level = make ("level", decibelFeel());
    int interactions = 0;
    level->onInteraction = [&] { ++interactions; };
    auto& slider = level->getSlider();
    auto& readout = *level->getReadout();
    GestureRecorder recorder (*state.getParameter ("level"), clock);

    // A wheel nudge opens a gesture; typing in the readout first ends it.
    slider.mouseWheelMove (makeMouseEvent (slider, { 60.0f, 60.0f }, {}, 1000), vantor4::test::notch (0.5f));
    EXPECT_EQ (recorder.sequence(), "begin value");
    readout.beginEditing();
    EXPECT_TRUE (readout.isEditing());
    EXPECT_EQ (recorder.count ("end"), 1);
    EXPECT_GE (interactions, 2);

    // Wheeling the slider while the readout is open cancels the typed entry.
    readout.getEditor().setText ("-3", false);
    slider.mouseWheelMove (makeMouseEvent (slider, { 60.0f, 60.0f }, {}, 2000), vantor4::test::notch (0.5f));
    EXPECT_FALSE (readout.isEditing());
    // Two wheel steps of 1 dB from -18. Had the typed -3 been committed, the level would have
    // ended elsewhere.
    EXPECT_NEAR (value ("level"), -16.0f, 1e-4f);
    // Closes the gesture the second wheel step left open, before the counter is cleared.
    level->endInteraction();

    // A key with Ctrl is neither the slider's nor a reason to settle anything.
    interactions = 0;
    // Returning false leaves the key unconsumed, so it can travel on to a parent component.
    EXPECT_FALSE (slider.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (interactions, 0);
}

TEST_F (PrecisionKnobTest, ReadoutRestsAsTheSlidersTextWithoutNeedlessZeros)
{
    auto amount = make ("amount", FeelSpec(), 0.0);
    // Set after the knob was built, so the readout has to ask the slider for its text when needed:
    // 0.5 becomes "0.500 %", then "0.5 %".
    amount->getSlider().textFromValueFunction = [] (double v) { return juce::String (v, 3) + " %"; };
    auto* readout = amount->getReadout();
    ASSERT_NE (readout, nullptr);
    EXPECT_EQ (readout->idleText (0.5f), "0.5 %");
    EXPECT_EQ (readout->idleText (100.0f), "100 %");
    EXPECT_EQ (amount->getSlider().getProperties()["testPrecision"], juce::var (true));
    EXPECT_EQ (amount->getSlider().getProperties()["testRow"], juce::var (false));
}

TEST (PrecisionKnobLayout, StackedAndRowLayouts)
{
    const auto stacked = PrecisionKnob::layoutFor (112, 110, 1.0f, 0, false);
    EXPECT_EQ (stacked.caption, juce::Rectangle<int> (0, 0, 112, 18));
    EXPECT_EQ (stacked.readout, juce::Rectangle<int> (7, 82, 98, 28));
    // The dial takes what is left between the 18 px caption and the readout at 82, less a 5 px
    // gap: 82 - 5 - 18 = 59.
    EXPECT_EQ (stacked.dial, juce::Rectangle<int> (0, 18, 112, 59));

    // A row knob: caption column 49 px, or 84 px for the wide caption; a 36 px dial.
    const auto row = PrecisionKnob::layoutFor (240, 38, 1.0f, 1, false);
    EXPECT_EQ (row.caption, juce::Rectangle<int> (0, 0, 49, 38));
    EXPECT_EQ (row.dial, juce::Rectangle<int> (49, 1, 36, 36));
    // Starts 5 px after the dial's right edge at 85 and runs to the full width of 240; its 28 px
    // are centred in 38.
    EXPECT_EQ (row.readout, juce::Rectangle<int> (90, 5, 150, 28));
    EXPECT_EQ (PrecisionKnob::layoutFor (240, 38, 1.0f, 1, true).caption.getWidth(), 84);
    // The caption column grows with the scale: 84 * 1.35 is 113.4, given as 113 whole pixels.
    EXPECT_EQ (PrecisionKnob::layoutFor (240, 38, 1.35f, 1, true).caption.getWidth(), 113);
}

TEST_F (PrecisionKnobTest, ButtonAttachmentShowsTheValueAtOnceOrNothingWithoutTheParameter)
{
    juce::TextButton button ("X");
    // Starts on, so that both the untouched state and the later switch to off can be seen.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (vantor4::ui::makeButtonAttachment (state, "noSuchSwitch", button), nullptr);
    EXPECT_TRUE (button.getToggleState());

    // The button is on from a plain value of 0.5 up: amount 0 reads off, taps 1 on.
    auto off = vantor4::ui::makeButtonAttachment (state, "amount", button);
    ASSERT_NE (off, nullptr);
    EXPECT_FALSE (button.getToggleState());

    juce::TextButton other ("Y");
    auto on = vantor4::ui::makeButtonAttachment (state, "taps", other);
    ASSERT_NE (on, nullptr);
    // Taps at 1 in a range of 0 to 4 is 0.25 when normalised, so reading on proves that the plain
    // value is compared with 0.5.
    EXPECT_TRUE (other.getToggleState());
}
