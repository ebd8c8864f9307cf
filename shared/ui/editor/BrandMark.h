#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// The maker's mark, decoded once per process; a null image when the embedded
// data could not be decoded.
const juce::Image& brandMarkImage();

// Draws the mark fitted inside the area (aspect kept), placed by the
// juce::Justification flags.
void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, int justificationFlags);

// Where drawBrandMark puts a mark of the given size inside the area.
juce::Rectangle<float> placeBrandMark (juce::Rectangle<float> area, float markWidth, float markHeight,
                                       int justificationFlags);
} // namespace vantor4::glass
