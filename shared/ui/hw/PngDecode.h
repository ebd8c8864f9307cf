#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace talvane::hw
{
// Decodes image file data as JUCE's image formats do, to the same pixels and
// format. PNGs are read here, non-interlaced ones row by row straight into the
// image (no second full-size buffer to fill, clear and copy), and a damaged or
// cut-off PNG gives a null image where JUCE's own reader crashes. Other data
// goes to JUCE's readers. Null for empty or unknown data.
juce::Image decodeImageData (const void* data, size_t size);
} // namespace talvane::hw
