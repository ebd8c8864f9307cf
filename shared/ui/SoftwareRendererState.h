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
} // namespace vantor4::glass
