#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace cavorn::ui
{
// Fills areas that a path wholly covers with a horizontal linear gradient as
// JUCE's software renderer fills that path there (the same lookup table,
// pixel for pixel the same blend), straight into its target through its
// clip: the gradient's row worked out once and blended byte by byte rather
// than looked up pixel by pixel. Only where the context is that renderer
// moved by whole pixels and clipped to rectangles, into an RGB or ARGB image.
class CoveredRowsFill
{
public:
    // False where the context or the gradient (not horizontal) does not suit;
    // the gradient is taken as the context's fill would take it now.
    bool prepare (juce::Graphics&, const juce::ColourGradient&);

    // Fills `area` (the context's coordinates) within the clip, but for the
    // column `skipped`.
    void fill (juce::Rectangle<int> area, std::optional<int> skipped);

private:
    juce::Image image;
    juce::RectangleList<int> clip; // in the target
    juce::Point<int> offset;
    int stride = 0, entries = 0, scale = 0, start = 0;
    juce::HeapBlock<juce::PixelARGB> table;
    std::vector<juce::uint8> source;
    std::vector<juce::uint16> keep;
};
} // namespace cavorn::ui
