#pragma once

#include "shared/ui/editor/BackdropPainters.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing and colour helpers the summing mixer's pages and widgets share.
namespace fennock
{
// HSB blend with the hue taken the short way round; t clamped to 0..1.
juce::Colour mixHsb (juce::Colour a, juce::Colour b, float t);
// As mixHsb, with the saturation dipped toward the middle of the blend.
juce::Colour mixHsbDipped (juce::Colour a, juce::Colour b, float t);

// A big value with a small unit after it, centred on one baseline.
void drawReadout (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value, const juce::String& unit,
                  juce::Colour colour, float scale);
// The maker's mark, then an optional caption.
void drawTitle (juce::Graphics& g, juce::Rectangle<float> area, float alpha, const juce::String& caption);
// A 1 px rim lit at the top in the colour, fading out toward the bottom.
void paintAccentRim (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour, float strength);
// The shallow round well a knob sits in.
void paintDialWell (juce::Graphics& g, juce::Rectangle<float> area);
// The square of a knob's dial well: centred on the dial between the caption
// row (15 px) and the value row (20 px), 6 px wider than the dial.
juce::Rectangle<float> dialWellFor (juce::Rectangle<int> knob);
// A staged entrance step: alpha (changed only when its 8-bit value does) and a downward shift.
void setRevealStep (juce::Component& component, float alpha, float dy);

// The kit's backdrop style in the order the pages give it (no vignette or grain:
// the pages lay those over everything else).
vantor4::glass::BackdropStyle backdropStyle (float wash, float glow, float band, float bandHue, float shade,
                                             float centreX, float centreY, float secondGlow);

// The context's physical pixel scale, clamped to 1..4.
float displayScale (const juce::Graphics& g);
} // namespace fennock
