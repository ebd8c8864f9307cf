#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// Where a rotary knob's parts go inside its bounds.
struct RotaryGeometry
{
    float diameter = 0; // D
    float left = 0;     // knob square
    float top = 0;
    float centreX = 0;
    float centreY = 0;
    float ringRadius = 0; // t: track and value arc
    float bodyRadius = 0; // u
    int bodySize = 0;     // requested knob-body diameter
    bool hasTicks = false;
};

RotaryGeometry rotaryGeometry (float x, float y, float width, float height);

// A value arc is drawn only above this slider position.
bool rotaryHasValueArc (float sliderPos);

// Point at angle (radians clockwise from twelve o'clock) and radius about a centre.
juce::Point<float> pointOnCircle (float cx, float cy, float radius, float angle);

// Thumb size of a linear slider from its size across the track.
int linearThumbSize (float crossSize);

// Linear slider track, centred in the bounds: 5 across, max(8, length - 8) along.
juce::Rectangle<float> linearTrack (float x, float y, float width, float height, bool vertical);

// The accent quantised to 1/24 hue and 1/16 saturation and brightness steps, opaque.
juce::Colour knobKeyColour (juce::Colour accent);
} // namespace vantor4::glass
