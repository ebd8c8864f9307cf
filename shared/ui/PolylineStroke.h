#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vantor4::glass
{
// A long thin trace (a spectrum, a contour) stroked as one outline built in a
// single pass: the look of strokePath with curved joints and butt or rounded
// ends at widths of a few pixels, for a fraction of the general stroker's
// cost on lines thousands of pixels long. Sharp turns get round outer joints;
// inner joints meet at their mitre or, past 140 degrees, at a bevel. The
// buffers are kept between frames, so a trace redrawn every frame allocates
// nothing once they have grown.
class PolylineStroke
{
public:
    enum class Ends
    {
        butt,
        rounded
    };

    // The uniform Catmull-Rom curve through `points` (its end points
    // repeated), flattened so that no point of it lies further than
    // `tolerance` from the line.
    void setCatmullRom (const juce::Point<float>* points, int count, float tolerance = 0.25f);
    void setPolyline (const juce::Point<float>* points, int count);
    const std::vector<juce::Point<float>>& line() const noexcept { return points; }

    // The outline of the line drawn `width` wide, replacing what `dest` held;
    // empty when the line has fewer than two distinct points.
    void outline (float width, Ends ends, juce::Path& dest);

    // Fills the outline in the current colour or fill. A line whose x only
    // grows is drawn in vertical strips `stripWidth` wide, each clipped to
    // its own and to the rows its piece reaches: the same pixels, but JUCE
    // sizes a path's edge table by the clip, and a line thousands of pixels
    // long (worse, a nearly level one, with hundreds of edges per row) costs
    // more in that table than in the filling.
    void stroke (juce::Graphics& g, float width, Ends ends, int stripWidth = 256);

    // Fills the area between the line and the level `bottom` (below it), in
    // strips as above.
    void fillDownTo (juce::Graphics& g, float bottom, int stripWidth = 256);

private:
    bool runsRightwards() const noexcept;
    void addOffsets (size_t first, size_t end, float halfWidth);
    void outlineRange (size_t first, size_t end, float width, bool roundStart, bool roundEnd, juce::Path& dest);
    template <typename DrawPiece> void inStrips (juce::Graphics&, float reach, int stripWidth, DrawPiece&&);
    void addCap (juce::Path&, juce::Point<float> centre, juce::Point<float> from, juce::Point<float> ahead,
                 float halfWidth);

    std::vector<juce::Point<float>> points, left, right;
    juce::Path path;
};
} // namespace vantor4::glass
