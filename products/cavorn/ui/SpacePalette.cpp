#include "SpacePalette.h"

namespace cavorn::ui
{
SpacePalette spacePalette (int space) noexcept
{
    const auto& row = kSpacePalettes[space & 7];
    return { juce::Colour (row.primary), juce::Colour (row.secondary), juce::Colour (row.tertiary) };
}
} // namespace cavorn::ui
