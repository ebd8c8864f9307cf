#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skerrowui
{
// drawImageAt (image, x, y) of a premultiplied ARGB picture at the context's
// opacity: JUCE's renderer blends it one pixel at a time through an edge
// table built for each draw. Where the context is the software renderer
// drawing into an ARGB image, moved by whole pixels and clipped to
// rectangles, the rows are blended here as whole words with the renderer's
// own arithmetic, the same pixels. Anything else is drawn by drawImageAt.
// True when the rows were blended here.
bool drawSpriteAt (juce::Graphics&, const juce::Image& image, int x, int y);
} // namespace skerrowui
