#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// g.fillRect (area) with the context's colour, the same pixels. Where the
// context is JUCE's software renderer drawing into an ARGB image, moved by
// whole pixels only and clipped to rectangles, the colour see-through and the
// rectangle's edges on whole pixels (as the renderer rounds them), its rows
// are blended here several pixels at a time, as PixelARGB::blend gives each.
// Anything else is g.fillRect's. True when filled here.
// Message thread (or any one thread per context).
bool fillColourRect (juce::Graphics&, juce::Rectangle<float> area);
} // namespace vantor4::glass
