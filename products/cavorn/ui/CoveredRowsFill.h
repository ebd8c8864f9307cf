#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace cavorn::ui
{
// Fills the given rows and columns (the context's coordinates), which a path
// wholly covers, with a horizontal linear gradient as JUCE's software
// renderer fills that path there (the same lookup table, pixel for pixel the
// same blend), straight into its target: one gradient row worked out once
// and blended byte by byte rather than looked up pixel by pixel. False, with
// nothing drawn, where the context is not that renderer moved by whole
// pixels and clipped to rectangles, or the gradient is not horizontal.
// Columns listed in `skipped` are left as they are.
bool fillCoveredRows (juce::Graphics&, const juce::ColourGradient&, juce::Range<int> columns, juce::Range<int> rows,
                      const std::vector<int>& skipped);

// Whether the context is JUCE's software renderer moved by whole pixels and
// clipped to one rectangle: where fillCoveredRows draws.
bool clippedToOneRectangle (juce::Graphics&);
} // namespace cavorn::ui
