#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::ui::art
{
// An ARGB software image at w x h with the pixels JUCE's renderer gives for
// image.rescaled (w, h, highResamplingQuality): the same bilinear weights at
// the same sample positions, worked out once per column and per row and
// applied a row at a time. Null for any other image or where JUCE would blit
// the image unscaled (the caller rescales it as before).
juce::Image rescaledExactly (const juce::Image& image, int width, int height);

// rescaledExactly where it applies, else JUCE's high-quality rescale.
juce::Image rescaledHigh (const juce::Image& image, int width, int height);
} // namespace vesk::ui::art
