#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace daskel::hw
{
// The transform from a context's coordinates to the pixels of the image it
// renders into, when it is JUCE's software renderer; else nothing.
std::optional<juce::AffineTransform> deviceTransform (juce::Graphics&);

// The transform's whole-pixel translation when it only scales by `scale` and
// moves by whole pixels (within a thousandth of a pixel), else nothing.
std::optional<juce::Point<int>> wholePixelPlace (const juce::AffineTransform&, float scale);

// Draws an image kept at `scale` image pixels per unit at the context's
// origin. Where that lands one image pixel per target pixel at whole pixels,
// the image is drawn there untransformed (an opaque one of the target's
// format copied, not blended); elsewhere it is resampled as before.
void drawKeptImage (juce::Graphics&, const juce::Image&, float scale, bool opaque);

// Draws an image with its top left at a whole target pixel, untransformed,
// through the current clip and opacity. False when the context is not the
// software renderer (nothing drawn).
bool drawAtTargetPixel (juce::Graphics&, const juce::Image&, juce::Point<int> pixel, bool opaque);

// The format of the target image when it is RGB or ARGB, else RGB: an opaque
// picture kept in it is copied rather than converted per pixel.
juce::Image::PixelFormat opaquePictureFormat (juce::Graphics&);
} // namespace daskel::hw
