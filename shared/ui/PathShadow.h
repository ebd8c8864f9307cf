#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// shadow.drawForPath (g, path), the same pixels, in a fraction of the time:
// JUCE blurs the path's mask row by row and column by column, 2 x radius
// passes of a rounded three-value mean. Here each run of equal rows (or
// columns) is blurred once, and only around the values unlike a neighbour,
// the only ones the passes reach.
void drawShadowForPath (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path);
} // namespace vantor4::glass
