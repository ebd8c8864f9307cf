#include "products/brisund/ui/PlotLines.h"

#include "shared/ui/FlatMeterFills.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>

namespace mbcui
{
namespace
{
bool byRows = true;
bool outlinesKept = true;

// An upright band's rows as the renderer's table of its path hands them to
// the filler, within each of the clip's rectangles: in each row between its
// rounded top and bottom (in 1/256 of a pixel), one run between its sides at
// the share of the row it covers.
struct UprightRows
{
    const juce::RectangleList<int>& clip;
    int left, right, top, bottom;

    template <class Callback> void iterate (Callback& callback) const noexcept
    {
        const int firstColumn = left / 256, lastColumn = right / 256;
        for (const auto& c : clip)
        {
            if (c.getRight() <= firstColumn || c.getX() > lastColumn)
                continue;
            const int endRow = std::min ((bottom - 1) / 256 + 1, c.getBottom());
            for (int row = std::max (top / 256, c.getY()); row < endRow; ++row)
            {
                const int level = std::min (255, std::min (bottom, (row + 1) * 256) - std::max (top, row * 256));
                callback.setEdgeTableYPos (row);
                const auto pixel = [&] (int column, int alpha)
                {
                    if (alpha <= 0 || column < c.getX() || column >= c.getRight())
                        return;
                    if (alpha >= 255)
                        callback.handleEdgeTablePixelFull (column);
                    else
                        callback.handleEdgeTablePixel (column, alpha);
                };
                if (firstColumn == lastColumn)
                {
                    pixel (firstColumn, (right - left) * level / 256);
                    continue;
                }
                pixel (firstColumn, (0x100 - (left & 0xff)) * level / 256);
                const int from = std::max (firstColumn + 1, c.getX()), to = std::min (lastColumn, c.getRight());
                if (to > from && level > 0)
                    callback.handleEdgeTableLine (from, to - from, level);
                pixel (lastColumn, (right & 0xff) * level / 256);
            }
        }
    }
};

// An upright line's band as the renderer fills its path: the table over the
// clip's bounds holds, in each row between the band's rounded top and bottom,
// one run between its sides (clamped to the table's columns) at the share of
// the row it covers. False where the context or the line does not allow it.
bool fillUprightLine (juce::Graphics& g, float x, float y1, float y2, float thickness)
{
    using namespace vantor4::glass;
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClipOf (state);
    const auto format = state != nullptr ? state->image.getFormat() : juce::Image::UnknownFormat;
    if (region == nullptr || !state->transform.isOnlyTranslated || state->fillType.isGradient() ||
        state->fillType.isTiledImage() || (format != juce::Image::ARGB && format != juce::Image::RGB))
        return false;

    const auto p =
        meterfills::lineCornersOnDevice ({ x, y1, x, y2 }, thickness, state->transform.getTransformWith ({}));
    // Level ends (which the table skips) joined by upright sides.
    if (p[1].x != p[2].x || p[3].x != p[0].x || p[0].y != p[1].y || p[2].y != p[3].y)
        return false;
    const auto bounds = region->clip.getBounds();
    const int ya = juce::roundToInt (p[0].y * 256.0f), yb = juce::roundToInt (p[2].y * 256.0f);
    const int top = std::min (ya, yb), bottom = std::max (ya, yb);
    if (top < 0 || bounds.isEmpty())
        return top >= 0;
    const int leftLimit = 256 * bounds.getX(), rightLimit = 256 * bounds.getRight();
    const auto side = [&] (float v)
    { return juce::jlimit (leftLimit, rightLimit - 1, juce::roundToInt ((double)(256.0f * v))); };
    const int left = std::min (side (p[0].x), side (p[1].x)), right = std::max (side (p[0].x), side (p[1].x));
    if (left == right || top == bottom)
        return true;

    using namespace juce::RenderingHelpers;
    const juce::Image::BitmapData dest (state->image, juce::Image::BitmapData::readWrite);
    const UprightRows rows{ region->clip, left, right, top, bottom };
    const auto colour = state->fillType.colour.getPixelARGB();
    if (format == juce::Image::ARGB)
        EdgeTableFillers::renderSolidFill (rows, dest, colour, false, (juce::PixelARGB*)nullptr);
    else
        EdgeTableFillers::renderSolidFill (rows, dest, colour, false, (juce::PixelRGB*)nullptr);
    return true;
}
} // namespace

bool clipReaches (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    if (const auto* region = vantor4::glass::rectangleClipOf (state);
        region != nullptr && state->transform.isOnlyTranslated)
        return region->clip.intersectsRectangle (area + state->transform.offset);
    return g.clipRegionIntersects (area);
}

void drawPlotLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    const auto area = juce::Rectangle<float> (juce::Point<float> (x1, y1), juce::Point<float> (x2, y2))
                          .expanded (0.5f * thickness + 1.0f);
    // Within its own bounds: a path is otherwise rasterised over the whole
    // clip and then cut to each of its rectangles.
    const auto box = area.getSmallestIntegerContainer();
    if (!clipReaches (g, box))
        return;
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (box);
    if (byRows && y1 == y2)
        vantor4::glass::meterfills::fillLevelLine (g, x1, x2, y1, thickness, true);
    else if (!(byRows && x1 == x2 && fillUprightLine (g, x1, y1, y2, thickness)))
        g.drawLine (x1, y1, x2, y2, thickness);
}

void setPlotLinesByRows (bool on)
{
    byRows = on;
}

void KeptOutline::draw (juce::Graphics& g, juce::Rectangle<float> box, float corner, float thickness)
{
    if (!outlinesKept)
    {
        g.drawRoundedRectangle (box, corner, thickness);
        return;
    }
    // As drawRoundedRectangle strokes it: no transform, the context's scale as the accuracy.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (box != keptBox || corner != keptCorner || thickness != keptThickness || scale != keptScale)
    {
        juce::Path outline;
        outline.addRoundedRectangle (box, corner);
        stroke.clear();
        juce::PathStrokeType (thickness).createStrokedPath (stroke, outline, {}, scale);
        keptBox = box;
        keptCorner = corner;
        keptThickness = thickness;
        keptScale = scale;
    }
    g.fillPath (stroke);
}

void KeptOutline::setKept (bool on)
{
    outlinesKept = on;
}
} // namespace mbcui
