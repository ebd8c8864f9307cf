#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace skerrowui
{
// drawImageAt (image, x, y) of a premultiplied ARGB picture at the context's
// opacity: JUCE's renderer blends it one pixel at a time through an edge
// table built for each draw. Where the context is the software renderer
// drawing into an ARGB image, moved by whole pixels and clipped to
// rectangles, the rows are blended here as whole words with the renderer's
// own arithmetic, the same pixels. Anything else is drawn by drawImageAt.
// True when the rows were blended here.
bool drawSpriteAt (juce::Graphics&, const juce::Image& image, int x, int y);

// drawSpriteAt where it blends the rows itself (a transform within JUCE's
// tolerance of a whole-pixel move included); elsewhere false, with nothing
// drawn.
bool blitSpriteAt (juce::Graphics&, const juce::Image& image, int x, int y);

// Where each row of a picture holds anything: from its first to past its
// last pixel that is not clear (nothing on a clear row).
struct RowSpans
{
    struct Span
    {
        int from = 0, to = 0;
    };
    std::vector<Span> rows;
    static RowSpans of (const juce::Image&);
};

// drawSpriteAt for a picture whose rows' clear ends, given by its spans, are
// not blended at all (a clear pixel leaves the one under it as it was): the
// same pixels.
void drawSpriteWithinSpans (juce::Graphics&, const juce::Image& image, const RowSpans& spans, int x, int y);

// The same for a picture widened to `width` by repeating its column `middle`
// (the columns after it end the picture). False, with nothing drawn, where
// drawSpriteAt would hand over to drawImageAt.
bool drawSpriteAcross (juce::Graphics&, const juce::Image& image, int x, int y, int width, int middle);

// g.drawImage (sprite, area, stretchToFit) at the opacity, of a sprite whose
// columns are all alike (a band across), for the price of a few columns:
// they are resampled into `strip` (kept by the caller from draw to draw) and
// widened as drawSpriteAcross widens them. False, with nothing drawn, at a
// fractional pixel scale or for a band under seven pixels wide.
bool drawRowsAlike (juce::Graphics&, const juce::Image& sprite, juce::Rectangle<float> area, float opacity,
                    juce::Image& strip);

// g.fillRoundedRectangle (area, corner) for a shape filled in the same place
// frame after frame (a meter's bar whose colour alone moves): where the
// context is the software renderer with a colour fill, the edge table its
// fillPath makes is kept while the shape, the transform and the clip's bounds
// it is made within hold, and filled as fillPath fills it, the same pixels.
class KeptRoundedFill
{
public:
    void fill (juce::Graphics&, juce::Rectangle<float> area, float corner);
    int tablesMade() const noexcept { return made; }

private:
    juce::Rectangle<float> area;
    float corner = 0.0f;
    juce::AffineTransform transform;
    juce::Rectangle<int> clipBounds, shapeBounds;
    std::optional<juce::EdgeTable> table;
    bool pathEmpty = false;
    int made = 0;
};

// g.fillPath (path) for a small shape in a clip of many rectangles (a level
// frame's): the renderer makes the shape's edge table as high as the clip and
// cuts it by each rectangle the clip leaves out, over all its rows; here the
// same table is cut only by those that reach the rows the shape has (the
// others hold nothing to cut), in the same order, the same pixels.
void fillSmallPath (juce::Graphics&, const juce::Path& path);
} // namespace skerrowui
