/*
 * Drives the knob, buttons, chip strip and VU meter directly, without a window or message loop:
 * mouse and key handlers are called by hand and paintOnce forces a paint. Time comes in through
 * the strip's clock and the VU's tick, so holds and easing run at the test's pace. The chip tests
 * write slot states and frequencies into a processor that runs no audio, then poll the strip so
 * that it takes them in. The last strip test compares the strip's own paint byte for byte with
 * paintLayered, which draws everything in order.
 */
#include "products/marrish/MarrishAudioProcessor.h"
#include "products/marrish/ui/ChipStripComponent.h"
#include "products/marrish/ui/HwButtons.h"
#include "products/marrish/ui/HwKnobComponent.h"
#include "products/marrish/ui/HwVuComponent.h"
#include "products/marrish/ui/MarrishArt.h"
#include "shared/ui/GlassFonts.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

using namespace marrish::hw;

namespace
{
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    return talvane::test::mouseEvent (c, at, mods, { juce::Time::currentTimeMillis() });
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

void paintOnce (juce::Component& c)
{
    // An image needs at least one pixel each way, so a component without a size still gets a valid
    // target. The picture is thrown away: callers want the side effects of the paint, such as
    // decodes and face builds, or only that it runs.
    juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
}

// Counts the begin and end of host gestures on one parameter.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    // Listens from construction to destruction, so the parameter has to outlive the counter.
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};
} // namespace

TEST (MarrishKnob, FramesFollowTheLinearPositionOfTheValue)
{
    // The hero knob's frames run from 0 to 90 and the small one's from 0 to 60, so the same half
    // turn is frame 45 on one and 30 on the other.
    HwKnobComponent hero (true), small (false);
    hero.setRange (0.0, 1.0, 0.0001);
    hero.setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (hero.currentFrame(), 0);
    hero.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (hero.currentFrame(), 90);

    small.setRange (0.0, 1.0, 0.0001);
    small.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (small.currentFrame(), 30);

    // A skewed range still shows the linear position: 350 of 100..500 is 62.5 %, 37.5 frames, rounded up.
    small.setNormalisableRange ({ 100.0, 500.0, 0.1, 0.5 });
    // With the skew of 0.5 the normalised position would be sqrt (0.625) = 0.79, about frame 47,
    // so 38 proves that the picture ignores the skew.
    small.setValue (350.0, juce::dontSendNotification);
    EXPECT_EQ (small.currentFrame(), 38);

    const auto feel = semitoneFeel (350.0f);
    EXPECT_EQ (feel.mode, vantor4::ui::FeelSpec::logRatio);
    // In logRatio mode a step is a factor, not a difference: one semitone is 2^(1/12), and the
    // fine step is a tenth of that in pitch. The argument only sets the reset value; the reference
    // stays at 440.
    EXPECT_DOUBLE_EQ (feel.step, std::pow (2.0, 1.0 / 12.0));
    EXPECT_DOUBLE_EQ (feel.fineStep, std::pow (2.0, 1.0 / 120.0));
    EXPECT_DOUBLE_EQ (feel.reference, 440.0);
    EXPECT_DOUBLE_EQ (feel.resetValue, 350.0);
}

TEST (MarrishKnob, TheFrameCacheKeepsTheLast24LargeFrames)
{
    HwKnobComponent knob (true);
    knob.setBounds (0, 0, 120, 120);
    // Range 0 to 90 in steps of 1 makes the value equal to the frame number, so each loop below
    // picks its frames by value.
    knob.setRange (0.0, 90.0, 1.0);
    for (int f = 0; f <= 24; ++f) // 25 different frames
    {
        knob.setValue (f, juce::dontSendNotification);
        paintOnce (knob);
    }
    // The decode count belongs to the art code and not to this knob, so the test compares
    // differences from here on and never an absolute count.
    const int decodes = marrish::art::heroDecodes();
    for (int f = 1; f <= 24; ++f) // still cached
    {
        knob.setValue (f, juce::dontSendNotification);
        paintOnce (knob);
    }
    EXPECT_EQ (marrish::art::heroDecodes(), decodes) << "cached frames decode nothing";
    knob.setValue (0, juce::dontSendNotification); // the least recently painted, evicted
    paintOnce (knob);
    EXPECT_EQ (marrish::art::heroDecodes(), decodes + 1);
}

