#pragma once

#include "products/cavorn/CavornParameters.h"

#include <juce_graphics/juce_graphics.h>

#include <iterator>

namespace cavorn::ui
{
// The three colours of one reverb space: the accent, a lighter form of it,
// and a third colour that differs from the second only in the CAVORN space.
struct SpacePalette
{
    juce::Colour primary;
    juce::Colour secondary;
    juce::Colour tertiary;

    bool operator== (const SpacePalette& other) const noexcept
    {
        return primary == other.primary && secondary == other.secondary && tertiary == other.tertiary;
    }

    bool operator!= (const SpacePalette& other) const noexcept { return !operator== (other); }
};

// Rows in the order of the spaces.
struct SpacePaletteRow
{
    juce::uint32 primary, secondary, tertiary;
};

constexpr SpacePaletteRow kSpacePalettes[std::size (kSpaceNames)] = {
    { 0xff6fa8ff, 0xff9cc4ff, 0xff9cc4ff }, // Hall
    { 0xff4fd8c4, 0xff8beadd, 0xff8beadd }, // Chamber
    { 0xffe3c368, 0xfff2dca0, 0xfff2dca0 }, // Plate
    { 0xffffb86b, 0xffffd2a1, 0xffffd2a1 }, // Room
    { 0xff9be8ff, 0xffc8f3ff, 0xffc8f3ff }, // Ambience
    { 0xff9b7bff, 0xffbca6ff, 0xffbca6ff }, // Cathedral
    { 0xffff5ba8, 0xffff93c6, 0xffff93c6 }, // Nonlin
    { 0xffffd37a, 0xffffe4ac, 0xffb78cff }, // Cavorn
};

// The space a value of "space" names: any integer names one, by its low three bits.
Space spaceOf (int index) noexcept;

SpacePalette spacePalette (Space space) noexcept;
} // namespace cavorn::ui
