#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// Image bytes compiled into the program (an artwork generator's output) as
// a software image; null when they do not decode.
juce::Image decodeEmbeddedImage (const void* data, size_t size);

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
