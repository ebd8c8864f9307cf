#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The outline juce::PathStrokeType (width, curved, butt) builds for a line,
// the same path to the last bit, from a line flattened once for every width
// it is stroked at. A joint whose outer side turns by clearly less than the
// stroker's arc step gets no arc from it; those are found from the offsets
// themselves, without the two arc tangents the stroker takes of every outer
// joint. Message thread only.
namespace compui
{
class CurvedStroke
{
public:
    // The line to stroke: `path` as the stroker flattens it under `transform`
    // at `extraAccuracy`.
    void setLine (const juce::Path& path, const juce::AffineTransform& transform, float extraAccuracy);

    // The outline `thickness` wide, in place of what `dest` held.
    void outline (float thickness, juce::Path& dest);

private:
    // A flattened line's kept segment, with the outline's offsets either side.
    struct Section
    {
        float x1, y1, x2, y2;
        float lx1, ly1, lx2, ly2;
        float rx1, ry1, rx2, ry2;
    };
    void addSubPath (juce::Path& dest, size_t first, size_t end, float width) const;

    std::vector<Section> sections;
    std::vector<size_t> subPathEnds;
    const juce::Path* closedSource = nullptr; // a line with a closed part: stroked by JUCE
    juce::AffineTransform closedTransform;
    float closedAccuracy = 1.0f;
};
} // namespace compui
