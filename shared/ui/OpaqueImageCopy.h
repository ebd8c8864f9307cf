#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// The pixel format of the image a context renders into when it is JUCE's
// software renderer, else UnknownFormat: an opaque image kept in this format
// is copied by drawOpaqueImageAt rather than blended.
juce::Image::PixelFormat softwareTargetFormat (juce::Graphics&);

// drawImageAt for an image whose every pixel is opaque. JUCE's renderer
// blends each pixel of an image into an ARGB target (only RGB into RGB is a
// straight copy), though an opaque pixel only replaces what is beneath: where
// the context is the software renderer at full opacity, moved by whole pixels
// only and clipped to rectangles, and the image has the target's format, the
// visible rows are copied into the target instead, the same pixels. Anything
// else is drawn as drawImageAt draws it (by the kit's layer draw). True when
// the rows were copied.
bool drawOpaqueImageAt (juce::Graphics&, const juce::Image&, int x, int y);

// The given rectangles of an image (a rounded panel's middle, across and
// down), consolidated; empty unless every pixel in them is opaque.
juce::RectangleList<int> opaqueParts (const juce::Image&, std::initializer_list<juce::Rectangle<int>>);

// drawImageAt (image, 0, 0) for a picture whose listed parts are opaque: they
// are copied by drawOpaqueImageAt where the clip reaches them, the rest of the
// picture blended.
void drawImageCopyingOpaqueParts (juce::Graphics&, const juce::Image&, const juce::RectangleList<int>& opaque);
} // namespace vantor4::glass
