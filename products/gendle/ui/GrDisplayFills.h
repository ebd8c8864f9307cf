#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// Fills of the gain-reduction display over a clip of far-apart strips.
namespace compui::displayfills
{
// fillPathAcross with the edge table kept to the rows the path reaches: a
// long path's table is as wide as its busiest row needs, so one over every
// row of a tall clip is megabytes written (and, the first time, fresh pages
// taken) for rows the shape never touches. The same pixels.
// With `lines`, the path as flattenForTable flattened it under the context's
// transform now: the table is built from those (the same table, without
// flattening the path again).
void fillAcrossItsRows (juce::Graphics&, const juce::Path&, juce::Range<int> columns,
                        const juce::Path* lines = nullptr);
// The area, in the context's coordinates, those fills rasterise a path over:
// the rows it reaches, from the clip's left to its right or, where the path
// reaches that, to the end of `columns` (where the context is not JUCE's
// software renderer moved by whole pixels, the clip's bounds).
juce::Rectangle<int> tableArea (juce::Graphics&, const juce::Path&, juce::Range<int> columns);

// A shape rasterised once over the current clip's rows it reaches and `columns`, then
// filled under narrower clips within it as fillPathAcross would fill it there
// (the same table rows). Empty where the context is not JUCE's software
// renderer moved by whole pixels: each fill then rasterises the path itself.
class SharedShape
{
public:
    SharedShape (juce::Graphics&, const juce::Path&, juce::Range<int> columns, const juce::Path* lines = nullptr);
    ~SharedShape();
    void fill (juce::Graphics&) const;

private:
    struct Table;
    const juce::Path& path;
    juce::Range<int> across;
    const juce::Path* lines;
    juce::AffineTransform transform;
    std::unique_ptr<Table> table;
};

// A still shape's tables kept from paint to paint: rasterised once over all
// the rows and columns the path reaches for each of the last few offsets of
// the context (a frame's image starts where its repaints do), then cut to
// each clip it fills. Where fillAcrossItsRows would fold the path's edges
// into the clip's last column, that fill is made instead. The same pixels.
// The owner resets it when the path changes.
class KeptShape
{
public:
    static constexpr size_t offsetsKept = 4;

    KeptShape();
    ~KeptShape();
    void fill (juce::Graphics&, const juce::Path&, juce::Range<int> columns);
    void reset();
    int getBuilds() const noexcept { return builds; }

private:
    struct Table;
    std::vector<Table> tables; // the oldest first
    int builds = 0;
};

// A shape's table kept for its next fill over the same rows and columns at
// the same offset of the context (a still shape painted again, the clip the
// same): fillAcrossItsRows's table, built once. The owner resets it when the
// path changes.
class HeldTable
{
public:
    HeldTable();
    ~HeldTable();
    void fill (juce::Graphics&, const juce::Path&, juce::Range<int> columns, const juce::Path* lines = nullptr);
    void reset();
    int getBuilds() const noexcept { return builds; }

private:
    struct Table;
    std::unique_ptr<Table> table;
    int builds = 0;
};

// `curve` as the stroker flattens it at `pixelScale` (no transform), in
// place of what `dest` held: stroking the result builds the same outline
// as stroking the curve, without flattening it again for each width.
void flattenForStroke (const juce::Path& curve, float pixelScale, juce::Path& dest);
// `path` in the context's device pixels as a fill's edge table flattens it
// under the context's transform now, in place of what `dest` held; false
// (and `dest` untouched) where fills do not build their own tables.
bool flattenForTable (juce::Graphics&, const juce::Path& path, juce::Path& dest);

// The needle meter's well: its radial shade over the square about `centre`
// it reaches, and Graphics::fillEllipse of that square with it, the same
// pixels, worked out by the kit's radial fill where it can.
juce::ColourGradient wellGradient (juce::Point<float> centre, float r);
juce::Rectangle<float> wellBounds (juce::Point<float> centre, float r);
void fillWell (juce::Graphics&, juce::Point<float> centre, float r);

// The clip's rectangles gathered into bands of the rows they span, merged
// where they overlap or touch, each as wide as the whole clip: a fill per
// band rasterises each row once, and none between far-apart strips.
juce::RectangleList<int> rowBands (const juce::RectangleList<int>& pieces);
} // namespace compui::displayfills
