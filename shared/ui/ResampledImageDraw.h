#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// g.drawImageTransformed (image, transform), the same pixels, for less where
// JUCE's software renderer resamples an ARGB image into an ARGB or RGB image
// at medium or high quality: the renderer's clip and sampling steps, each
// inner sample's four pixels averaged four channels at once. Anything else
// (a plain move, low quality, other formats or contexts) is JUCE's. True when
// drawn here. Message thread (or any one thread per context).
bool drawImageResampled (juce::Graphics&, const juce::Image& image, const juce::AffineTransform& transform);
} // namespace vantor4::glass