TEST (MarrishKnob, RightClickIsInertAndAnInterruptedDragCloses)
{
    HwKnobComponent knob (false);
    knob.setBounds (0, 0, 120, 120);
    knob.setRange (0.0, 1.0, 0.0001);
    knob.setValue (0.4, juce::dontSendNotification);
    knob.setFeel (vantor4::ui::FeelSpec{});
    int starts = 0, ends = 0;
    knob.onDragStart = [&] { ++starts; };
    knob.onDragEnd = [&] { ++ends; };

    // All four handlers get the right button, as a double click or a drag that missed the check
    // would still move the value or open a gesture.
    knob.mouseDown (mouseAt (knob, { 60, 60 }, right));
    knob.mouseDrag (mouseAt (knob, { 60, 0 }, right));
    knob.mouseUp (mouseAt (knob, { 60, 0 }, right));
    knob.mouseDoubleClick (mouseAt (knob, { 60, 0 }, right));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.4);
    EXPECT_EQ (starts, 0);

    knob.mouseDown (mouseAt (knob, { 60, 60 }, left));
    knob.mouseDrag (mouseAt (knob, { 60, 30 }, left));
    EXPECT_GT (knob.getValue(), 0.4);
    // No mouseUp has come, so this is the only thing that can end the drag; without it the host
    // would be left with an open gesture.
    knob.focusLost (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1) << "focus leaving closes the gesture";
    EXPECT_FALSE (knob.keyboardFocusVisible);

    // A key nudge shows the ring and sends the value text.
    juce::String shown;
    knob.onValueText = [&] (const juce::String& text) { shown = text; };
    EXPECT_TRUE (knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (knob.keyboardFocusVisible);
    EXPECT_TRUE (shown.isNotEmpty());
    // The callbacks refer to locals declared after the knob, which are destroyed before it.
    // Anything the nudge left open is closed here, while they still exist.
    knob.cancelDrag();
}

TEST (MarrishButtons, PlateAndLeverPictures)
{
    EXPECT_TRUE (HwPlateButton::isWide (300, 60));
    EXPECT_FALSE (HwPlateButton::isWide (100, 60));
    EXPECT_STREQ (HwPlateButton::imageName (true, false, false), "button_presets_up_png");
    EXPECT_STREQ (HwPlateButton::imageName (true, false, true), "button_presets_down_png");
    EXPECT_STREQ (HwPlateButton::imageName (false, false, false), "button_solo_up_png");
    // On the narrow plate the second flag wins over the third: both set gives the down picture,
    // the third alone the lit one. The wide plate has no lit picture and shows down for the third
    // flag.
    EXPECT_STREQ (HwPlateButton::imageName (false, true, true), "button_solo_down_png");
    EXPECT_STREQ (HwPlateButton::imageName (false, false, true), "button_solo_lit_png");
    EXPECT_STREQ (HwToggleComponent::imageName (true), "toggle_up_png");

    // The narrow plate's caption box lands inside the button, centred.
    const auto caption = HwPlateButton::captionBox (60, 34);
    EXPECT_NEAR (caption.getCentreX(), 30.0f, 0.5f);
    EXPECT_GT (caption.getY(), 0.0f);
    EXPECT_LT (caption.getBottom(), 34.0f);
    EXPECT_GT (caption.getCentreY(), 17.0f) << "the caption sits on the plate's lower half";

    HwToggleComponent lever;
    lever.setBounds (0, 0, 40, 64);
    lever.setToggleState (true, juce::dontSendNotification);
    // A press alone must not flip the state. No mouseUp follows, so the paint below also runs with
    // the lever held.
    lever.mouseDown (mouseAt (lever, { 20, 30 }, left));
    EXPECT_TRUE (lever.getToggleState()) << "on while held";
    paintOnce (lever);
}

