#pragma once

#include <juce_graphics/juce_graphics.h>

namespace talvane::hw
{
// Draws an image scaled by targetSpan / referenceSpan so that its point
// (anchorX * width, anchorY * height) lands on centre, with high-quality
// resampling. Nothing for a null image or an empty clip.
void drawImageFrame (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre, float referenceSpan,
                     float targetSpan, float anchorX, float anchorY);

// The transform drawImageFrame uses.
juce::AffineTransform imageFrameTransform (const juce::Image& image, juce::Point<float> centre, float referenceSpan,
                                           float targetSpan, float anchorX, float anchorY);
} // namespace talvane::hw
