#pragma once

// The column fill's working parts, shared by its files. Message thread.

#include "shared/ui/ColumnTrace.h"

namespace vantor4::glass::columnTraces
{
// Whether a column's rows are worked eight at a time, and a row blended eight
// pixels at a time (AVX2).
extern bool wideRows;

// n pixels `step` bytes apart from p, each taking the premultiplied colour at
// its own weight 0 .. 256 (0 leaves a pixel as it is), as JUCE's fills blend.
void blend (const juce::Image::BitmapData& pixels, juce::uint8* p, int step, int n, juce::PixelARGB colour,
            const int* weights) noexcept;
} // namespace vantor4::glass::columnTraces
