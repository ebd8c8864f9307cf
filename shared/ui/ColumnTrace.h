#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantor4::glass
{
// The areas under traces y(x) redrawn every frame (spectra, responses),
// filled straight into the pixels of the image a Graphics renders to: the
// area under a trace down to a level, and the area between two traces. A
// path is flattened and sorted into an edge table over the clip's bounds on
// every frame, and again for each clip rectangle; here each pixel column
// works out only the rows its trace crosses, within the clip's own
// rectangles, and the rows below are laid on whole. The look is that of
// fillPath within antialiasing. The context's scale is honoured; where the
// context is not JUCE's software renderer or its clip is not made of
// rectangles, the same pixels are drawn into a scratch image first. The
// buffers are kept between calls, so a trace redrawn every frame does not
// grow them again. Message thread (one object per display).
class ColumnTrace
{
public:
    // A polyline in the component's coordinates.
    struct Line
    {
        const juce::Point<float>* points = nullptr;
        int count = 0;
    };

    // A vertical gradient: `top` at y = topY, `bottom` at y = bottomY, each
    // colour held past its end (a ColourGradient between two points straight
    // above one another).
    struct VerticalFill
    {
        juce::Colour top, bottom;
        float topY = 0.0f, bottomY = 1.0f;
    };

    // The area between `line` (x never falling) and the level `bottom`
    // below it, across the line's own x range; nothing lands outside `area`.
    void fillBelow (juce::Graphics&, juce::Rectangle<float> area, Line line, float bottom, const VerticalFill&);

    // Vertical fills stacked under `line` down to `bottom`: fills[i] over
    // the rows from tops[i] down to tops[i - 1] (the first down to `bottom`),
    // tops rising. The same pixels as fillBelow over each stretch's area in
    // turn; where the stretches meet on whole device rows, each column is
    // worked once for all of them.
    void fillBelow (juce::Graphics&, float width, Line line, float bottom, const VerticalFill* fills, const float* tops,
                    int count);

    // The area below `upper` and above `lower`, two lines whose x never falls
    // over the same x range (a band between two spectra).
    void fillBetween (juce::Graphics&, juce::Rectangle<float> area, Line upper, Line lower, juce::Colour);

    ColumnTrace();
    ~ColumnTrace();

private:
    // Where the pixels go: an image's pixels, the device rectangles that may
    // be written and the mapping from component to device coordinates.
    struct Surface
    {
        juce::Image::BitmapData* pixels = nullptr;
        juce::Point<int> pixelsOrigin; // device position of the bitmap's first pixel
        juce::RectangleList<int> clip; // device rectangles, within the bitmap
        float scaleX = 1.0f, scaleY = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    };

    struct ColumnPieces;

    void drawInto (juce::Graphics&, juce::Rectangle<float> area, const std::function<void (const Surface&)>& render);
    // The device transform when drawInto renders straight into the context's pixels.
    static std::optional<juce::AffineTransform> directTransform (juce::Graphics&);
    // The area under upperPoints down to fillBottom, each device row y in
    // colourOf (y), within the surface's clip.
    void fillUnder (const Surface&, const std::function<juce::PixelARGB (int)>& colourOf);
    void toDevice (const Surface&, Line, std::vector<juce::Point<float>>&) const;
    void fillColumns (const Surface&, juce::Rectangle<int> rect, int rowEnd, int from, int to,
                      const juce::PixelARGB* colours);
    // Device row y's pixels from + left .. from + right - 1 under the colour
    // at weights[left .. right - 1] (the fill's last row at its share of them).
    void blendRow (const Surface&, int y, int from, int left, int right, juce::PixelARGB colour, int* weights);

    std::vector<juce::Point<float>> upperPoints, lowerPoints;
    std::unique_ptr<ColumnPieces> upperColumn, lowerColumn;
    // A fill's changes of weight: a column's partly covered pixels, and the
    // first row below them with the share every row from there takes.
    struct Partial
    {
        int row, column;
        float cover;
    };
    std::vector<int> rowWeights, rowStart, rowFill;
    std::vector<Partial> partials, sortedPartials; // partials: the first partialCount in use
    size_t partialCount = 0;
    float fillBottom = 0.0f;
    // fillUnder's columns over the clip's bounds: the rows the trace crosses
    // and the shares below it from row coverTop, at covers[first] (first < 0:
    // no trace there, or no rectangle needs the column).
    struct ColumnSpan
    {
        int floorMin, ceilMax, coverTop, first;
        float width;
    };
    std::vector<ColumnSpan> spans;
    std::vector<float> covers;     // only grows: a paint uses as many as its columns need
    std::vector<int> coverWeights; // covers as weights
    // A column of a rectangle while the trace crosses it: its weights at
    // coverWeights[cover + y] for the rows above `end`, and `below` from there.
    struct CrossedColumn
    {
        int column, end, cover, below;
    };
    std::vector<CrossedColumn> startingColumns, activeColumns; // by first row; those crossing the row
    std::vector<juce::PixelARGB> rowColours;
    juce::Image scratch;

    JUCE_DECLARE_NON_COPYABLE (ColumnTrace)
};

// Whether a column's shares are worked, and rows blended, eight at a time
// where the processor has AVX2 (the default) or four at a time: the same
// pixels either way.
void setColumnTraceWideRows (bool);
} // namespace vantor4::glass
