/*
 * Feeds mouse, wheel, key and focus events straight into LightField's handlers and checks the
 * parameter values together with the host gestures around them. An edit is expected to open a
 * gesture on the band's parameter, send its values and close it once, whether it ends by release,
 * settle, loss of focus, a space change or destruction of the view. HostLog counts begins, values
 * and ends on one parameter. Changes to space and decay show in the view after advanceFrame, so
 * tests call it once they have set them.
 */
#include "ContourTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using contourtest::Field;
using contourtest::HostLog;
using contourtest::mouseEvent;

namespace
{
const juce::ModifierKeys left{ juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys leftShift{ juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys leftCtrl{ juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

// A deltaY of 0.42 is one wheel notch to the view, 0.84 is two, and the sign gives the direction.
// isSmooth stays false, as for a stepped wheel and not a trackpad.
juce::MouseWheelDetails notch (float dy)
{
    juce::MouseWheelDetails d{};
    d.deltaX = 0.0f;
    d.deltaY = dy;
    d.isReversed = false;
    d.isSmooth = false;
    d.isInertial = false;
    return d;
}

// Reads the processor's parameter and not the view, so it shows what the host would see.
float bandValue (Field& f, int band)
{
    return f.processor.get ("decayBand" + juce::String (band));
}
} // namespace

TEST (ContourInteraction, ConstructionTakesTheBandValues)
{
    contourtest::ContourProcessor processor;
    processor.set ("decayBand4", 2.5f);
    contourtest::FakeEngine engine;
    LightField view (processor.apvts, engine.tap());

    EXPECT_FLOAT_EQ (view.nodePosition (4).y, view.yForRatio (2.5f));
    processor.set ("decayBand4", 0.5f);
    EXPECT_FLOAT_EQ (view.nodePosition (4).y, view.yForRatio (0.5f)); // attachment follows

    for (int j = 0; j < 6; ++j)
    {
        auto* e = view.entry (j);
        // ASSERT because the next lines dereference e; a band without a parameter has a null
        // entry.
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->getName(), "decayBand" + juce::String (j) + " exact ratio");
        EXPECT_EQ (e->getTitle(), juce::String::fromUTF8 (cavorn::ui::kDecayBands[j].label) + " exact value");
        EXPECT_FALSE (e->isVisible());
    }
}

TEST (ContourInteraction, ADragIsOneHostGestureAndFollowsThePointer)
{
    Field f;
    auto& v = *f.view;
    HostLog log (f.processor.parameter ("decayBand2"));

    const auto node = v.nodePosition (2);
    v.mouseDown (mouseEvent (v, node.translated (0.0f, 5.0f), left)); // grabbed 5 px below its centre
    EXPECT_EQ (v.selectedBand, 2);
    EXPECT_EQ (v.dragBand, 2);
    EXPECT_EQ (log.values, 0); // a plain press changes nothing

    // The grab offset of 5 px is kept: the pointer ends at -55 px, the node at -60. On the 500 px
    // plot an octave is 90 px, so the ratio becomes 2^(60 / 90), about 1.59.
    for (int i = 1; i <= 10; ++i)
        v.mouseDrag (mouseEvent (v, node.translated (0.0f, 5.0f - 6.0f * (float)i), left));

    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.ends, 0);
    EXPECT_EQ (log.values, 10);
    EXPECT_NEAR (bandValue (f, 2), v.ratioForY (node.y - 60.0f), 1e-4f);

    v.mouseUp (mouseEvent (v, node.translated (0.0f, -55.0f), {}));
    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.ends, 1);
    EXPECT_EQ (v.dragBand, -1);
    EXPECT_EQ (v.selectedBand, 2); // release keeps the selection

    // A second drag is a second gesture.
    v.mouseDown (mouseEvent (v, v.nodePosition (2), left));
    v.mouseDrag (mouseEvent (v, v.nodePosition (2).translated (0.0f, 10.0f), left));
    v.mouseUp (mouseEvent (v, {}, {}));
    EXPECT_EQ (log.begins, 2);
    EXPECT_EQ (log.ends, 2);
    // A maximum of 1 means that the two gestures followed each other without overlapping.
    EXPECT_EQ (log.maxOpen, 1);
}

