#pragma once

#include <juce_graphics/juce_graphics.h>

namespace mbcui
{
// juce::DropShadow::drawForPath for a wide rounded rectangle, the same pixels
// for a fraction of the work. The shadow's blur runs row by row and then
// column by column, so the columns far enough from the shape's ends come out
// alike: the blurred mask is made for a copy of the shape narrowed by a whole
// number of those columns, and widened again by repeating one of them.
// Shapes too narrow to gain, and clips that cut the shadow, go to the
// DropShadow itself.
void drawRoundedRectangleShadow (juce::Graphics&, const juce::DropShadow&, juce::Rectangle<float> box,
                                 float cornerSize);
} // namespace mbcui
