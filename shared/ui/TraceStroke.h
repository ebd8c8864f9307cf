#pragma once

#include "shared/ui/PolylineStroke.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace vantor4::glass
{
// A trace's line (a spectrum: x never falls) stroked `width` wide in the
// context's colour straight into the pixels of the image a software renderer
// draws to, within each rectangle of its clip. A segment covers a pixel by
// clamp (width / 2 + 1/2 - d, 0, 1), d being the distance from the pixel's
// centre to it (round joints; butt ends cut square at the end points,
// rounded ones round). Of two segments' shares the larger counts, and the
// smaller is added as far as they reach the centre from opposite sides (the
// arms of a narrow peak). The same line as the path stroker's, antialiased
// more cheaply at its edges. Each pixel column works only the rows each
// nearby segment reaches, four (with AVX2 eight) at a time. Where the
// context is not JUCE's software renderer with a rectangle clip and a
// colour, is rotated or stretched unevenly, or the line's x falls somewhere,
// it is stroked by `trace.stroke`. Message thread.
void strokeTrace (juce::Graphics&, PolylineStroke& trace, float width, PolylineStroke::Ends, int stripWidth = 256);

// A width and colour to stroke a trace in.
struct TracePass
{
    float width;
    juce::Colour colour;
};

// The passes in turn, the same pixels as strokeTrace in each pass's colour
// (the last is left set): the line is mapped and its segments worked out once
// for all of them, and each pixel column is drawn in every pass before the next.
void strokeTrace (juce::Graphics&, PolylineStroke& trace, std::initializer_list<TracePass>, PolylineStroke::Ends,
                  int stripWidth = 256);

// Whether a column's rows are worked and blended eight at a time where the
// processor has AVX2 (the default) or four at a time: the same pixels either way.
void setTraceStrokeWideRows (bool);
} // namespace vantor4::glass
