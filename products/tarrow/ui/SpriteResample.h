#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skerrowui
{
// juce::Graphics (target).drawImage (sprite, area, stretchToFit) for a
// premultiplied ARGB sprite into a software ARGB target that holds nothing
// yet (all clear): the same pixels, JUCE's edge table and bilinear taps, each
// pixel's four taps worked out together. A draw JUCE would make another way
// (a whole-pixel move, another format, a singular stretch) is handed to it.
void resampleSprite (juce::Image& target, const juce::Image& sprite, juce::Rectangle<float> area);
} // namespace skerrowui
