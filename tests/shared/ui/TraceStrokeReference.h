#pragma once

#include "shared/ui/PolylineStroke.h"

#include <juce_graphics/juce_graphics.h>

namespace talvane::test
{
// The trace stroker as it was before its columns and segments were narrowed
// to the clip: the pixels the kit's strokeTrace must still give exactly.
void referenceStrokeTrace (juce::Graphics&, vantor4::glass::PolylineStroke& trace, float width,
                           vantor4::glass::PolylineStroke::Ends, int stripWidth = 256);
} // namespace talvane::test
