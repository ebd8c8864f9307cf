#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// Fills of the gain-reduction display over a clip of far-apart strips.
namespace compui::displayfills
{
// fillPathAcross with the edge table kept to the rows the path reaches: a
// long path's table is as wide as its busiest row needs, so one over every
// row of a tall clip is megabytes written (and, the first time, fresh pages
// taken) for rows the shape never touches. The same pixels.
void fillAcrossItsRows (juce::Graphics&, const juce::Path&, juce::Range<int> columns);
// The rows, in the context's coordinates, those fills rasterise a path over
// (where the context is not JUCE's software renderer moved by whole pixels,
// every row of the clip).
juce::Range<int> tableRows (juce::Graphics&, const juce::Path&);

// A shape rasterised once over the current clip's rows it reaches and `columns`, then
// filled under narrower clips within it as fillPathAcross would fill it there
// (the same table rows). Empty where the context is not JUCE's software
// renderer moved by whole pixels: each fill then rasterises the path itself.
class SharedShape
{
public:
    SharedShape (juce::Graphics&, const juce::Path&, juce::Range<int> columns);
    ~SharedShape();
    void fill (juce::Graphics&) const;

private:
    struct Table;
    const juce::Path& path;
    juce::Range<int> across;
    juce::AffineTransform transform;
    std::unique_ptr<Table> table;
};

// The clip's rectangles gathered into bands of the rows they span, merged
// where they overlap or touch, each as wide as the whole clip: a fill per
// band rasterises each row once, and none between far-apart strips.
juce::RectangleList<int> rowBands (const juce::RectangleList<int>& pieces);
} // namespace compui::displayfills
