#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skerrowui
{
// PixelARGB::blend (src, extra) of one pixel onto a packed word.
inline juce::uint32 blendWord (juce::uint32 d, juce::uint32 s, juce::uint32 extra) noexcept
{
    juce::uint32 rb = ((s & 0x00ff00ffu) * extra >> 8) & 0x00ff00ffu;
    juce::uint32 ag = (((s >> 8) & 0x00ff00ffu) * extra >> 8) & 0x00ff00ffu;
    const juce::uint32 alpha = 0x100 - (ag >> 16);
    rb += ((d & 0x00ff00ffu) * alpha >> 8) & 0x00ff00ffu;
    ag += (((d >> 8) & 0x00ff00ffu) * alpha >> 8) & 0x00ff00ffu;
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

// JUCE's PixelARGB::blend (over, extra) of n premultiplied ARGB pixels of
// `over` onto those of `under`, written to `out` (which may be `under`):
// each channel (extra * over >> 8) + (under * (256 - (extra * overAlpha >> 8)) >> 8),
// clamped to 255; extra 256 is the plain blend. Eight or four pixels at a
// time where the processor allows, the same bytes as one at a time.
void blendPixels (juce::uint8* out, const juce::uint8* under, const juce::uint8* over, int n,
                  juce::uint32 extra) noexcept;

// In place, the first of n pixels at `first` and the rest at `rest`: the
// bytes of blendPixels (d, d, over, 1, first) and of the rest at `rest`, all
// eight at a time where the processor allows (the last ones masked).
void blendRun (juce::uint8* d, const juce::uint8* over, int n, juce::uint32 first, juce::uint32 rest) noexcept;

// Each of n bytes times scale (0 to 256) over 256, rounded down.
void scaleBytes (juce::uint8* bytes, int n, int scale) noexcept;

// The pixels of JUCE's tiled fill of the ARGB `target` with the ARGB `tile`
// from the origin at `opacity`: setTiledImageFill (tile, 0, 0, opacity) and
// fillRect of the target's bounds as a float rectangle, without a transform
// (as the kit's paintGrain fills).
void blendTiled (juce::Image& target, const juce::Image& tile, float opacity);
} // namespace skerrowui