TEST (MarrishChips, TextsHoldAndMuting)
{
    MarrishAudioProcessor processor;
    ChipStripComponent strip (processor.parameters, processor.slotFrequencyHz, processor.slotState);
    strip.setBounds (0, 0, 500, 40);
    // The strip reads the time through a lambda that refers to this variable, so adding to it
    // moves the strip's clock forward with no waiting.
    juce::uint32 now = 100000;
    strip.clock = [&] { return now; };

    EXPECT_EQ (strip.lookOf (0, now).text, "READY");
    // The escaped bytes are an em dash in UTF-8. An idle chip among the first three says READY,
    // while the last three show the dash.
    EXPECT_EQ (strip.lookOf (3, now).text, juce::String::fromUTF8 ("\xe2\x80\x94"));
    EXPECT_EQ (strip.lookOf (5, now).text, juce::String::fromUTF8 ("\xe2\x80\x94"));

    processor.slotState[0] = 2;
    processor.slotFrequencyHz[0] = 27.5f;
    processor.slotState[1] = 2;
    processor.slotFrequencyHz[1] = 120.0f;
    // poll reports whether anything visible changed and remembers what it saw, so the second call
    // with the same slots and time returns false.
    EXPECT_TRUE (strip.poll (now));
    EXPECT_FALSE (strip.poll (now)) << "nothing changed, no repaint";
    auto look = strip.lookOf (0, now);
    EXPECT_EQ (look.text, "27.5 Hz");
    EXPECT_TRUE (look.amber);
    EXPECT_EQ (strip.lookOf (1, now).text, "120 Hz");

    processor.slotState[0] = 0;
    // The last poll that saw the slot sounding was at 100000. At 101000 the chip still holds its
    // frequency, dimmed; at 101700 the hold is over and the text falls back to READY.
    now += 1000;
    strip.poll (now);
    look = strip.lookOf (0, now);
    EXPECT_EQ (look.text, "27.5 Hz");
    EXPECT_FLOAT_EQ (look.alpha, 0.45f) << "dimmed while held";
    now += 700;
    EXPECT_TRUE (strip.poll (now));
    EXPECT_EQ (strip.lookOf (0, now).text, "READY");

    // A press on chip 1 dragged to chip 2 toggles nothing; chips 4 to 6 never toggle.
    auto* chip1 = processor.parameters.getParameter ("chip1On");
    auto* chip2 = processor.parameters.getParameter ("chip2On");
    const auto centreOf = [&] (int i) { return strip.chipBounds (i).getCentre(); };
    strip.mouseDown (mouseAt (strip, centreOf (0), left));
    strip.mouseDrag (mouseAt (strip, centreOf (1), left));
    strip.mouseUp (mouseAt (strip, centreOf (1), left));
    EXPECT_EQ (chip1->getValue(), 1.0f);
    EXPECT_EQ (chip2->getValue(), 1.0f);
    // Index 4 is the fifth chip: the hit test answers -1 there although the chip is drawn, which
    // keeps clicks from toggling it.
    EXPECT_EQ (strip.chipAt (centreOf (4)), -1);

    strip.mouseDown (mouseAt (strip, centreOf (1), left));
    strip.mouseUp (mouseAt (strip, centreOf (1), left));
    EXPECT_EQ (chip2->getValue(), 0.0f);
    // Slot 1 still has state 2 and 120 Hz, so this also shows that muting takes precedence over a
    // sounding frequency.
    EXPECT_EQ (strip.lookOf (1, now).text, "MUTE");

    // Left from chip 1 wraps to chip 3; Space toggles it in one gesture.
    strip.focusedChip = 0;
    EXPECT_TRUE (strip.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (strip.focusedChip, 2);
    auto* chip3 = processor.parameters.getParameter ("chip3On");
    // Attached only now, so the counts belong to the Space key alone. A toggle without its begin
    // and end would not reach the host as one finished edit.
    GestureCount gestures (*chip3);
    EXPECT_TRUE (strip.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (chip3->getValue(), 0.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    // Returning false lets JUCE offer the key to the parent component, so the strip must refuse
    // keys it has no use for, including an arrow with a modifier.
    EXPECT_FALSE (strip.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (strip.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0)));
    paintOnce (strip);
}

namespace
{
// The strip as layered chip by chip: body, then each chip's well and look in turn.
void paintLayered (juce::Graphics& g, ChipStripComponent& strip, juce::uint32 now)
{
    const float W = (float)strip.getWidth(), H = (float)strip.getHeight();
    // u is the width of a chip and c its height. At 500 by 40 that is (500 - 14) / 6 = 81 and 40 -
    // 10 = 30, which makes the frequency font 0.52 * 30 = 15.6 high.
    const float u = (W - 14.0f) / 6.0f, c = H - 10.0f;
    g.setColour (juce::Colour (0xff0f1012));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 4.0f);
    drawInsetWell (g, { 0.0f, 0.0f, W, H }, 4.0f, 1.0f);
    for (int i = 0; i < 6; ++i)
    {
        const auto r = strip.chipBounds (i);
        g.setColour (juce::Colour (0xff050607));
        g.fillRoundedRectangle (r, 2.0f);
        drawInsetWell (g, r, 2.0f, 0.8f);
        const auto look = strip.lookOf (i, now);
        if (look.amber)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x38ffb36b), r.getCentreX(), 5.0f + c - 2.0f,
                                                     juce::Colour (0x0dffb36b), r.getCentreX(), 5.0f, false));
            g.fillRoundedRectangle (r, 2.0f);
        }
        // The two hex colours have no alpha byte and would be fully transparent by themselves;
        // withAlpha makes them visible and carries the dimming of a held chip.
        g.setColour (juce::Colour (look.frequency ? 0xffc98f : 0xab9b85).withAlpha (look.alpha));
        g.setFont (look.frequency ? vantor4::glass::makeFont (0.52f * c, true)
                                  : vantor4::glass::makeFont (std::max (0.4f * c, 9.5f), false));
        g.drawText (look.text, r, juce::Justification::centred, true);
        // The cast selects the overload that takes 0 to 255: 153 is an alpha of 0.6. Border and
        // highlight come after the text, so they lie over it where they meet.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)153));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)31));
        g.fillRect (juce::Rectangle<float> (r.getX() + 2.0f, 5.0f + c, u - 8.0f, 1.0f));
    }
}

