/*
 * Feeds mouse, wheel and key events straight into the handlers of the small Fennock widgets and
 * checks what they report, print and lay out. The mode switch stands alone and answers through its
 * callback, while the knobs are bound to a real processor, so their effect is read back from the
 * parameter and its host gestures. No message loop runs, so a result has to be there when the
 * handler returns. The processor is declared before the knobs that use it and so outlives them.
 */
#include "FennockUiFixture.h"

#include "products/fennock/ui/widgets/FennockKnob.h"
#include "products/fennock/ui/widgets/MeterCells.h"
#include "products/fennock/ui/widgets/ModeSwitch.h"

using namespace fennock;
using namespace fennock::test;

TEST (FennockModeSwitch, AsksItsOwnerAndNeverChangesItself)
{
    widgets::ModeSwitch s;
    // The middle of 132 is 66, so x = 30 lies in the left half and x = 100 in the right one.
    s.setBounds (0, 0, 132, 24);
    std::vector<bool> asked;
    s.onChange = [&asked] (bool bus) { asked.push_back (bus); };
    const juce::Point<float> channelHalf{ 30.0f, 12.0f }, busHalf{ 100.0f, 12.0f };

    // Pressed on CHANNEL, released on BUS: nothing.
    s.mouseDown (press (s, channelHalf));
    s.mouseUp (press (s, busHalf));
    EXPECT_TRUE (asked.empty());

    // Pressed and released on BUS: asked once, mode unchanged until the owner sets it.
    s.mouseDown (press (s, busHalf));
    s.mouseUp (press (s, busHalf));
    ASSERT_EQ (asked, std::vector<bool> ({ true }));
    EXPECT_FALSE (s.isBusMode());

    // The right button never presses it.
    s.mouseDown (vantor4::test::makeMouseEvent (s, busHalf, juce::ModifierKeys::rightButtonModifier));
    // The release carries the left button, so it is the refused press that keeps this click from
    // counting.
    s.mouseUp (press (s, busHalf));
    EXPECT_EQ (asked.size(), 1u);

    s.setMode (true);
    asked.clear();
    struct Case
    {
        juce::KeyPress key;
        bool used;
        std::vector<bool> asks;
    };
    // The switch is on BUS by now, so the left arrow, space and return all ask for CHANNEL, which
    // is false. With Ctrl or Alt held the key is returned as unused and stays free for other
    // handlers.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::rightKey), true, {} }, // already BUS: consumed, no call
        { juce::KeyPress (juce::KeyPress::leftKey), true, { false } },
        { juce::KeyPress (juce::KeyPress::spaceKey), true, { false } },
        { juce::KeyPress (juce::KeyPress::returnKey), true, { false } },
        { juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, 0), false, {} },
        { juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::altModifier, 0), false, {} },
        { juce::KeyPress ('x'), false, {} },
    };
    for (const auto& c : cases)
    {
        asked.clear();
        EXPECT_EQ (s.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (asked, c.asks) << c.key.getTextDescription();
        // Nobody answers the request with setMode, so the mode holds and the next case starts from
        // BUS too.
        EXPECT_TRUE (s.isBusMode());
    }

    // Disabled, it takes nothing.
    s.setEnabled (false);
    asked.clear();
    // Still on BUS, an enabled switch would ask for CHANNEL on this key and on the click below.
    EXPECT_FALSE (s.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    s.mouseDown (press (s, channelHalf));
    s.mouseUp (press (s, channelHalf));
    EXPECT_TRUE (asked.empty());
}

TEST (FennockWidgets, LevelTextsShowMinusInfAtTheirFloors)
{
    struct Case
    {
        float db, floor;
        const char* text;
    };
    // The floor itself already reads -inf; above it one decimal is printed, so -3.04 becomes -3.0.
    // The caller passes the floor, hence the two different cut-offs.
    for (const auto& c :
         { Case{ -100.0f, -99.95f, "-inf" }, Case{ -99.95f, -99.95f, "-inf" }, Case{ -99.9f, -99.95f, "-99.9" },
           Case{ -3.04f, -99.95f, "-3.0" }, Case{ -110.0f, -110.0f, "-inf" }, Case{ -109.9f, -110.0f, "-109.9" } })
        EXPECT_EQ (widgets::levelText (c.db, c.floor), c.text) << c.db;

    // Levels below the scale are held at 0, and the top 24 dB take up 1 - 0.512 = 0.488 of it.
    EXPECT_FLOAT_EQ (widgets::meterPosition (-200.0f), 0.0f);
    EXPECT_FLOAT_EQ (widgets::meterPosition (0.0f), 1.0f);
    EXPECT_NEAR (widgets::meterPosition (-24.0f), 0.512f, 1e-4);
    // With scale 0 the readout block shrinks to 18 px.
    EXPECT_FLOAT_EQ (widgets::BusMeter::readoutHeight (400.0f, 0.0f), 18.0f);
}

namespace
{
// `desk` must stay above `bus`: members are initialised in order, and `bus` refers to a processor
// the desk owns.
struct KnobDesk
{
    Desk desk;
    FennockSummingAudioProcessor& bus = desk.add (1);

    static vantor4::ui::FeelSpec percentFeel()
    {
        vantor4::ui::FeelSpec f;
        f.mode = vantor4::ui::FeelSpec::offset;
        f.step = 5.0;
        f.fineStep = 1.0;
        return f;
    }
};
} // namespace

TEST (FennockExactKnob, TextsUnitsAndLayout)
{
    KnobDesk d;
    widgets::ExactKnob output (d.bus.parameters, "busout", "OUTPUT", 0.0, KnobDesk::percentFeel(), false);
    widgets::ExactKnob push (d.bus.parameters, "push", "PUSH", 0.0, KnobDesk::percentFeel(), false);
    EXPECT_EQ (output.getUnit(), "dB");
    EXPECT_EQ (push.getUnit(), "%");

    struct Case
    {
        float value;
        const char* unit;
        const char* text;
    };
    // Decibels get two decimals and percent one. A value that rounds to zero loses its minus sign,
    // so -0.004 dB reads 0.00 and not -0.00.
    for (const auto& c : { Case{ -3.5f, "dB", "-3.50 dB" }, Case{ 25.0f, "%", "25.0 %" },
                           Case{ -0.004f, "dB", "0.00 dB" }, Case{ 0.004f, "%", "0.0 %" } })
        EXPECT_EQ (widgets::ExactKnob::valueText (c.value, c.unit), c.text) << c.value;
    // A text without a number gives an empty result; the fallback of 99 would turn that into a
    // plain mismatch here.
    EXPECT_EQ (widgets::ExactKnob::parseValue ("-3.5 dB", "dB").value_or (99.0f), -3.5f);
    EXPECT_FALSE (widgets::ExactKnob::parseValue ("loud", "dB").has_value());

    // 200 wide, 168 tall: d = 1.2, caption 18, box 120 x 26 at the bottom, slider 124.
    output.setSize (200, 168);
    EXPECT_EQ (output.getCaptionArea(), juce::Rectangle<int> (0, 0, 200, 18));
    EXPECT_EQ (output.getEntry()->getBounds(), juce::Rectangle<int> (40, 142, 120, 26));
    // The slider takes the height that caption and box leave: 168 - 18 - 26 = 124.
    EXPECT_EQ (output.getSlider().getBounds(), juce::Rectangle<int> (0, 18, 200, 124));

    // The same layout at d = 1: the box is centred at (200 - 100) / 2 = 50 and ends at the bottom
    // edge, 78 + 22 = 100.
    output.setSize (200, 100);
    EXPECT_EQ (output.getCaptionArea().getHeight(), 15);
    EXPECT_EQ (output.getEntry()->getBounds(), juce::Rectangle<int> (50, 78, 100, 22));

    // The last argument puts the box beside the slider: no caption, a box of 72 x 24 at the right
    // edge, centred at (60 - 24) / 2 = 18, and 180 - 72 = 108 for the slider.
    widgets::ExactKnob mix (d.bus.parameters, "mix", "MIX", 100.0, KnobDesk::percentFeel(), true);
    mix.setSize (180, 60);
    EXPECT_TRUE (mix.getCaptionArea().isEmpty());
    EXPECT_EQ (mix.getEntry()->getBounds(), juce::Rectangle<int> (108, 18, 72, 24));
    EXPECT_EQ (mix.getSlider().getBounds(), juce::Rectangle<int> (0, 0, 108, 60));
}

TEST (FennockExactKnob, EqualWheelTimesMoveOnceAndFocusLossEndsADrag)
{
    KnobDesk d;
    widgets::ExactKnob push (d.bus.parameters, "push", "PUSH", 0.0, KnobDesk::percentFeel(), false);
    push.setSize (120, 140);
    auto& slider = push.getSlider();
    auto& parameter = *d.bus.parameters.getParameter ("push");
    vantor4::test::FakeClock clock;
    vantor4::test::GestureRecorder host (parameter, clock);

    const auto at = slider.getLocalBounds().getCentre().toFloat();
    // Sent twice with one time stamp, the event must count as a single notch; the later one at
    // 5100 is a new notch.
    const auto wheelEvent = vantor4::test::makeMouseEvent (slider, at, {}, 5000);
    slider.mouseWheelMove (wheelEvent, vantor4::test::notch (0.42f));
    slider.mouseWheelMove (wheelEvent, vantor4::test::notch (0.42f));
    EXPECT_FLOAT_EQ (valueOf (d.bus, "push"), 5.0f) << "one step of 5 % for two events of one time";
    slider.mouseWheelMove (vantor4::test::makeMouseEvent (slider, at, {}, 5100), vantor4::test::notch (0.42f));
    EXPECT_FLOAT_EQ (valueOf (d.bus, "push"), 10.0f);
    // Closes a gesture the wheel steps may have left open, so that begins and ends balance.
    push.cancelInteraction();
    EXPECT_EQ (host.count ("begin"), host.count ("end"));

    host.events.clear();
    slider.mouseDown (press (slider, at));
    slider.mouseDrag (press (slider, at.translated (0.0f, -40.0f)));
    ASSERT_EQ (host.count ("begin"), 1);
    EXPECT_EQ (host.count ("end"), 0);
    // No mouseUp follows the drag, so the end counted next can come from the focus loss alone.
    slider.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (host.count ("end"), 1) << "focus loss ends the drag and the host gesture";
    EXPECT_FALSE (slider.isDragActive());
}