TEST (ContourInteraction, DragStopsAtTheAxisEndsAndFineDragIsATenth)
{
    Field f;
    auto& v = *f.view;
    const auto node = v.nodePosition (1);

    v.mouseDown (mouseEvent (v, node, left));
    // Ratio 4 lies 0.36 * 500 = 180 px above ratio 1; the other 820 px are overshoot that has to
    // be dragged back first.
    v.mouseDrag (mouseEvent (v, node.translated (0.0f, -1000.0f), left));
    EXPECT_FLOAT_EQ (bandValue (f, 1), 4.0f);

    // Back down: nothing changes until the virtual pointer passes the limit again.
    HostLog log (f.processor.parameter ("decayBand1"));
    v.mouseDrag (mouseEvent (v, node.translated (0.0f, -900.0f), left));
    EXPECT_EQ (log.values, 0);
    v.mouseDrag (mouseEvent (v, node.translated (0.0f, -0.36f * 500.0f), left)); // 2 octaves above ratio 1
    EXPECT_NEAR (bandValue (f, 1), 4.0f, 1e-3f);
    // Back at the press point the ratio is 1 again, so the clamping has left no offset behind.
    v.mouseDrag (mouseEvent (v, node, left));
    EXPECT_NEAR (bandValue (f, 1), 1.0f, 1e-3f);

    // Shift mid-drag: 90 px of pointer move the node 9 px.
    v.mouseDrag (mouseEvent (v, node.translated (0.0f, -90.0f), leftShift));
    EXPECT_NEAR (bandValue (f, 1), v.ratioForY (node.y - 9.0f), 1e-3f);
    // And back to normal speed without a jump.
    v.mouseDrag (mouseEvent (v, node.translated (0.0f, -100.0f), left));
    // The 10 px moved since Shift was released count in full: 9 + 10 = 19. Measuring from the
    // press point would make the node jump to 100.
    EXPECT_NEAR (bandValue (f, 1), v.ratioForY (node.y - 19.0f), 1e-3f);
    v.mouseUp (mouseEvent (v, {}, {}));
}

TEST (ContourInteraction, ResetClickAndDoubleClickSetOneAsOneGesture)
{
    Field f;
    auto& v = *f.view;
    f.processor.set ("decayBand3", 2.0f);
    f.processor.set ("decayBand5", 3.0f);
    HostLog log3 (f.processor.parameter ("decayBand3"));
    HostLog log5 (f.processor.parameter ("decayBand5"));

    // Ctrl-click is a complete gesture within the press: no drag starts, but the band becomes
    // selected.
    v.mouseDown (mouseEvent (v, v.nodePosition (3), leftCtrl));
    EXPECT_FLOAT_EQ (bandValue (f, 3), 1.0f);
    EXPECT_EQ (log3.begins, 1);
    EXPECT_EQ (log3.ends, 1);
    EXPECT_EQ (v.selectedBand, 3);
    EXPECT_EQ (v.dragBand, -1);

    // Double-click: resets without changing the selection.
    v.mouseDoubleClick (mouseEvent (v, v.nodePosition (5), left, 2));
    EXPECT_FLOAT_EQ (bandValue (f, 5), 1.0f);
    EXPECT_EQ (log5.begins, 1);
    EXPECT_EQ (log5.ends, 1);
    EXPECT_EQ (v.selectedBand, 3);

    // Double-click on empty plot does nothing.
    f.processor.set ("decayBand5", 3.0f);
    v.mouseDoubleClick (mouseEvent (v, { 400.0f, 20.0f }, left, 2));
    EXPECT_FLOAT_EQ (bandValue (f, 5), 3.0f);
    EXPECT_EQ (v.selectedBand, 3);
}

TEST (ContourInteraction, PressOnEmptyPlotClearsTheSelectionUnlessRefused)
{
    Field f;
    auto& v = *f.view;
    v.mouseDown (mouseEvent (v, v.nodePosition (0), left));
    v.mouseUp (mouseEvent (v, {}, {}));
    ASSERT_EQ (v.selectedBand, 0);
    EXPECT_TRUE (v.entry (0)->isVisible());

    bool allow = false;
    int asked = 0;
    // Returning false vetoes the press. allow is captured by reference, so setting it later
    // changes the answer.
    v.beforeInteraction = [&]
    {
        ++asked;
        return allow;
    };
    v.mouseDown (mouseEvent (v, { 400.0f, 20.0f }, left));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (v.selectedBand, 0); // a refused press keeps the selection

    allow = true;
    // x 400 falls in band 2's range, yet a press needs a node: it clears the selection and does
    // not select band 2.
    v.mouseDown (mouseEvent (v, { 400.0f, 20.0f }, left));
    EXPECT_EQ (v.selectedBand, -1);
    EXPECT_FALSE (v.entry (0)->isVisible());

    // A second gate: with mayInteract false, even a reset click on a node neither changes the
    // value nor selects the band.
    v.mayInteract = [] { return false; };
    HostLog log (f.processor.parameter ("decayBand0"));
    v.mouseDown (mouseEvent (v, v.nodePosition (0), leftCtrl));
    EXPECT_EQ (log.values, 0);
    EXPECT_EQ (v.selectedBand, -1);
}

