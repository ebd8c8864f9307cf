/*
 * Checks how a knob turns its value into a frame number and how it treats mouse gestures. The
 * tests call the mouse handlers directly with events from pressAt, so no real pointer takes part.
 * A gesture spans several calls on the same knob, so they must come in the order down, drag, up.
 */
#include "products/vorrel/ui/VorrelKnob.h"

#include <gtest/gtest.h>

using vorrel::ui::VorrelKnob;

namespace
{
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    // The mouse-down position is given as the event's own position, so even a drag event reports
    // no distance from its start. Movement shows only between the positions of successive events.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}
} // namespace

TEST (VorrelKnobFrames, ProportionToFrame)
{
    VorrelKnob hero (true), small (false);
    hero.setRange (0.0, 100.0, 0.1);
    hero.setValue (50.0, juce::dontSendNotification);
    // Halfway is 0.5 * 90 = 45, and the top of the range lands on 90, the last frame.
    EXPECT_EQ (hero.currentFrame(), 45);
    hero.setValue (100.0, juce::dontSendNotification);
    EXPECT_EQ (hero.currentFrame(), 90);

    small.setRange (-6.0, 6.0, 0.01);
    small.setValue (-4.5, juce::dontSendNotification); // proportion 0.125: 7.5 frames
    // This knob has 60 steps, and the half in 7.5 rounds up.
    EXPECT_EQ (small.currentFrame(), 8);
    small.setValue (-6.0, juce::dontSendNotification);
    EXPECT_EQ (small.currentFrame(), 0);
}

TEST (VorrelKnobGestures, RightClickChangesNothingAndLeftDragsEndOnFocusLoss)
{
    VorrelKnob knob (false);
    knob.setBounds (0, 0, 120, 120);
    knob.setRange (0.0, 100.0, 0.1);
    knob.setValue (40.0, juce::dontSendNotification);
    int starts = 0, ends = 0;
    knob.onDragStart = [&] { ++starts; };
    knob.onDragEnd = [&] { ++ends; };

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    knob.mouseDown (pressAt (knob, { 60.0f, 60.0f }, right));
    knob.mouseDrag (pressAt (knob, { 60.0f, 10.0f }, right));
    knob.mouseUp (pressAt (knob, { 60.0f, 10.0f }, right));
    EXPECT_EQ (knob.getValue(), 40.0);
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (starts, 0);

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    knob.mouseDown (pressAt (knob, { 60.0f, 60.0f }, left));
    EXPECT_TRUE (knob.isDragging());
    // Y grows downwards, so going from 60 to 20 is an upward drag and raises the value.
    knob.mouseDrag (pressAt (knob, { 60.0f, 20.0f }, left));
    EXPECT_GT (knob.getValue(), 40.0);
    knob.endInteraction(); // as on focus loss or a hidden window
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
    const double reached = knob.getValue();
    knob.mouseDrag (pressAt (knob, { 60.0f, 0.0f }, left)); // the rest of the old drag is ignored
    knob.mouseUp (pressAt (knob, { 60.0f, 0.0f }, left));
    EXPECT_EQ (knob.getValue(), reached);
    EXPECT_EQ (ends, 1);

    knob.setEnabled (false);
    knob.mouseDown (pressAt (knob, { 60.0f, 60.0f }, left));
    EXPECT_FALSE (knob.isDragging());
}
