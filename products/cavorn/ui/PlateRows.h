#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The plot's rows composed as the renderer would blend their layers, for
// LightField's plate. Pixels are native little-endian ARGB words.
namespace cavorn::ui::plotrows
{
// A row of `columns` native ARGB pixels stretched across W: output pixel i
// weighs `line[source[i]]` by 256 - weight[i] and the next pixel (the last
// held) by weight[i], written as 16-bit channels in memory order.
void stretchRow (const juce::uint32* line, int columns, const int* source, const juce::uint16* weight,
                 juce::uint16* out, int W) noexcept;

// How a stretch's groups of four output pixels take their sources, worked
// out once for its columns: a group whose two source pixels for each output
// lie within four pixels of the row from its first source (the row read no
// further than its end) takes them by byte picks from there; any other is
// picked pixel by pixel.
struct StretchPlan
{
    std::vector<int> first;         // each group's first source (0 for those picked pixel by pixel)
    std::vector<juce::uint8> picks; // 32 bytes a group: its pixels' bytes from `first`, then their next pixels'
    std::vector<int> others;        // the groups picked pixel by pixel
    int columns = 0;
};
void planStretch (int columns, const int* source, int W, StretchPlan& plan);

// stretchRow with the groups its plan (made for these sources) picks taken that way: the same pixels.
void stretchRow (const juce::uint32* line, int columns, const int* source, const juce::uint16* weight,
                 juce::uint16* out, int W, const StretchPlan& plan) noexcept;

// One row: the renderer's four-pixel average of the two stretched light rows
// (16-bit channels in memory order, each times 256; `weight` of the lower)
// blended at the opacity `m` over `under`, the grid's row (if any) at its
// opacity over that, written to `dest` as RGB (stride 3) or opaque ARGB.
// `mixed` is room for W pixels. Factors are the renderer's (256: opaque).
// `gridHeld`, if given, marks each group of eight pixels from the row's
// start where the grid's row holds any pixel, and `gridPacked` holds those
// groups' pixels one after another (see markGridGroups): the grid's whole
// groups are read from there, and only where it holds any. `copy`, if
// given, receives the same bytes as `dest`.
void composeRow (const juce::uint16* upper, const juce::uint16* lower, unsigned weight, unsigned m,
                 const juce::uint32* under, const juce::uint32* grid, unsigned gridAlpha, juce::uint32* mixed,
                 juce::uint8* dest, int stride, int W, const juce::uint8* gridHeld = nullptr,
                 const juce::uint32* gridPacked = nullptr, juce::uint8* copy = nullptr) noexcept;

// For each whole group of eight pixels of a grid row of W, 1 in `held` where
// it holds a pixel that is not clear (its pixels then put in `packed`, group
// after group), else 0. Returns how many pixels went into `packed`.
int markGridGroups (const juce::uint32* grid, juce::uint8* held, juce::uint32* packed, int W) noexcept;

// A row with no light: the backdrop, and the grid's row (if any) over it.
void composeUnlitRow (const juce::uint32* under, const juce::uint32* grid, unsigned gridAlpha, juce::uint32* mixed,
                      juce::uint8* dest, int stride, int W) noexcept;
} // namespace cavorn::ui::plotrows