TEST (ContourInteraction, WheelStepsTheBandUnderThePointerInOneCoalescedGesture)
{
    Field f;
    auto& v = *f.view;
    HostLog log (f.processor.parameter ("decayBand3"));
    const juce::Point<float> overBand3{ v.xForFrequency (1500.0f), 30.0f }; // empty plot in 1.2-3.5 kHz

    // One notch up goes from 1 to 1.1. The gesture stays open after the event, so that further
    // notches join it.
    v.mouseWheelMove (mouseEvent (v, overBand3, {}, 1, 1000), notch (0.42f));
    EXPECT_NEAR (bandValue (f, 3), 1.1f, 1e-5f);
    EXPECT_EQ (v.selectedBand, 3);
    EXPECT_EQ (v.lastChangedBand, 3);
    EXPECT_TRUE (v.isGestureOpen());

    v.mouseWheelMove (mouseEvent (v, overBand3, {}, 1, 1100), notch (0.84f)); // two notches
    // After two more notches the ratio is 1.331, which is 1.02^14.44, so a fine step down gives
    // 1.02^14, about 1.3195.
    v.mouseWheelMove (mouseEvent (v, overBand3, juce::ModifierKeys::shiftModifier, 1, 1200), notch (-0.42f));
    EXPECT_NEAR (bandValue (f, 3), (float)std::pow (1.02, 14), 1e-5f); // fine step down lands on the 1.02 grid
    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.ends, 0);

    // Another band's step ends the previous band's gesture first.
    HostLog log4 (f.processor.parameter ("decayBand4"));
    v.mouseWheelMove (mouseEvent (v, { v.xForFrequency (5000.0f), 30.0f }, {}, 1, 1300), notch (-0.42f));
    EXPECT_EQ (log.ends, 1);
    EXPECT_EQ (log4.begins, 1);

    v.settle (true);
    EXPECT_EQ (log4.ends, 1);
    EXPECT_FALSE (v.isGestureOpen());
}

TEST (ContourInteraction, WheelDoesNothingOutsideThePlotOrWithAButtonHeld)
{
    Field f;
    auto& v = *f.view;
    int changes = 0;
    std::vector<std::unique_ptr<HostLog>> logs;
    for (int j = 0; j < 6; ++j)
    {
        // Held by pointer because a log is registered as a listener by address, which must not
        // change as the vector grows.
        logs.push_back (std::make_unique<HostLog> (f.processor.parameter ("decayBand" + juce::String (j))));
        logs.back()->onValue = [&] { ++changes; };
    }

    v.mouseWheelMove (mouseEvent (v, { 850.0f, 100.0f }, {}), notch (0.42f)); // side reserve
    v.mouseWheelMove (mouseEvent (v, { 300.0f, 100.0f }, left), notch (0.42f));
    v.mouseDown (mouseEvent (v, v.nodePosition (2), left));
    // This event carries no button, so it is the drag begun by the press above that blocks the
    // wheel.
    v.mouseWheelMove (mouseEvent (v, { 300.0f, 100.0f }, {}), notch (0.42f)); // while dragging
    EXPECT_EQ (changes, 0);
}

TEST (ContourInteraction, KeysSelectStepOpenAndClear)
{
    Field f;
    auto& v = *f.view;

    // In JUCE, returning false lets the key travel on to the parent component.
    EXPECT_FALSE (v.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); // nothing selected: not used

    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (v.selectedBand, 0);
    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (v.selectedBand, 0);

    // Eight steps from band 0 stop at 5: the selection does not wrap.
    for (int i = 0; i < 8; ++i)
        v.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (v.selectedBand, 5);
    EXPECT_TRUE (v.entry (5)->isVisible());
    EXPECT_FALSE (v.entry (4)->isVisible());

    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_NEAR (bandValue (f, 5), 1.0f / 1.1f, 1e-5f);
    // 1 / 1.1 is 1.02^-4.81, so a fine step up lands on 1.02^-4, about 0.924, and not on 0.909 *
    // 1.02 = 0.927.
    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (bandValue (f, 5), (float)LightField::stepRatio (1.0 / 1.1, 1, true), 1e-5f);

    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (v.entry (5)->isEditing());

    // Escape ends editing and drops the selection in a single press.
    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (v.selectedBand, -1);
    EXPECT_FALSE (v.entry (5)->isEditing());
    EXPECT_FALSE (v.entry (5)->isVisible());

    // Up with no selection selects band 0 and steps it.
    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (v.selectedBand, 0);
    EXPECT_NEAR (bandValue (f, 0), 1.1f, 1e-5f);

    EXPECT_FALSE (v.keyPressed (juce::KeyPress ('a')));
}

