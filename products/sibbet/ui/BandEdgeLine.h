#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sibbet::ui
{
// g.drawLine (x, top, x, bottom, 1.0f) in the current colour. Where the
// context is JUCE's software renderer with a rectangle clip, unrotated and
// unmirrored, and top and bottom fall on whole device rows, the two columns'
// shares are worked out as its edge table would give them and blended in
// place, without building an edge table as tall as the clip.
void drawBandEdgeLine (juce::Graphics&, float x, float top, float bottom);
} // namespace sibbet::ui
