#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// drawImageAt for a premultiplied ARGB layer, limited to `parts` (in the
// layer's pixels): JUCE's renderer blends an image one pixel at a time
// through strided pointers; where the context is the software renderer at
// full opacity, moved by whole pixels only and clipped to rectangles, into an
// ARGB or RGB image, the rows are blended here straight into the target with
// the renderer's own arithmetic, the same pixels. Anything else is drawn by
// drawImageAt, part by part. True when the rows were blended here.
bool blendLayerAt (juce::Graphics&, const juce::Image& layer, int x, int y, const juce::RectangleList<int>& parts);

// One row of that blend: `n` premultiplied ARGB pixels over ARGB ones, as
// PixelARGB::blend gives each.
void blendArgbRow (juce::uint8* dest, const juce::uint8* src, int n) noexcept;

// The same row with the source at `extra` (0 to 256), as
// PixelARGB::blend (src, extra) gives each.
void blendArgbRowAt (juce::uint8* dest, const juce::uint8* src, int n, juce::uint32 extra) noexcept;

// g.drawImageAt (layer, x, y) of a premultiplied ARGB layer, the same pixels
// through any clip and at any opacity: where the context is the software
// renderer moved by whole pixels only, into an ARGB image, the renderer's edge
// table is walked here and its whole runs blended as rows. Anything else is
// drawn by drawImageAt. True when drawn here.
bool drawLayerAt (juce::Graphics&, const juce::Image& layer, int x, int y);
} // namespace vantor4::glass
