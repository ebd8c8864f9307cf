#pragma once

#include <array>

// The three styles' gain masks over the 129 bins (linear gains, 1 = no
// change), shaped once per chunk from the commanded depth in dB.
namespace sibbet::engine
{
constexpr int kMaskBins = 129;
using Mask = std::array<float, kMaskBins>;

// Smooth: a one-octave smoothstep shelf from the band's low edge up, full
// depth above it; the high edge plays no part.
void smoothMask (Mask& mask, float depthDb, int lowBin, float binWidth) noexcept;

// The Smooth mask in two steps: its shape (0..1 of the depth per bin) for a
// band edge, which changes seldom, and the gains for a depth.
void smoothShape (Mask& shape, int lowBin, float binWidth) noexcept;
void maskFromShape (Mask& mask, const Mask& shape, float depthDb) noexcept;

// gainFromDbFast of count values at once.
void gainsFromDbFast (const float* db, float* gains, int count) noexcept;

// Split: the band at full depth, one shoulder bin at half the dB each side.
void splitMask (Mask& mask, float depthDb, int lowBin, int highBin) noexcept;

// Surgical: band bins at a third of the depth up to all of it, by how far
// they stand above the band's median power (12 dB or more: all of it).
// Bands of two bins or fewer take the Split mask.
void surgicalMask (Mask& mask, float depthDb, int lowBin, int highBin, const float* power) noexcept;
} // namespace sibbet::engine
