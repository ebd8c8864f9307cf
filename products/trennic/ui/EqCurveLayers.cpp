#include "products/trennic/ui/EqCurve.h"
#include "shared/ui/LayerBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The curves drawn: filled directly while they change, from kept layers otherwise.
namespace corla::ui
{
namespace
{
// The parts of a premultiplied ARGB layer holding any pixel that is not fully
// transparent: per band of 8 rows, its runs of lit tiles 32 pixels wide. A
// blit of them draws the same picture, row by row along long runs. Only the
// tiles meeting `drawn` (all that was drawn into the cleared layer) are read.
juce::RectangleList<int> litRuns (const juce::Image& layer, const juce::RectangleList<int>& drawn)
{
    constexpr int tileWidth = 32, tileHeight = 8;
    juce::RectangleList<int> runs;
    const juce::Image::BitmapData data (layer, juce::Image::BitmapData::readOnly);
    std::vector<juce::Rectangle<int>> near; // the drawn boxes meeting a band of rows
    near.reserve ((size_t)drawn.getNumRectangles());
    const auto tileLit = [&data, &near] (int x0, int x1, int y0, int y1)
    {
        const juce::Rectangle<int> tile (x0, y0, x1 - x0, y1 - y0);
        if (std::none_of (near.begin(), near.end(), [&tile] (const auto& box) { return box.intersects (tile); }))
            return false;
        for (int y = y0; y < y1; ++y)
        {
            const auto* row = data.getLinePointer (y);
            for (int x = x0; x < x1; ++x)
            {
                juce::uint32 pixel;
                std::memcpy (&pixel, row + x * data.pixelStride, sizeof (pixel));
                if (pixel != 0)
                    return true;
            }
        }
        return false;
    };
    for (int y0 = 0; y0 < data.height; y0 += tileHeight)
    {
        const int y1 = std::min (data.height, y0 + tileHeight);
        near.clear();
        for (const auto& box : drawn)
            if (box.getY() < y1 && box.getBottom() > y0)
                near.push_back (box);
        int runStart = -1;
        for (int x0 = 0; x0 < data.width; x0 += tileWidth)
        {
            const int x1 = std::min (data.width, x0 + tileWidth);
            const bool lit = tileLit (x0, x1, y0, y1);
            if (lit && runStart < 0)
                runStart = x0;
            if (runStart >= 0 && (!lit || x1 == data.width))
            {
                runs.addWithoutMerging ({ runStart, y0, (lit ? x1 : x0) - runStart, y1 - y0 });
                runStart = -1;
            }
        }
    }
    return runs;
}
} // namespace

void EqCurve::drawResponses (juce::Graphics& g, juce::Rectangle<float> area)
{
    CurveKey key;
    for (int b = 0; b < 24; ++b)
        key.views[(size_t)b] = bandView (b);
    key.bypassed = isSwitchOn (handles.globals.bypass);
    key.proportional = isSwitchOn (handles.globals.propQ);
    key.selected = selected;
    key.range = range;
    key.opacity = opacity;
    key.pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    key.area = area;
    key.sampleRate = sampleRate;
    // The layers are blitted on whole pixels only (a moving graph, as in the
    // opening reveal, fills directly).
    const bool layered =
        key.pixelScale == 1.0f && area.getPosition() == juce::Point<float>() && getTransform().isIdentity();
    constexpr int never = -settlePaints - 1;
    const auto moving = [this] (size_t b) { return curvePaints - bandChanges[b].second <= settlePaints; };
    // At rest: no band moving, none changed at the paint before.
    bool wasAtRest = true;
    for (size_t b = 0; b < 24; ++b)
        wasAtRest = wasAtRest && !moving (b) && bandChanges[b].first != curvePaints;
    std::array<int, 24> versions{};
    for (size_t b = 0; b < 24; ++b)
        versions[b] = bandCurves[b].version;
    const bool changed = !curveShapesValid || !(key == curveKey);
    if (changed)
    {
        curveKey = key;
        curveShapesValid = true;
        buildResponses (area, key.pixelScale);
    }
    ++curvePaints;
    // A change from rest starts anew: a band moves once it changes again.
    const bool fromRest = changed && wasAtRest;
    for (size_t b = 0; b < 24; ++b)
        if (bandCurves[b].version != versions[b])
            bandChanges[b] = { curvePaints, fromRest ? never : bandChanges[b].first };
    if (!layered || fromRest)
    {
        // A change from rest: everything filled directly, the layers drawn
        // on the next paint.
        lowerLayer.valid = upperLayer.valid = false;
        fillCurveShapes (g);
        return;
    }

    int first = 24, last = -1;
    for (int b = 0; b < 24; ++b)
        if (moving ((size_t)b))
            first = std::min (first, b), last = b;
    if (last < 0)
    {
        // At rest: everything from one layer.
        if (!layerHolds (lowerLayer, 0, 24, true))
            renderLayer (lowerLayer, 0, 24, true, area), ++curveLayerRenders;
        blendLayer (g, lowerLayer);
        return;
    }
    const bool lowerDue = !layerHolds (lowerLayer, 0, first, false);
    const bool upperDue = !layerHolds (upperLayer, last + 1, 24, false);
    if (lowerDue)
        renderLayer (lowerLayer, 0, first, false, area);
    if (upperDue)
        renderLayer (upperLayer, last + 1, 24, false, area);
    if (lowerDue || upperDue)
        ++curveLayerRenders;
    blendLayer (g, lowerLayer);
    fillCurveShapes (g, first, last + 1, false);
    blendLayer (g, upperLayer);
    fillCurveShapes (g, 24, 24, true);
}

bool EqCurve::layerHolds (const CurveLayer& layer, int from, int to, bool withSum) const noexcept
{
    if (!layer.valid || layer.from != from || layer.to != to || layer.withSum != withSum)
        return false;
    for (int b = from; b < to; ++b)
        if (layer.versions[(size_t)b] != bandCurves[(size_t)b].version)
            return false;
    return true;
}

void EqCurve::renderLayer (CurveLayer& layer, int from, int to, bool withSum, juce::Rectangle<float> area)
{
    layer.from = from;
    layer.to = to;
    layer.withSum = withSum;
    for (size_t b = 0; b < 24; ++b)
        layer.versions[b] = bandCurves[b].version;
    layer.valid = true;
    layer.runs.clear();
    if (from >= to && !withSum)
        return;
    const int w = (int)std::ceil (area.getWidth()), h = (int)std::ceil (area.getHeight());
    if (layer.image.getWidth() != w || layer.image.getHeight() != h)
        layer.image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    else
        layer.image.clear (layer.image.getBounds());
    {
        juce::Graphics lg (layer.image);
        fillCurveShapes (lg, from, to, withSum);
    }
    // Each shape is filled within its box.
    juce::RectangleList<int> drawn;
    const auto addBoxes = [&drawn] (const ShapeList& list)
    {
        for (int i = 0; i < list.count; ++i)
            drawn.addWithoutMerging (list.shapes[(size_t)i].box);
    };
    for (int b = from; b < to; ++b)
        addBoxes (bandCurves[(size_t)b].list);
    if (withSum)
        addBoxes (sumShapes);
    layer.runs = litRuns (layer.image, drawn);
}

void EqCurve::blendLayer (juce::Graphics& g, const CurveLayer& layer)
{
    // A fully transparent pixel of the layer leaves what is beneath alone.
    if (layer.runs.isEmpty())
        return;
    g.setOpacity (1.0f);
    vantor4::glass::blendLayerAt (g, layer.image, 0, 0, layer.runs);
}

void EqCurve::fillCurveShapes (juce::Graphics& g, int fromBand, int toBand, bool withSum) const
{
    const auto fillList = [&g] (const ShapeList& list)
    {
        for (int i = 0; i < list.count; ++i)
        {
            const auto& shape = list.shapes[(size_t)i];
            if (!g.clipRegionIntersects (shape.box))
                continue;
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (shape.box);
            g.setFillType (shape.fill);
            g.fillPath (shape.path);
        }
    };
    for (int b = fromBand; b < toBand; ++b)
        fillList (bandCurves[(size_t)b].list);
    if (withSum)
        fillList (sumShapes);
}
} // namespace corla::ui
