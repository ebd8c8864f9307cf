#include "products/brisund/ui/PlotLines.h"

#include "shared/ui/FlatMeterFills.h"
#include "shared/ui/SoftwareRendererState.h"

#include <vector>

namespace mbcui
{
namespace
{
bool byRows = true;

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

    // The path's corners as addLineSegment places them, moved onto the device.
    const juce::Line<float> line (x, y1, x, y2);
    const auto reversed = line.reversed();
    const float half = thickness * 0.5f;
    juce::Point<float> p[] = { line.getPointAlongLine (0.0f, half), line.getPointAlongLine (0.0f, -half),
                               reversed.getPointAlongLine (0.0f, half), reversed.getPointAlongLine (0.0f, -half) };
    const auto transform = state->transform.getTransformWith ({});
    for (auto& q : p)
        transform.transformPoint (q.x, q.y);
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

    // The table's rows within the clip's bounds as its iterate hands them on.
    static std::vector<vantor4::glass::FlatMeter::KeptRun> runs; // message thread only
    runs.clear();
    const int firstRow = std::max (top / 256, bounds.getY()),
              endRow = std::min ((bottom - 1) / 256 + 1, bounds.getBottom());
    for (int row = firstRow; row < endRow; ++row)
    {
        const int level = std::min (255, std::min (bottom, (row + 1) * 256) - std::max (top, row * 256));
        const auto pixel = [&] (int column, int alpha)
        {
            if (alpha > 0)
                runs.push_back ({ row, column, 1, std::min (alpha, 255), false });
        };
        if (left / 256 == right / 256)
        {
            pixel (left / 256, (right - left) * level / 256);
            continue;
        }
        pixel (left / 256, (0x100 - (left & 0xff)) * level / 256);
        if (const int width = right / 256 - left / 256 - 1; width > 0 && level > 0)
            runs.push_back ({ row, left / 256 + 1, width, level, true });
        pixel (right / 256, (right & 0xff) * level / 256);
    }
    if (!runs.empty())
        meterfills::fillRuns (runs, *state, *region);
    return true;
}
} // namespace

void drawPlotLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    const auto area = juce::Rectangle<float> (juce::Point<float> (x1, y1), juce::Point<float> (x2, y2))
                          .expanded (0.5f * thickness + 1.0f);
    // Within its own bounds: a path is otherwise rasterised over the whole
    // clip and then cut to each of its rectangles.
    const auto box = area.getSmallestIntegerContainer();
    if (!g.clipRegionIntersects (box))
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
} // namespace mbcui
