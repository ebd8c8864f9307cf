#pragma once

#include <juce_graphics/juce_graphics.h>

namespace mbcui
{
// Graphics::drawLine for the plot's level (y1 == y2) and upright (x1 == x2)
// lines, within the line's own bounds. Where the context is JUCE's software
// renderer moved by whole pixels and filling with a colour, the line's band is
// filled from the runs the renderer's table of that path holds, row by row,
// rather than through a new table on every paint: the same pixels. Message
// thread.
void drawPlotLine (juce::Graphics&, float x1, float y1, float x2, float y2, float thickness);

// Whether drawPlotLine fills by rows where it can (the default) or always draws the path.
void setPlotLinesByRows (bool);
} // namespace mbcui
