#include "products/cavorn/ui/CoveredRowsFill.h"
#include "products/cavorn/ui/LightField.h"

#include <cmath>
#include <limits>

// The silhouette's fill: the renderer fills the rows its line crosses, the
// rows wholly under the line are filled directly, the same pixels.
namespace cavorn::ui
{
void LightField::fillSilhouette (juce::Graphics& g, const juce::ColourGradient& gradient, float b)
{
    // PolylineStroke::fillDownTo's strips and the reach of each piece.
    constexpr int stripWidth = 256;
    constexpr float reach = 1.0f;
    const auto& line = silhouette.line();
    const float x = plotArea.getX(), w = plotArea.getWidth();
    const bool whole = x == std::floor (x) && w == std::floor (w) && b == std::floor (b);
    // Only a line that leaves a row under all of it has rows to fill directly.
    float lowestOfAll = 0.0f;
    for (const auto& p : line)
        lowestOfAll = juce::jmax (lowestOfAll, p.y);
    CoveredRowsFill direct;
    if (!fillCoveredRowsDirectly || !whole || line.size() < 2 || (int)std::ceil (lowestOfAll) + 1 >= (int)b ||
        !direct.prepare (g, gradient))
    {
        silhouette.fillDownTo (g, b, stripWidth);
        return;
    }

    // Strip by strip as fillDownTo goes, each piece's rows split where it
    // does: those the line crosses it fills itself.
    const int bottom = (int)b;
    const size_t count = line.size();
    const bool strips = line.back().x - line.front().x > (float)stripWidth;
    constexpr int far = std::numeric_limits<int>::max() / 4;
    const int from = strips ? (int)std::floor (line.front().x - reach) : -far;
    const int to = strips ? (int)std::ceil (line.back().x + reach) : far;
    size_t first = 0;
    bool filled = false;
    for (int x0 = from; x0 < to; x0 += strips ? stripWidth : 2 * far)
    {
        const int x1 = strips ? juce::jmin (x0 + stripWidth, to) : far;
        size_t end = count;
        if (strips)
        {
            while (first + 1 < count && line[first + 1].x <= (float)x0 - reach)
                ++first;
            end = first + 1;
            while (end < count && line[end - 1].x < (float)x1 + reach)
                ++end;
        }
        const auto clip = g.getClipBounds();
        const auto strip = strips ? juce::Rectangle<int> (x0, clip.getY(), x1 - x0, clip.getHeight()) : clip;
        if (!g.clipRegionIntersects (strip))
            continue;
        float lowest = line[first].y;
        for (size_t i = first + 1; i < end; ++i)
            lowest = juce::jmax (lowest, line[i].y);
        const int split = juce::jmin (bottom, (int)std::ceil (lowest) + 1);
        if (strip.getY() < split)
        {
            juce::Graphics::ScopedSaveState saved (g);
            if (g.reduceClipRegion (strip.withBottom (split)))
                silhouette.fillDownTo (g, b, stripWidth);
        }
        if (split >= bottom)
            continue;

        // The rows under it. The renderer's edge table for them ends at the
        // right of the clip's bounds there: where the fill runs on to or past
        // that edge, the renderer leaves its last column a level short, so
        // that column it fills itself.
        const auto band = strip.withTop (juce::jmax (split, strip.getY())).withBottom (bottom);
        juce::Rectangle<int> bounds;
        {
            juce::Graphics::ScopedSaveState saved (g);
            if (!g.reduceClipRegion (band))
                continue;
            bounds = g.getClipBounds();
        }
        const int right = bounds.getRight();
        const bool shortEdge = (float)right <= line[end - 1].x && right - 1 >= (int)x;
        const auto columns = juce::Range<int> (juce::jmax (x0, (int)x), juce::jmin (x1, (int)(x + w)));
        direct.fill (juce::Rectangle<int> (columns.getStart(), band.getY(), columns.getLength(), band.getHeight()),
                     shortEdge ? std::optional<int> (right - 1) : std::nullopt);
        filled = true;
        if (shortEdge)
        {
            juce::Graphics::ScopedSaveState saved (g);
            if (g.reduceClipRegion (juce::Rectangle<int> (right - 1, band.getY(), 1, band.getHeight())))
                silhouette.fillDownTo (g, b, stripWidth);
        }
    }
    if (filled)
        ++coveredRowFills;
}
} // namespace cavorn::ui
