/*
 * Sends made-up mouse, wheel and key events straight to the choice controls and checks the
 * parameter value, the selected index and how many gestures the host saw. The fixture cases place
 * a control on a face 1280 wide, where one design pixel is one component pixel, and subtract the
 * position of layoutBounds to turn a design point into a local one. The heat meter needs no
 * processor: its time passes through the milliseconds given to advance(). The dial, the tabs and
 * the selector share a rule, that a wheel event worth several steps moves one choice.
 */
#include "products/vesk/ui/obj/HeatMeter.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/WordControls.h"
#include "products/vesk/ui/type/Faces.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The index dial, heat meter, word rows and slide selector.

namespace vesk::ui::obj
{
using controls_test::ControlsFixture;

namespace choice_controls_test
{
IndexDial::Spec driveType()
{
    IndexDial::Spec s;
    s.id = "drvType";
    s.label = "Type";
    s.tip = "Drive type. Click a word, or turn the dial.";
    s.dialRect = { 100, 100, 48, 48 };
    for (int i = 0; i < 6; ++i)
    {
        s.wordRects.push_back ({ 170, 90 + 12 * i, 40, 12 });
        s.angles.push_back (-100.0f + 40.0f * (float)i);
    }
    s.tickInner = 28.0f;
    s.tickOuter = 32.0f;
    return s;
}

// Makes one event with a larger delta, not n events: notches (3) passes 1.26.
juce::MouseWheelDetails notches (int n)
{
    return talvane::test::wheelNotch (0.42f * (float)n);
}
} // namespace choice_controls_test

TEST_F (ControlsFixture, IndexDialDragStepsEvery24DesignPixels)
{
    IndexDial dial (tree(), choice_controls_test::driveType());
    place (dial);
    const auto centre = juce::Point<float> (124.0f, 124.0f) - dial.layoutBounds.getPosition().toFloat();
    ASSERT_TRUE (dial.hitTest ((int)centre.x, (int)centre.y));

    struct Case
    {
        float dx, dy;
        int expected;
    };
    // Travel is right plus up, in steps of 24: 23 falls short, 24 right and 24 down cancel out, 48
    // up is two steps, and 500 would be 20 steps but stops at the last choice, 5.
    const Case cases[] = {
        { 23.0f, 0.0f, 0 }, { 24.0f, 0.0f, 1 }, { 24.0f, 24.0f, 0 }, { 0.0f, -48.0f, 2 }, { 500.0f, 0.0f, 5 }
    };
    for (const auto& c : cases)
    {
        set ("drvType", 0.0f);
        const auto before = counts ("drvType");
        dial.mouseDown (controls_test::press (dial, centre));
        EXPECT_EQ (counts ("drvType").begins, before.begins); // a press on the dial writes nothing
        dial.mouseDrag (controls_test::dragTo (dial, centre, centre.translated (c.dx, c.dy)));
        dial.mouseUp (controls_test::release (dial, centre, centre.translated (c.dx, c.dy)));
        EXPECT_EQ (dial.getIndex(), c.expected) << c.dx << ", " << c.dy;
        // The whole drag is one gesture, even over five choices, and a drag that changes nothing
        // opens none.
        EXPECT_EQ (counts ("drvType").begins - before.begins, c.expected == 0 ? 0 : 1);
        EXPECT_EQ (counts ("drvType").begins, counts ("drvType").ends);
    }
}

TEST_F (ControlsFixture, IndexDialWordsWheelAndKeys)
{
    IndexDial dial (tree(), choice_controls_test::driveType());
    place (dial);
    const auto origin = dial.layoutBounds.getPosition();
    // 10 design px left of the third word still selects it.
    const juce::Point<float> nearWord (161.0f - (float)origin.x, 120.0f - (float)origin.y);
    // The third word's rectangle starts at (170, 114) and is 12 high, so y 120 runs through its
    // middle while x 161 lies outside it.
    dial.mouseDown (controls_test::press (dial, nearWord));
    dial.mouseUp (controls_test::release (dial, nearWord, nearWord));
    EXPECT_EQ (get ("drvType"), 2.0f);
    EXPECT_EQ (counts ("drvType").begins, 1);

    // A wheel event worth three steps moves one choice.
    dial.mouseWheelMove (talvane::test::mouseEvent (dial, nearWord, {}, { 7000 }), choice_controls_test::notches (3));
    EXPECT_EQ (get ("drvType"), 3.0f);

    // At either end an arrow key is still consumed, so it does not travel on to a parent, but the
    // value stays and no gesture is opened. A key the dial does not use returns false.
    set ("drvType", 5.0f);
    EXPECT_TRUE (dial.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (get ("drvType"), 5.0f);
    set ("drvType", 0.0f);
    const auto before = counts ("drvType");
    EXPECT_TRUE (dial.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (counts ("drvType").begins, before.begins);
    EXPECT_FALSE (dial.keyPressed (juce::KeyPress ('x')));
}

TEST_F (ControlsFixture, ChoiceControlsWithoutTheirParameterAreDisabled)
{
    // Just the id is wrong. The control is built all the same, stays disabled at index 0 and still
    // consumes arrow keys.
    auto spec = choice_controls_test::driveType();
    spec.id = "noSuchChoice";
    IndexDial dial (tree(), spec);
    EXPECT_FALSE (dial.isEnabled());
    EXPECT_TRUE (dial.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (dial.getIndex(), 0);

    SlideSelector selector (tree(), { "noSuchChoice", {}, { "A", "B" }, { 0, 20, 100, 14 }, {} });
    EXPECT_FALSE (selector.isEnabled());
    EXPECT_TRUE (selector.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (selector.getSelected(), 0);
}

TEST (VeskHeatMeter, BallisticsHoldAndFall)
{
    // The meter covers -48 to 6 dB. setLevels() takes a mode and one level for each of two rows;
    // mode 2 runs the ballistics below and mode 1 does not.
    HeatMeter meter ({ { 100, 100, 212, 40 }, {}, {}, {}, -48.0f, 6.0f, {} });
    meter.setLevels (2, -6.0f, -6.0f);
    // 10 ms is one time constant, starting from -120: 1 - 1/e = 0.6321 of the 114 dB up to -6
    // gives about -47.9.
    meter.advance (10.0f);
    // A rising level reaches 63 % of a step in 10 ms.
    EXPECT_NEAR (meter.row (0).shown, -120.0f + 0.6321f * (114.0f), 0.05f);
    for (int i = 0; i < 100; ++i)
        meter.advance (10.0f);
    EXPECT_NEAR (meter.row (0).shown, -6.0f, 0.01f);

    // A drop: the level falls with 300 ms, the peak holds 1.5 s, then falls 12 dB/s.
    meter.setLevels (2, -30.0f, -6.0f);
    // The same curve with a 300 ms constant: 0.6321 of the 24 dB drop brings the level to about
    // -21.2.
    meter.advance (300.0f);
    EXPECT_NEAR (meter.row (0).shown, -6.0f - 0.6321f * 24.0f, 0.05f);
    EXPECT_NEAR (meter.row (0).peak, -6.0f, 0.01f);
    meter.advance (1199.0f); // 1499 ms held
    EXPECT_NEAR (meter.row (0).peak, -6.0f, 0.01f);
    // The step that crosses the 1.5 s hold falls for its full 2 ms at 0.012 dB a millisecond, not
    // just for the 1 ms past the hold.
    meter.advance (2.0f); // 1501 ms: 2 ms of fall
    EXPECT_NEAR (meter.row (0).peak, -6.024f, 0.001f);
    meter.advance (100.0f);
    EXPECT_NEAR (meter.row (0).peak, -7.224f, 0.001f);

    // Targets are clamped to maxDb + 6 before the ballistics.
    meter.setLevels (2, 40.0f, 40.0f);
    // The level settles at 6 + 6 = 12, yet position() stops at maxDb, so 40 dB and 6 dB land on
    // the same pixel.
    for (int i = 0; i < 100; ++i)
        meter.advance (10.0f);
    EXPECT_NEAR (meter.row (1).shown, 12.0f, 0.01f);
    EXPECT_EQ (meter.position (40.0f), meter.position (6.0f));

    // Leaving live mode snaps both rows to the new targets.
    meter.setLevels (1, -20.0f, -10.0f);
    EXPECT_EQ (meter.row (0).shown, -20.0f);
    EXPECT_EQ (meter.row (1).peak, -10.0f);
    EXPECT_TRUE (meter.advance (16.7f));  // dirty: one repaint
    EXPECT_FALSE (meter.advance (16.7f)); // a steady level costs nothing
}

TEST (VeskHeatMeter, ScaleTexts)
{
    EXPECT_EQ (HeatMeter::markText (0.0f), "0");
    // The minus expected here is not an ASCII hyphen, so the string has to be built from UTF-8
    // bytes.
    EXPECT_EQ (HeatMeter::markText (-12.0f), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + "12");
    EXPECT_EQ (HeatMeter::markText (6.0f), "+6");
    HeatMeter meter ({ { 100, 100, 212, 40 }, {}, {}, {}, -48.0f, 6.0f, {} });
    // Positions are local to the meter's rectangle and keep 6 pixels free at each end, so 54 dB
    // span 200 of the 212 pixels.
    EXPECT_EQ (meter.position (-48.0f), 6.0f);
    EXPECT_EQ (meter.position (6.0f), 206.0f);
}

TEST_F (ControlsFixture, WordTabsAndEffectWords)
{
    WordTabs tabs ({ "Shape", "Heat", "Clip" }, { 100, 100, 150, 16 }, "View");
    place (tabs);
    EXPECT_EQ (tabs.layoutBounds, juce::Rectangle<int> (100, 99, 150, 27));
    std::vector<int> selected;
    tabs.onSelect = [&] (int i) { selected.push_back (i); };
    tabs.mouseDown (controls_test::press (tabs, { 60.0f, 8.0f }));
    EXPECT_EQ (tabs.getSelected(), 1);
    tabs.mouseDown (controls_test::press (tabs, { 10.0f, 8.0f }));
    EXPECT_EQ (tabs.getSelected(), 0);
    // A wheel event worth several steps moves one word.
    tabs.mouseWheelMove (talvane::test::mouseEvent (tabs, { 60.0f, 8.0f }, {}, { 9000 }),
                         choice_controls_test::notches (3));
    EXPECT_EQ (tabs.getSelected(), 1);
    EXPECT_TRUE (tabs.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (tabs.keyPressed (juce::KeyPress (juce::KeyPress::rightKey))); // at the end: consumed, no call
    EXPECT_FALSE (tabs.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    // One call for each real change: two presses, the wheel and the first right arrow. The second
    // right arrow and the up key add nothing.
    EXPECT_EQ (selected, (std::vector<int>{ 1, 0, 1, 2 }));

    WordTabs empty ({}, { 100, 100, 150, 16 }, {});
    EXPECT_TRUE (empty.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (empty.getSelected(), 0);

    EffectWords effects ({ "EQ", "Comp", "Sat" }, { 100, 200, 300, 16 }, "Effects");
    place (effects);
    // Words keep their widths; a press in a gap goes to the nearer word's cell.
    const auto font = type::regularFont (13.0f);
    const float w0 = font.getStringWidthFloat ("EQ");
    // What the three words leave of the 300 pixels is shared by the two gaps. A point 0.4 into the
    // first gap still belongs to "EQ", one at 0.6 to "Comp".
    const float gap = (300.0f - w0 - font.getStringWidthFloat ("Comp") - font.getStringWidthFloat ("Sat")) / 2.0f;
    EXPECT_EQ (effects.indexAt (w0 + 0.4f * gap), 0);
    EXPECT_EQ (effects.indexAt (w0 + 0.6f * gap), 1);
    EXPECT_EQ (effects.indexAt (-20.0f), 0);
    EXPECT_EQ (effects.indexAt (1000.0f), 2);

    EffectWords single ({ "Reverb" }, { 100, 200, 300, 16 }, {});
    place (single);
    EXPECT_FLOAT_EQ (single.cell (0).getWidth(), type::regularFont (13.0f).getStringWidthFloat ("Reverb"));
}

TEST_F (ControlsFixture, SlideSelectorSlidesOneGesturePerStep)
{
    SlideSelector selector (
        tree(),
        { "voiceMode", "Voice mode", { "Poly", "Mono", "Legato" }, { 648, 526, 192, 16 }, { 648, 504, 192, 14 } });
    place (selector);
    const auto origin = selector.layoutBounds.getPosition().toFloat();
    const auto onPoly = juce::Point<float> (660.0f, 534.0f) - origin;

    // A press on the word already selected starts a slide and leaves the value alone.
    selector.mouseDown (controls_test::press (selector, onPoly));
    EXPECT_TRUE (selector.isSliding());
    selector.mouseDrag (controls_test::dragTo (selector, onPoly, onPoly.translated (0.0f, 40.0f)));
    EXPECT_EQ (get ("voiceMode"), 0.0f); // vertical movement alone moves nothing
    // Travel is measured from the press, 24 pixels a word: 23 is too little, 48 gives the third
    // word, and 400 stops there.
    selector.mouseDrag (controls_test::dragTo (selector, onPoly, onPoly.translated (23.0f, 0.0f)));
    EXPECT_EQ (get ("voiceMode"), 0.0f);
    selector.mouseDrag (controls_test::dragTo (selector, onPoly, onPoly.translated (24.0f, 0.0f)));
    EXPECT_EQ (get ("voiceMode"), 1.0f);
    selector.mouseDrag (controls_test::dragTo (selector, onPoly, onPoly.translated (48.0f, 0.0f)));
    EXPECT_EQ (get ("voiceMode"), 2.0f);
    selector.mouseDrag (controls_test::dragTo (selector, onPoly, onPoly.translated (400.0f, 0.0f)));
    selector.mouseUp (controls_test::release (selector, onPoly, onPoly.translated (400.0f, 0.0f)));
    EXPECT_EQ (get ("voiceMode"), 2.0f);
    // Each step is its own gesture, 0 to 1 and 1 to 2, unlike the dial's single one; the drag past
    // the end adds none.
    EXPECT_EQ (counts ("voiceMode").begins, 2);
    EXPECT_EQ (counts ("voiceMode").ends, 2);

    // A press on another word writes it at once and slides nothing.
    selector.mouseDown (controls_test::press (selector, onPoly));
    EXPECT_FALSE (selector.isSliding());
    EXPECT_EQ (get ("voiceMode"), 0.0f);

    // The wheel moves one word per event; arrows are consumed at the ends.
    selector.mouseWheelMove (talvane::test::mouseEvent (selector, onPoly, {}, { 9000 }),
                             choice_controls_test::notches (3));
    EXPECT_EQ (get ("voiceMode"), 1.0f);
    set ("voiceMode", 0.0f);
    EXPECT_TRUE (selector.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (get ("voiceMode"), 0.0f);

    // Hovering counts only inside the hover band.
    const auto inBand = juce::Point<float> (780.0f, 510.0f) - origin;
    // The band spans y 504 to 518, above the words at 526. At x 780 the point is 132 into the 192
    // pixels, past two thirds, so it counts as the third word.
    selector.mouseMove (talvane::test::mouseEvent (selector, inBand, {}));
    EXPECT_EQ (selector.getHovered(), 2);
    selector.mouseMove (talvane::test::mouseEvent (selector, onPoly, {}));
    EXPECT_EQ (selector.getHovered(), -1);
}
} // namespace vesk::ui::obj
