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

// Graphics::clipRegionIntersects, read straight from the software renderer's
// rectangle clip where there is one: JUCE's own test copies the area into a
// new list of rectangles on every call.
bool clipReaches (juce::Graphics&, juce::Rectangle<int> area);

// Graphics::drawRoundedRectangle whose stroked outline is kept between paints
// while its box, corner, thickness and the context's pixel scale stay the
// same: the same path filled, without stroking it again. Message thread.
class KeptOutline
{
public:
    void draw (juce::Graphics&, juce::Rectangle<float> box, float corner, float thickness);

    // Whether outlines are kept (the default) or stroked on every paint.
    static void setKept (bool);

private:
    juce::Path stroke;
    juce::Rectangle<float> keptBox;
    float keptCorner = -1.0f, keptThickness = -1.0f, keptScale = -1.0f;
};
} // namespace mbcui