TEST (ContourInteraction, SelectedBandShowsItsEntryAndTargetReadout)
{
    Field f;
    auto& v = *f.view;
    v.selectBand (2, false);
    v.advanceFrame();

    EXPECT_EQ (v.readoutText, "2.000 s target");
    auto* e = v.entry (2);
    ASSERT_TRUE (e->isVisible());
    EXPECT_EQ (e->getWidth(), 184);
    EXPECT_EQ (e->getHeight(), 46);
    // Below the node by 24 px, centred on it.
    EXPECT_EQ (e->getY(), (int)(v.nodePosition (2).y + 24.0f));
    EXPECT_EQ (e->getX(), (int)v.nodePosition (2).x - 92);

    // Near the bottom the entry moves above the node.
    f.processor.set ("decayBand2", 0.25f);
    f.processor.set ("decay", 3.0f);
    v.advanceFrame();
    EXPECT_EQ (v.readoutText, "0.750 s target");
    EXPECT_EQ (e->getY(), (int)(v.nodePosition (2).y - 46.0f - 44.0f));

    // Band 5 near the right edge stays inside the plot's 6 px inset.
    v.selectBand (5, false);
    // Centred on the node at about 757 px, the entry would reach 849; the inset holds it at 808 -
    // 6 = 802. selectBand places it without waiting for a frame.
    EXPECT_EQ (v.entry (5)->getRight(), (int)v.plotArea.getRight() - 6);
}

