#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// shadow.drawForPath (g, path), the same pixels, in a fraction of the time:
// JUCE blurs the path's mask row by row and column by column, and a row (or
// column) equal to the one before it blurs to the same result, so each run
// of equal ones is blurred once and copied (the long straight edges of a
// rounded panel's shadow).
void drawShadowForPath (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path);
} // namespace vantor4::glass
