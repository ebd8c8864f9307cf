#pragma once

#include <juce_graphics/juce_graphics.h>

namespace mbcui
{
// Fills `area` of `image` with `gradient` as a Graphics on it at `scale`
// does: the same bytes. Where the gradient is linear and vertical, every
// colour opaque, the scale whole, the image ARGB and `area` the whole image,
// each row takes the one colour JUCE's lookup gives it (a single column
// filled by JUCE, then copied across); anything else is filled by JUCE.
// Message thread.
void fillPanelGradient (juce::Image& image, float scale, juce::Rectangle<float> area,
                        const juce::ColourGradient& gradient);
} // namespace mbcui
