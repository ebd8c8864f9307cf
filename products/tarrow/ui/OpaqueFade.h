#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skerrowui
{
// drawOpaqueImageAt (g, under, x, y) and then `over` drawn at `opacity` over
// it, both opaque and of one size: where the context is JUCE's software
// renderer into an ARGB target at full opacity, moved by whole pixels only
// and clipped to rectangles, and both images are ARGB, each visible row is
// blended in one pass straight from the two pictures, the arithmetic of
// JUCE's image blend. Anything else is drawn as those two calls.
void drawOpaqueFadeAt (juce::Graphics& g, const juce::Image& under, const juce::Image& over, float opacity, int x,
                       int y);
} // namespace skerrowui
