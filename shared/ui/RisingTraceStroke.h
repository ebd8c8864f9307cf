#pragma once

#include "shared/ui/PolylineStroke.h"
#include "shared/ui/TraceStroke.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace vantor4::glass
{
// A trace whose x rises with the point index (never falls) stroked in up to
// two passes as strokeTrace strokes it, a pixel column at a time: eight rows
// are worked against every segment that reaches the column, each pixel's
// distance to a segment found once for all passes and its shares kept in
// registers until the pixels are blended. Rows that a segment reaches from
// the side opposite to the nearest one take every segment's share in turn.
// Where AVX2, JUCE's software renderer with a rectangle clip and an even
// scale are not there, or there are more passes, it is strokeTrace, as are
// the columns within reach of butt ends. The last pass's colour is left set.
// Message thread.
void strokeRisingTrace (juce::Graphics&, PolylineStroke& trace, std::initializer_list<TracePass>, PolylineStroke::Ends,
                        int stripWidth = 256);

// Whether strokeRisingTrace works by columns where it can (the default) or
// always hands the trace to strokeTrace.
void setRisingTraceColumns (bool);
} // namespace vantor4::glass
