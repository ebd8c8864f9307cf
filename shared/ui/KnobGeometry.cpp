/*
 * Pure layout arithmetic for rotary knobs and linear sliders, with a colour rounding helper; each
 * function works from its arguments alone.
 */
#include "shared/ui/KnobGeometry.h"

#include <cmath>

namespace vantor4::glass
{
RotaryGeometry rotaryGeometry (float x, float y, float width, float height)
{
    RotaryGeometry r;
    const float innerW = juce::jmax (0.0f, width - 12.0f);
    const float innerH = juce::jmax (0.0f, height - 12.0f);
    r.diameter = juce::jmin (innerH, innerW);
    r.left = x + 6.0f + (innerW - r.diameter) / 2.0f;
    r.top = y + 6.0f + (innerH - r.diameter) / 2.0f;
    r.centreX = r.left + r.diameter / 2.0f;
    r.centreY = r.top + r.diameter / 2.0f;
    r.ringRadius = r.diameter / 2.0f - 4.5f;
    r.bodyRadius = 0.66f * r.ringRadius;
    r.bodySize = juce::jmax (10, (int)std::round (2.0f * r.bodyRadius));
    // With the body at 0.66 of the ring, the gap is 0.34 of the ring radius, so ticks need a
    // radius near 30.9: a square box of 83 gives radius 31 and a gap of 10.54, one of 82 only
    // 10.37.
    r.hasTicks = r.ringRadius - r.bodyRadius >= 10.5f;
    return r;
}

bool rotaryHasValueArc (float sliderPos)
{
    return sliderPos > 0.004f;
}

juce::Point<float> pointOnCircle (float cx, float cy, float radius, float angle)
{
    // Screen y grows downwards, hence the minus: angle 0 lands at (cx, cy - radius).
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

int linearThumbSize (float crossSize)
{
    return (int)juce::jlimit (12.0f, 20.0f, crossSize - 4.0f);
}

juce::Rectangle<float> linearTrack (float x, float y, float width, float height, bool vertical)
{
    const float length = vertical ? height : width;
    // Below a length of 8 the track overhangs the bounds evenly: length 4 starts it 2 early.
    const float along = juce::jmax (8.0f, length - 8.0f);
    const float across = 5.0f;
    if (vertical)
        return { x + (width - across) / 2.0f, y + (height - along) / 2.0f, across, along };
    return { x + (width - along) / 2.0f, y + (height - across) / 2.0f, along, across };
}

juce::Colour knobKeyColour (juce::Colour accent)
{
    float h = 0, s = 0, b = 0;
    accent.getHSB (h, s, b);
    const auto quantise = [] (float v, float steps) { return (float)std::round (v * steps) / steps; };
    return juce::Colour::fromHSV (quantise (h, 24.0f), quantise (s, 16.0f), quantise (b, 16.0f), 1.0f);
}
} // namespace vantor4::glass
