#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sibbet::ui
{
// The 394 x 96 logo, decoded once per process from the image generated at
// build time; a null image when it could not be decoded.
const juce::Image& logoImage();

// Where the header draws the logo: scaled uniformly into a box 40 x s wide
// and as high as the inner header, at x = round (14 s), centred vertically.
// Empty when nothing is drawn (no logo, or an empty box).
juce::Rectangle<float> logoPlacement (float s, juce::Rectangle<float> innerHeader);
} // namespace sibbet::ui
