#pragma once

#include "shared/ui/PolylineStroke.h"
#include "shared/ui/TraceStroke.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace corla::ui
{
// The analyser's traces (x never falls, round ends) stroked in passes as the
// kit's strokeTrace strokes them, a pixel column at a time: eight rows are
// worked against every segment that reaches the column, each pixel's
// distance to a segment found once for all passes and its shares kept in
// registers until the pixels are blended. Where AVX2, JUCE's software
// renderer with a rectangle clip and an even scale are not there, it is the
// kit's strokeTrace. The last pass's colour is left set. Message thread.
void strokeAnalyserTrace (juce::Graphics&, vantor4::glass::PolylineStroke& trace,
                          std::initializer_list<vantor4::glass::TracePass>, int stripWidth = 256);

// Whether strokeAnalyserTrace works by columns where it can (the default)
// or always hands the trace to the kit's strokeTrace.
void setAnalyserColumnStroke (bool);
} // namespace corla::ui