// A window-sized RGB picture of textured pixels with the strip drawn at `at`.
juce::Image stripInWindow (ChipStripComponent& strip, juce::Point<int> at, juce::uint32 now, bool layered)
{
    juce::Image window (juce::Image::RGB, 800, 100, false, juce::SoftwareImageType());
    // The fixed seed gives each call the same background. Where the strip is partly transparent
    // the background shows through, so a wrong blend at the rounded corners changes the bytes.
    juce::Random random (7);
    for (int y = 0; y < window.getHeight(); ++y)
        for (int x = 0; x < window.getWidth(); ++x)
            window.setPixelAt (x, y, juce::Colour (random.nextInt()).withAlpha ((juce::uint8)255));
    juce::Graphics g (window);
    // Origin and clip are set as JUCE sets them for a child component, so paint can work in the
    // strip's own coordinates.
    g.setOrigin (at);
    g.reduceClipRegion (strip.getLocalBounds());
    if (layered)
        paintLayered (g, strip, now);
    else
        strip.paint (g);
    return window;
}
} // namespace

TEST (MarrishChips, KeptWellsGiveThePixelsOfTheLayeredStrip)
{
    MarrishAudioProcessor processor;
    ChipStripComponent strip (processor.parameters, processor.slotFrequencyHz, processor.slotState);
    juce::uint32 now = 100000;
    strip.clock = [&] { return now; };
    processor.slotState[0] = 2; // sounding: amber and its frequency
    processor.slotFrequencyHz[0] = 41.2f;
    processor.slotState[1] = 2;
    processor.slotFrequencyHz[1] = 87.3f;
    strip.poll (now);
    // The poll above had to see slot 1 sounding first; without it there would be no frequency to
    // hold when the state drops to 0.
    processor.slotState[1] = 0; // held: its frequency dimmed
    now += 500;
    strip.poll (now);
    processor.parameters.getParameter ("chip3On")->setValueNotifyingHost (0.0f); // muted

    struct Case
    {
        juce::Rectangle<int> bounds; // the size and a place off whole-chip steps
    };
    // Widths 500, 750 and 619 give chips 81, 122.67 and 100.83 wide, so both whole and fractional
    // chip edges are compared.
    const Case cases[] = { { { 3, 7, 500, 40 } }, { { 21, 13, 750, 60 } }, { { 0, 0, 619, 49 } } };
    for (const auto& c : cases)
    {
        strip.setBounds (c.bounds);
        const auto layered = stripInWindow (strip, c.bounds.getPosition(), now, true);
        // Both the paint that draws the wells afresh and the one that uses the kept copy must
        // match. Three sizes with one copy each make the 3 expected below.
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_TRUE (talvane::test::sameBytes (stripInWindow (strip, c.bounds.getPosition(), now, false), layered))
                << c.bounds.toString() << " pass " << pass;
    }
    EXPECT_EQ (strip.keptWells().copiesMade(), 3) << "the second paint at each size copies the wells";
}

TEST (MarrishVu, TheNeedleEasesToItsPosition)
{
    std::atomic<float> level{ 1.0f };
    // The meter works on the level it is given by reference, so level has to be declared first and
    // outlive it.
    HwVuComponent vu (level);
    vu.setBounds (0, 0, 220, 112);
    EXPECT_FLOAT_EQ (HwVuComponent::targetFor (0.0f), 0.0f);
    // The scale is not linear: level 1.0 already lands at 23 / 26 = 0.8846, and 2.0 is clamped to
    // the full position.
    EXPECT_NEAR (HwVuComponent::targetFor (1.0f), 23.0f / 26.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (HwVuComponent::targetFor (2.0f), 1.0f);

    // 300 ticks leave the needle settled within 0.0001 of its target. One tick towards 0 then
    // takes it from 0.8846 to about 0.796.
    for (int i = 0; i < 300; ++i)
        vu.tick();
    EXPECT_NEAR (vu.needle, 0.8846f, 0.0001f);

    level = 0.0f;
    const float before = vu.needle;
    vu.tick();
    EXPECT_NEAR (vu.needle, before * 0.9f, 1.0e-6f) << "a tenth of the way back each tick";

    paintOnce (vu);
    paintOnce (vu);
    EXPECT_EQ (vu.faceBuilds, 1) << "the face is painted once per size";
    vu.setBounds (0, 0, 240, 120);
    paintOnce (vu);
    EXPECT_EQ (vu.faceBuilds, 2);
}
