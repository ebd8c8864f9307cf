#pragma once

#include <juce_core/juce_core.h>

namespace talvane::hw
{
// A frequency as the hardware displays show it, without a unit: one decimal
// below 99.95 ("55.0", "99.9"), else a whole number with halves to the even
// neighbour ("100", "350").
juce::String formatHz (float hz);
} // namespace talvane::hw
