#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vantor4::glass
{
// A picture drawn at whole pixels, one picture pixel per target pixel, as
// JUCE's renderer blends it (drawImageAt at full opacity), for less: in each
// row its widest run of opaque pixels is copied from a copy kept in the
// target's format, the other pixels blended one by one as JUCE blends them,
// those with nothing in them (all bytes 0, which leave the target as it is)
// and the clear ends of each row skipped.
class KeptOpaquePicture
{
public:
    // Keeps the picture; the same pixel data again keeps what was worked out.
    void setPicture (const juce::Image&);
    const juce::Image& picture() const noexcept { return source; }

    // drawImageAt (picture, x, y) where the context is JUCE's software renderer
    // into an RGB or ARGB image, moved by whole pixels only, clipped to
    // rectangles and at full opacity; false (nothing drawn) elsewhere.
    bool drawAt (juce::Graphics&, int x, int y);

    // For tests: a row's copied run, the copy last drawn from and how often one was made.
    juce::Range<int> opaqueRun (int row) const;
    const juce::Image& keptCopy() const noexcept { return copies[lastCopy]; }
    int copiesMade() const noexcept { return copiesCount; }

    struct Row
    {
        juce::Range<int> opaque, lit; // lit: from the first to past the last pixel with anything in it
    };

private:
    juce::Image source;
    juce::Image copies[2]; // in RGB and in ARGB, each made when first drawn into that format
    size_t lastCopy = 0;
    std::vector<Row> rows;
    int copiesCount = 0;
};
} // namespace vantor4::glass