TEST (ContourInteraction, NonlinIgnoresInputAndClearsTheSelection)
{
    Field f;
    auto& v = *f.view;
    v.mouseDown (mouseEvent (v, v.nodePosition (1), left));
    v.mouseDrag (mouseEvent (v, v.nodePosition (1).translated (0.0f, -20.0f), left));
    // Attached in mid-drag, so it misses the begin and counts just the end.
    HostLog log (f.processor.parameter ("decayBand1"));

    f.processor.set ("space", 6.0f);
    v.advanceFrame();
    EXPECT_EQ (v.space, cavorn::Space::nonlin);
    EXPECT_EQ (v.selectedBand, -1);
    EXPECT_EQ (v.dragBand, -1);
    EXPECT_EQ (log.ends, 1); // the open drag gesture ended with the space change

    // From here on the view must take no edits: the calls below leave parameter, selection and
    // hover alone, and the keys report false so that others may use them.
    const float before = bandValue (f, 1);
    int changes = 0;
    log.onValue = [&] { ++changes; };

    v.mouseDown (mouseEvent (v, v.nodePosition (1), left));
    v.mouseDrag (mouseEvent (v, v.nodePosition (1).translated (0.0f, -40.0f), left));
    v.mouseDown (mouseEvent (v, v.nodePosition (1), leftCtrl));
    v.mouseDoubleClick (mouseEvent (v, v.nodePosition (1), left, 2));
    v.mouseWheelMove (mouseEvent (v, v.nodePosition (1), {}), notch (0.42f));
    EXPECT_FALSE (v.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (v.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (v.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    v.stepBand (1, 1, false);
    v.selectBand (1, true);
    v.mouseMove (mouseEvent (v, v.nodePosition (1), {}));

    EXPECT_EQ (changes, 0);
    EXPECT_FLOAT_EQ (bandValue (f, 1), before);
    EXPECT_EQ (v.selectedBand, -1);
    EXPECT_EQ (v.hoverBand, -1);
    EXPECT_FALSE (v.acceptsEdits());
}

TEST (ContourInteraction, ReentrantEndDuringBeginIsCarriedOutOnceAndSendsNothing)
{
    Field f;
    auto& v = *f.view;
    HostLog log (f.processor.parameter ("decayBand2"));
    // The host settles the editor from inside beginChangeGesture.
    log.onGesture = [&] (bool starting)
    {
        if (starting)
            v.settle (true);
    };

    v.mouseDown (mouseEvent (v, v.nodePosition (2), left));
    v.mouseDrag (mouseEvent (v, v.nodePosition (2).translated (0.0f, -30.0f), left));

    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.ends, 1);
    EXPECT_EQ (log.values, 0);

    v.mouseUp (mouseEvent (v, {}, {}));
    EXPECT_EQ (log.ends, 1); // never doubled
}

TEST (ContourInteraction, HostClosingTheViewMidDragIsSafe)
{
    // The log listens before the view's attachments do: JUCE calls the
    // parameter's listeners by index, and removing an earlier one inside the
    // callback would call this one twice.
    contourtest::ContourProcessor processor;
    contourtest::FakeEngine engine;
    HostLog log (processor.parameter ("decayBand2"));
    auto view = std::make_unique<LightField> (processor.apvts, engine.tap());
    view->setBounds (0, 0, 900, 500);
    // A raw pointer because view is null once the callback has run; after mouseDrag it dangles and
    // is not used again.
    auto* v = view.get();
    log.onGesture = [&] (bool starting)
    {
        // The view dies inside its own mouseDrag, so that call must not touch members once the
        // host call returns. The open gesture must still get its one end.
        if (starting)
            view.reset(); // the window closes from inside the host call
    };

    v->mouseDown (mouseEvent (*v, v->nodePosition (2), left));
    v->mouseDrag (mouseEvent (*v, v->nodePosition (2).translated (0.0f, -30.0f), left));

    EXPECT_EQ (view, nullptr);
    EXPECT_EQ (log.begins, 1);
    EXPECT_EQ (log.values, 0);
    EXPECT_EQ (log.ends, 1);
}

TEST (ContourInteraction, MissingParametersLeaveTheirPartsUnboundAndInert)
{
    // The list names the parameters to leave out of the processor.
    Field f ({ "decayBand3", "mix", "space", "decay", "bypass" });
    auto& v = *f.view;

    EXPECT_EQ (v.entry (3), nullptr);
    EXPECT_EQ (v.bandParameter (3), nullptr);
    EXPECT_NE (v.entry (2), nullptr);

    v.advanceFrame();
    // Without their parameters these fields keep fallbacks: HALL, 2 s, 25% and not bypassed.
    EXPECT_EQ (v.space, cavorn::Space::hall);
    EXPECT_FLOAT_EQ (v.decaySeconds, 2.0f);
    EXPECT_FLOAT_EQ (v.mixPercent, 25.0f);
    EXPECT_FALSE (v.bypassed);

    v.mouseDown (mouseEvent (v, v.nodePosition (3), left));
    v.mouseDrag (mouseEvent (v, v.nodePosition (3).translated (0.0f, -30.0f), left));
    v.mouseUp (mouseEvent (v, {}, {}));
    v.mouseDown (mouseEvent (v, v.nodePosition (3), leftCtrl));
    v.mouseDoubleClick (mouseEvent (v, v.nodePosition (3), left, 2));
    v.stepBand (3, 2, false);
    // Return is consumed although band 3 has no entry to open.
    EXPECT_TRUE (v.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    v.advanceFrame();

    // No pixels are compared; painting only has to cope with the unbound parts.
    juce::Image image (juce::Image::ARGB, 900, 500, true);
    juce::Graphics g (image);
    v.paintEntireComponent (g, false);

    // The bound bands still work.
    v.stepBand (2, 1, false);
    EXPECT_NEAR (bandValue (f, 2), 1.1f, 1e-5f);
}

TEST (ContourInteraction, EmptyEngineTapReadsAsNothingPublished)
{
    contourtest::ContourProcessor processor;
    LightField view (processor.apvts, {});
    view.setBounds (0, 0, 400, 300);
    // With an empty tap both amounts stay at exactly zero over several frames.
    for (int i = 0; i < 3; ++i)
        view.advanceFrame();
    EXPECT_EQ (view.freezeAmount, 0.0f);
    EXPECT_EQ (view.duckDepth, 0.0f);
}

TEST (ContourInteraction, LosingFocusElsewhereEndsTheDragAndWheelGestures)
{
    Field f;
    auto& v = *f.view;
    HostLog log (f.processor.parameter ("decayBand1"));

    v.mouseDown (mouseEvent (v, v.nodePosition (1), left));
    v.mouseDrag (mouseEvent (v, v.nodePosition (1).translated (0.0f, -20.0f), left));
    ASSERT_EQ (log.begins, 1);

    v.focusLost (juce::Component::focusChangedDirectly); // nothing in the view holds the focus now
    EXPECT_EQ (log.ends, 1);

    // stepBand leaves its gesture open after the call, as a wheel step does, so loss of focus has
    // to close this kind as well as a drag.
    v.stepBand (1, 1, false);
    ASSERT_TRUE (v.isGestureOpen());
    v.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_FALSE (v.isGestureOpen());
    EXPECT_EQ (log.ends, 2);
}
