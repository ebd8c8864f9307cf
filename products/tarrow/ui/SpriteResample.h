#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skerrowui
{
// g.drawImage (sprite, area, stretchToFit) of a premultiplied ARGB sprite
// where the context is JUCE's software renderer drawing into an ARGB image,
// moved by whole pixels, clipped to rectangles, filled with a colour and not
// at low quality: the same pixels, through JUCE's edge table and bilinear
// taps with each pixel's four taps worked out together. False, with nothing
// drawn, for a draw JUCE makes another way (a whole-pixel move, another
// format or context, a singular stretch).
bool drawSpriteStretched (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> area);

// The same into a clear picture of its own (JUCE's drawImage where not
// handled): where fully covered, the resampled pixels are written as they are.
void resampleSprite (juce::Image& target, const juce::Image& sprite, juce::Rectangle<float> area);
} // namespace skerrowui
