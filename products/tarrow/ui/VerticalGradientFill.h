#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skerrowui
{
// g.fillRect (area) with the context's fill, the same pixels. Where the
// context is JUCE's software renderer drawing into an ARGB or RGB image, moved
// by whole pixels only, and the fill is a linear gradient running straight
// down (or up) with no transform beyond a move, each row takes one colour of
// the renderer's lookup table: the rectangle's rows are blended here, a whole
// row at a time, instead of pixel by pixel. Anything else is g.fillRect's.
// True when filled here. Message thread (or any one thread per context).
bool fillVerticalGradientRect (juce::Graphics&, juce::Rectangle<float> area);
} // namespace skerrowui
