/*
 * Maps any integer to a space and a space to its colours.
 */
#include "SpacePalette.h"

namespace cavorn::ui
{
static_assert (std::size (kSpacePalettes) == 8, "the low three bits of an index name every space");

Space spaceOf (int index) noexcept
{
    // The mask also wraps negatives: 8 gives 0 and -1 gives 7.
    return Space (index & 7);
}

SpacePalette spacePalette (Space space) noexcept
{
    const auto& row = kSpacePalettes[(int)space];
    return { juce::Colour (row.primary), juce::Colour (row.secondary), juce::Colour (row.tertiary) };
}
} // namespace cavorn::ui
