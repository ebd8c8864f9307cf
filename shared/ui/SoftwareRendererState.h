#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
using SoftwareRendererState = juce::RenderingHelpers::SoftwareRendererSavedState;
using SoftwareRectangleClip = juce::RenderingHelpers::ClipRegions<SoftwareRendererState>::RectangleListRegion;

// The current state (target image, clip, transform, fill) of a context that is
// JUCE's software renderer, which JUCE keeps to the renderer's subclasses;
// null for any other context. With exactType, null for a subclass too (it may
// draw its own way).
SoftwareRendererState* softwareRendererState (juce::LowLevelGraphicsContext&, bool exactType);

// The state's clip where it is a list of rectangles; null for no state, no
// clip or a clip of another kind.
inline const SoftwareRectangleClip* rectangleClipOf (const SoftwareRendererState* state)
{
    return state != nullptr && state->clip != nullptr ? dynamic_cast<const SoftwareRectangleClip*> (state->clip.get())
                                                      : nullptr;
}

// Whether two clips hold the same rectangles in the same order (what a kept
// picture's clip must match for the renderer to give the same pixels).
inline bool sameRectangles (const juce::RectangleList<int>& a, const juce::RectangleList<int>& b)
{
    if (a.getNumRectangles() != b.getNumRectangles())
        return false;
    for (int i = 0; i < a.getNumRectangles(); ++i)
        if (a.getRectangle (i) != b.getRectangle (i))
            return false;
    return true;
}

// The state's gradient fill as the renderer's fillShape takes it: the fill's
// opacity applied, the fill's transform joined to the state's and moved half a
// pixel, folded into the gradient's points where it only translates; with the
// lookup table made for it.
struct RendererGradient
{
    explicit RendererGradient (const SoftwareRendererState& state)
        : gradient (*state.fillType.gradient),
          transform (state.transform.getTransformWith (state.fillType.transform).translated (-0.5f, -0.5f)),
          isIdentity (transform.isOnlyTranslation())
    {
        gradient.multiplyOpacity (state.fillType.getOpacity());
        if (isIdentity)
        {
            gradient.point1.applyTransform (transform);
            gradient.point2.applyTransform (transform);
            transform = {};
        }
        entries = gradient.createLookupTable (transform, table);
    }

    juce::ColourGradient gradient;
    juce::AffineTransform transform;
    bool isIdentity;
    juce::HeapBlock<juce::PixelARGB> table;
    int entries = 0;
};

// An edge table of `area` (device pixels) cut to the state's clip, as the
// renderer fills it; null where nothing of it shows or where the clip does not
// give an edge table (`shape` holds it).
template <typename Area>
juce::RenderingHelpers::ClipRegions<SoftwareRendererState>::EdgeTableRegion*
clippedEdgeTable (const SoftwareRendererState& state, Area area,
                  juce::RenderingHelpers::ClipRegions<SoftwareRendererState>::Base::Ptr& shape)
{
    using Regions = juce::RenderingHelpers::ClipRegions<SoftwareRendererState>;
    shape = state.clip->applyClipTo (typename Regions::Base::Ptr (*new Regions::EdgeTableRegion (area)));
    return shape == nullptr ? nullptr : dynamic_cast<Regions::EdgeTableRegion*> (shape.get());
}

// g.fillRect (area) as the renderer fills it, `moved` being the area in device
// pixels: its edge table cut to the clip handed to fillRegion; where the clip
// does not give one, g.fillRect's. True when filled through fillRegion.
template <typename FillRegion>
bool fillRectRegion (juce::Graphics& g, const SoftwareRendererState& state, juce::Rectangle<float> area,
                     juce::Rectangle<float> moved, FillRegion&& fillRegion)
{
    const auto clipped = state.clip->getClipBounds().toFloat().getIntersection (moved);
    if (clipped.isEmpty())
        return true;
    juce::RenderingHelpers::ClipRegions<SoftwareRendererState>::Base::Ptr shape;
    auto* region = clippedEdgeTable (state, clipped, shape);
    if (shape == nullptr)
        return true;
    if (region == nullptr)
    {
        g.fillRect (area);
        return false;
    }
    fillRegion (*region);
    return true;
}

// g.fillPath (path) as the renderer fills it: an edge table of the path
// transformed, within the clip's bounds, cut to the clip, handed to
// fillRegion; where the clip does not give one, g.fillPath's. True when
// filled through fillRegion.
template <typename FillRegion>
bool fillPathRegion (juce::Graphics& g, const SoftwareRendererState& state, const juce::Path& path,
                     FillRegion&& fillRegion)
{
    using Regions = juce::RenderingHelpers::ClipRegions<SoftwareRendererState>;
    if (g.getInternalContext().isClipEmpty() || path.isEmpty())
        return true;
    const auto trans = state.transform.getTransformWith ({});
    const auto clipRect = state.clip->getClipBounds();
    if (!path.getBoundsTransformed (trans).getSmallestIntegerContainer().intersects (clipRect))
        return true;
    auto shape =
        state.clip->applyClipTo (typename Regions::Base::Ptr (*new Regions::EdgeTableRegion (clipRect, path, trans)));
    if (shape == nullptr)
        return true;
    auto* region = dynamic_cast<typename Regions::EdgeTableRegion*> (shape.get());
    if (region == nullptr)
    {
        g.fillPath (path);
        return false;
    }
    fillRegion (*region);
    return true;
}

// The rectangle calls of an edge table filler, row by row through the
// filler's own setEdgeTableYPos and line calls.
template <typename Rows> struct EdgeTableRectangles
{
    void handleEdgeTableRectangle (int x, int y, int width, int height, int level) noexcept
    {
        auto& rows = static_cast<Rows&> (*this);
        while (--height >= 0)
        {
            rows.setEdgeTableYPos (y++);
            rows.handleEdgeTableLine (x, width, level);
        }
    }
    void handleEdgeTableRectangleFull (int x, int y, int width, int height) noexcept
    {
        auto& rows = static_cast<Rows&> (*this);
        while (--height >= 0)
        {
            rows.setEdgeTableYPos (y++);
            rows.handleEdgeTableLineFull (x, width);
        }
    }
};
} // namespace vantor4::glass
