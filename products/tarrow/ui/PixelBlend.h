#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skerrowui
{
// JUCE's PixelARGB::blend (over, extra) of n premultiplied ARGB pixels of
// `over` onto those of `under`, written to `out` (which may be `under`):
// each channel (extra * over >> 8) + (under * (256 - (extra * overAlpha >> 8)) >> 8),
// clamped to 255; extra 256 is the plain blend. Eight or four pixels at a
// time where the processor allows, the same bytes as one at a time.
void blendPixels (juce::uint8* out, const juce::uint8* under, const juce::uint8* over, int n,
                  juce::uint32 extra) noexcept;
} // namespace skerrowui
