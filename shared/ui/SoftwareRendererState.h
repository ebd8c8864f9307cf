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
} // namespace vantor4::glass
